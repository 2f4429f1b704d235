/*
 * Serves the demo tenant's HTTP API from a DemoCatalogue. answer dispatches each recorded request
 * by method and path to the token grant, the GET readers, the log query or the deploy call, and
 * each of these returns a canned reply with status, headers and body. Checks run in a fixed order:
 * the token path needs only form credentials, and every path under /api/v1/ needs the bearer token
 * first. Deploy also needs the CSRF token that the root fetch hands out. The catalogue is only
 * read; the deploy counter and the cached log reply are the only state that changes between calls.
 */
#include "demo_routes.hpp"

#include <fmt/format.h>

#include <functional>
#include <utility>
#include <variant>

#include "log_query.hpp"
#include "odata_replies.hpp"

namespace korvi::demo {
namespace {

using test::CannedReply;
using test::RecordedRequest;

constexpr std::string_view api_root = "/api/v1/";
constexpr std::string_view json_type = "application/json";
constexpr std::string_view feed_type = "application/atom+xml;type=feed;charset=utf-8";
constexpr std::string_view entry_type = "application/atom+xml;type=entry;charset=utf-8";

// Every reply built here carries exactly one header, Content-Type.
[[nodiscard]] CannedReply reply(int status, std::string_view type, std::string body) {
  return {status, {{"Content-Type", std::string(type)}}, std::move(body), {}};
}

[[nodiscard]] CannedReply not_found(std::string_view what) {
  return reply(404, json_type, error_json("Not Found", what));
}

// The value of `name` in a form body ("a=1&b=2"), decoded; empty when it is missing.
[[nodiscard]] std::string form_value(std::string_view body, std::string_view name) {
  // Pairs are split on '&' before decoding, and '+' becomes a blank before percent-decoding, so an
  // encoded %2B stays a plus. The first pair whose key is exactly name wins, so "client_idx=…"
  // does not match client_id.
  while (!body.empty()) {
    const std::size_t end = body.find('&');
    const std::string_view pair = body.substr(0, end);
    if (pair.starts_with(name) && pair.size() > name.size() && pair[name.size()] == '=') {
      std::string value(pair.substr(name.size() + 1));
      for (char& character : value) {
        if (character == '+') character = ' ';
      }
      return percent_decoded(value);
    }
    if (end == std::string_view::npos) break;
    body.remove_prefix(end + 1);
  }
  return {};
}

// The id and version of a flow key "(Id='…',Version='…')" at the start of `text`, and what follows.
struct FlowKey {
  std::string id;
  std::string version;
  std::string_view rest;
};

// Example: "(Id='Orders_Send_01_01',Version='1.0.2')/$value" gives that id, version 1.0.2 and rest
// "/$value". Both parts are percent-decoded, and the id ends at the first "',Version='" marker.
[[nodiscard]] std::optional<FlowKey> read_flow_key(std::string_view text) {
  constexpr std::string_view open = "(Id='";
  constexpr std::string_view middle = "',Version='";
  constexpr std::string_view close = "')";
  if (!text.starts_with(open)) return std::nullopt;
  const std::size_t id_end = text.find(middle);
  if (id_end == std::string_view::npos) return std::nullopt;
  const std::size_t version_end = text.find(close, id_end + middle.size());
  if (version_end == std::string_view::npos) return std::nullopt;
  return FlowKey{
      percent_decoded(text.substr(open.size(), id_end - open.size())),
      percent_decoded(text.substr(id_end + middle.size(), version_end - id_end - middle.size())),
      text.substr(version_end + close.size())};
}

// The text of `query` between `name`='…' and the next "&", with the quotes (%27 or ') removed.
[[nodiscard]] std::string quoted_query_value(std::string_view query, std::string_view name) {
  // The whole query is decoded before splitting, so %27 quotes are already ' here. Example:
  // Id=%27A%27&Version=%271.0.2%27 gives A for Id. A pair without both quotes yields empty.
  const std::string decoded = percent_decoded(query);
  std::string_view rest = decoded;
  while (!rest.empty()) {
    const std::size_t end = rest.find('&');
    const std::string_view pair = rest.substr(0, end);
    if (pair.starts_with(name) && pair.size() >= name.size() + 3 && pair[name.size()] == '=' &&
        pair[name.size() + 1] == '\'' && pair.back() == '\'') {
      return std::string(pair.substr(name.size() + 2, pair.size() - name.size() - 3));
    }
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  return {};
}

[[nodiscard]] const DemoPackage* find_package(const DemoCatalogue& catalogue, std::string_view id) {
  for (const DemoPackage& package : catalogue.packages) {
    if (package.id == id) return &package;
  }
  return nullptr;
}

}  // namespace

// Only a reference to the catalogue is kept, so the catalogue must outlive these routes.
DemoRoutes::DemoRoutes(const DemoCatalogue& catalogue, std::string base,
                       DemoCredentials credentials)
    : catalogue_(catalogue), base_(std::move(base)), credentials_(std::move(credentials)) {}

CannedReply DemoRoutes::answer(const RecordedRequest& request) {
  const std::string_view target = request.target;
  // The token request is checked before the API prefix and the bearer check, since the client has
  // no token yet.
  if (request.method == "POST" && target == token_path) return token(request);
  // Paths outside the API root get 404 without any authentication.
  if (!target.starts_with(api_root)) return not_found("no such resource");
  if (request.header("Authorization") != "Bearer " + credentials_.access_token) {
    return {401, {{"WWW-Authenticate", "Bearer"}}, "Unauthorized", {}};
  }
  // The path ends at the first '?'. Without one, the query is empty.
  const std::size_t question = target.find('?');
  const std::string_view path = target.substr(0, question);
  const std::string_view query =
      question == std::string_view::npos ? std::string_view() : target.substr(question + 1);
  // Deploy is the only POST under the API. Every other non-GET request gets 405, even on unknown
  // paths.
  if (request.method == "POST" && path == "/api/v1/DeployIntegrationDesigntimeArtifact") {
    return deploy(request, query);
  }
  if (request.method != "GET") return reply(405, json_type, error_json("Method Not Allowed", ""));
  // The logs route gets the full target so it can cache by path and query together.
  if (path == "/api/v1/MessageProcessingLogs") return logs(target, query);
  return api_get(request, path, query);
}

CannedReply DemoRoutes::token(const RecordedRequest& request) const {
  // All three form fields must match this run's credentials. Any mismatch, including a missing
  // field, gives invalid_client.
  if (form_value(request.body, "grant_type") != "client_credentials" ||
      form_value(request.body, "client_id") != credentials_.client_id ||
      form_value(request.body, "client_secret") != credentials_.client_secret) {
    return reply(401, json_type,
                 R"~({"error":"invalid_client","error_description":"Bad credentials"})~");
  }
  // The expiry is a fixed number, and the token is the same for the whole run.
  return reply(200, json_type,
               fmt::format(R"~({{"access_token":"{}","token_type":"bearer","expires_in":43199,)~"
                           R"~("scope":"demo","jti":"demo"}})~",
                           credentials_.access_token));
}

CannedReply DemoRoutes::api_get(const RecordedRequest& request, std::string_view path,
                                std::string_view query) {
  if (path == api_root) {
    CannedReply root = reply(200, "application/xml;charset=utf-8", service_document(base_));
    // The CSRF token is handed out only when the root read asks for it with Fetch, and deploy
    // later demands it.
    if (request.header("x-csrf-token") == "Fetch") {
      root.headers.emplace_back("x-csrf-token", credentials_.csrf_token);
    }
    return root;
  }
  if (path == "/api/v1/IntegrationPackages") {
    return reply(200, json_type, packages_json(catalogue_, base_));
  }
  if (path == "/api/v1/ServiceEndpoints") {
    // Only the exact query $expand=EntryPoints is accepted. Any other query, including none, gets
    // 400.
    if (query != "$expand=EntryPoints") return reply(400, json_type, error_json("Bad Request", ""));
    return reply(200, feed_type, service_endpoints_atom(catalogue_, base_));
  }
  constexpr std::string_view packages_prefix = "/api/v1/IntegrationPackages('";
  constexpr std::string_view flows_suffix = "')/IntegrationDesigntimeArtifacts";
  if (path.starts_with(packages_prefix) && path.ends_with(flows_suffix)) {
    // The package id sits between the prefix and the suffix, and it is percent-decoded before
    // lookup.
    const std::string id = percent_decoded(path.substr(
        packages_prefix.size(), path.size() - packages_prefix.size() - flows_suffix.size()));
    const DemoPackage* package = find_package(catalogue_, id);
    if (package == nullptr) return not_found("Integration package not found");
    return reply(200, json_type, flows_json(catalogue_, *package, base_));
  }
  constexpr std::string_view flow_prefix = "/api/v1/IntegrationDesigntimeArtifacts";
  // Everything after the artifacts prefix, that is the key and any subpath, goes to flow_get.
  if (path.starts_with(flow_prefix)) return flow_get(path.substr(flow_prefix.size()));
  return not_found("no such resource");
}

CannedReply DemoRoutes::flow_get(std::string_view rest) const {
  const std::optional<FlowKey> key = read_flow_key(rest);
  if (!key) return reply(400, json_type, error_json("Bad Request", "invalid key"));
  const DemoFlow* flow = find_flow(catalogue_, key->id, key->version);
  if (flow == nullptr) return not_found("Integration design time artifact not found");
  // After the key, an empty rest means the entry itself. The other subpaths must match exactly.
  if (key->rest.empty()) return reply(200, entry_type, flow_entry_atom(catalogue_, *flow, base_));
  if (key->rest == "/$value") {
    // Flows of the same design share one archive, picked by the design index.
    return reply(200, "application/zip", catalogue_.archives[flow->design].zip);
  }
  if (key->rest == "/Configurations") {
    return reply(200, feed_type, configurations_atom(catalogue_, *flow, base_));
  }
  if (key->rest == "/Resources") {
    return reply(200, feed_type, resources_atom(catalogue_, *flow, base_));
  }
  return not_found("no such resource");
}

CannedReply DemoRoutes::logs(std::string_view target, std::string_view query) {
  // One cached body is shared by all connection threads, so the check and the refill happen under
  // the mutex.
  const std::lock_guard lock(logs_mutex_);
  // Only the most recent target is cached. Repeating it reuses the body, and any other target
  // rebuilds it. A refused query returns before the cache is touched, so the previous body stays.
  if (target != logs_target_) {
    const auto parsed = parse_log_query(query);
    if (const auto* refusal = std::get_if<std::string>(&parsed)) {
      return reply(400, json_type, error_json("Bad Request", *refusal));
    }
    logs_body_ = logs_atom(select_logs(catalogue_.logs, std::get<LogQuery>(parsed)), base_);
    logs_target_ = target;
  }
  return reply(200, feed_type, logs_body_);
}

CannedReply DemoRoutes::deploy(const RecordedRequest& request, std::string_view query) {
  // A missing or different CSRF token gets 403, with the header asking for one.
  if (request.header("x-csrf-token") != credentials_.csrf_token) {
    return {403, {{"x-csrf-token", "Required"}}, "CSRF token validation failed", {}};
  }
  const std::string id = quoted_query_value(query, "Id");
  const std::string version = quoted_query_value(query, "Version");
  // Version may be "active" here as well, through find_flow.
  const DemoFlow* flow = find_flow(catalogue_, id, version);
  if (flow == nullptr) return not_found("Integration design time artifact not found");
  // The atomic increment gives each deploy its own number, even across threads.
  const std::size_t number = ++deploys_;
  // The body has a GUID's shape: the low 32 bits of the id's std::hash, the low 16 bits of the
  // number, then the number in 12 hex digits. Deploy 1 gives xxxxxxxx-0001-4000-8000-000000000001.
  return reply(202, "text/plain",
               fmt::format("{:08x}-{:04x}-4000-8000-{:012x}",
                           std::hash<std::string>{}(id)&0xFFFFFFFFu, number & 0xFFFFu, number));
}

}  // namespace korvi::demo
