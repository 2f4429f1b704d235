// http/: URLs, the HTTP client over libcurl, replies, status texts and charsets.

#include "http/client.hpp"

#include <curl/curl.h>
#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <exception>
#include <memory>
#include <optional>

#include "base/text.hpp"
#include "http/arriving_body.hpp"
#include "http/header_value.hpp"
#include "http/url.hpp"

namespace korvi {
namespace {

// How long a connection may be silent before keep-alive probes start, and the time between
// probes: a peer that vanished without a word ends the request, one that is slow to answer does
// not.
constexpr long keep_alive_seconds = 60;

// What the callbacks collect during one transfer. A callback never lets an exception reach
// curl: it keeps the exception here and breaks the transfer off.
struct Collected {
  std::size_t body_limit = reply_body_limit;
  HttpHeaders headers;
  ArrivingBody body{reply_body_limit};
  bool body_over_limit = false;
  long last_status = 0;
  bool head_complete = false;
  std::exception_ptr callback_failure;
};

std::size_t collect_body(char* data, std::size_t size, std::size_t count, void* sink) noexcept {
  auto& collected = *static_cast<Collected*>(sink);
  if (size * count > collected.body_limit - collected.body.size()) {
    collected.body_over_limit = true;
    return 0;
  }
  try {
    collected.body.append({data, size * count});
    return size * count;
  } catch (...) {
    collected.callback_failure = std::current_exception();
    return 0;
  }
}

// `value` without the blanks and tabs around it, the only white space that may surround a header
// value; any other byte belongs to the value.
std::string_view trim_blanks_and_tabs(std::string_view value) {
  const std::size_t first = value.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return value.substr(first, value.find_last_not_of(" \t") - first + 1);
}

// Hands the length that a Content-Length header announces to the body, which makes room for it.
void take_announced_length(Collected& collected) {
  const auto& [name, value] = collected.headers.back();
  if (!equals_ignoring_ascii_case(name, "Content-Length")) return;
  std::size_t length = 0;
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), length);
  if (error == std::errc{} && end == value.data() + value.size()) collected.body.announce(length);
}

// Each status line starts a new head (after 100 Continue, say); the blank line after a final
// status ends it.
void collect_header_line(Collected& collected, std::string_view line) {
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
  if (line.starts_with("HTTP/")) {
    collected.headers.clear();
    collected.body.clear();
    const std::size_t blank = line.find(' ');
    collected.last_status = blank == std::string_view::npos
                                ? 0
                                : std::atol(std::string(line.substr(blank + 1, 3)).c_str());
  } else if (line.empty()) {
    collected.head_complete = collected.last_status >= 200;
  } else if (const std::size_t colon = line.find(':'); colon != std::string_view::npos) {
    collected.headers.emplace_back(std::string(line.substr(0, colon)),
                                   std::string(trim_blanks_and_tabs(line.substr(colon + 1))));
    take_announced_length(collected);
  }
}

std::size_t collect_header(char* data, std::size_t size, std::size_t count, void* sink) noexcept {
  auto& collected = *static_cast<Collected*>(sink);
  try {
    collect_header_line(collected, std::string_view(data, size * count));
    return size * count;
  } catch (...) {
    collected.callback_failure = std::current_exception();
    return 0;
  }
}

bool has_header(const HttpHeaders& headers, std::string_view name) {
  for (const auto& header : headers) {
    if (equals_ignoring_ascii_case(header.first, name)) return true;
  }
  return false;
}

bool is_token_character(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

// A name or value that could end the header line early is refused, so that no value can add
// headers of its own; the value is not shown because it may be a secret.
void check_header(const std::string& name, const std::string& value) {
  if (name.empty() || !std::all_of(name.begin(), name.end(), is_token_character)) {
    throw Error("invalid HTTP header name `" + name + "`");
  }
  if (!is_valid_header_value(value)) throw Error("invalid value for HTTP header `" + name + "`");
}

using HeaderList = std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)>;

void append(HeaderList& list, const std::string& line) {
  curl_slist* extended = curl_slist_append(list.get(), line.c_str());
  if (extended == nullptr) throw Error("out of memory while building the request headers");
  list.release();
  list.reset(extended);
}

// The request's headers in order, then removals of the headers curl would add on its own to a
// body: "Expect: 100-continue" and a default Content-Type.
HeaderList header_list(const HttpRequest& request) {
  HeaderList list(nullptr, curl_slist_free_all);
  for (const auto& [name, value] : request.headers) {
    check_header(name, value);
    append(list, value.empty() ? name + ";" : name + ": " + value);
  }
  if (request.method == HttpMethod::post) {
    if (!has_header(request.headers, "Expect")) append(list, "Expect:");
    if (!has_header(request.headers, "Content-Type")) append(list, "Content-Type:");
  }
  return list;
}

using EasyHandle = std::unique_ptr<CURL, decltype(&curl_easy_cleanup)>;

EasyHandle new_easy_handle() {
  EasyHandle easy(curl_easy_init(), curl_easy_cleanup);
  if (easy == nullptr) throw Error("out of memory while starting a request");
  return easy;
}

// Sets an option of `curl`. Throws Error when curl refuses the value or has no room for it.
template <typename Value>
void set_option(CURL* curl, CURLoption option, Value value) {
  const CURLcode code = curl_easy_setopt(curl, option, value);
  if (code == CURLE_OK) return;
  if (code == CURLE_OUT_OF_MEMORY) throw Error("out of memory while starting a request");
  throw Error(
      fmt::format("the HTTP client refused one of its settings: {}", curl_easy_strerror(code)));
}

// curl refuses a URL past its length limit as a bad argument; a string option fails otherwise
// only for want of memory.
void set_url(CURL* curl, const std::string& url) {
  const CURLcode code = curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  if (code == CURLE_BAD_FUNCTION_ARGUMENT) throw Error("the URL is too long");
  if (code != CURLE_OK) throw Error("out of memory while starting a request");
}

// The body of a POST request; an absent body is sent as an empty one, so that curl never falls
// back to reading stdin.
void set_post_body(CURL* curl, const std::optional<std::string>& body) {
  // curl sends a request once more when a reused connection dies before any reply byte; a POST
  // the server may have carried out goes out on a new connection, which curl never does that for.
  set_option(curl, CURLOPT_FRESH_CONNECT, 1L);
  const std::string& sent = body ? *body : std::string();
  set_option(curl, CURLOPT_POST, 1L);
  set_option(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(sent.size()));
  if (curl_easy_setopt(curl, CURLOPT_COPYPOSTFIELDS, sent.c_str()) != CURLE_OK) {
    throw Error("out of memory while building the request body");
  }
}

// One request on an easy handle of its own, together with everything its options point at, so
// that no option outlives what it points at.
struct Transfer {
  // Throws Error when the URL, a header or a setting cannot be sent.
  Transfer(const HttpRequest& request, std::size_t body_limit)
      : url(serialize_url(request.url)), headers(header_list(request)), easy(new_easy_handle()) {
    collected.body_limit = body_limit;
    collected.body = ArrivingBody(body_limit);
    CURL* curl = easy.get();
    set_url(curl, url);
    set_option(curl, CURLOPT_NOSIGNAL, 1L);
    set_option(curl, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
    set_option(curl, CURLOPT_ERRORBUFFER, error_text.data());
    set_option(curl, CURLOPT_HTTPHEADER, headers.get());
    set_option(curl, CURLOPT_HEADERFUNCTION, collect_header);
    set_option(curl, CURLOPT_HEADERDATA, &collected);
    set_option(curl, CURLOPT_WRITEFUNCTION, collect_body);
    set_option(curl, CURLOPT_WRITEDATA, &collected);
    set_option(curl, CURLOPT_TCP_KEEPALIVE, 1L);
    set_option(curl, CURLOPT_TCP_KEEPIDLE, keep_alive_seconds);
    set_option(curl, CURLOPT_TCP_KEEPINTVL, keep_alive_seconds);
    if (request.method == HttpMethod::post) set_post_body(curl, request.body);
  }

  // The reply or the failure before its head. Rethrows what a callback could not handle.
  [[nodiscard]] HttpOutcome outcome() {
    if (collected.callback_failure) std::rethrow_exception(collected.callback_failure);
    std::optional<std::string> failure;
    if (collected.body_over_limit) {
      failure =
          fmt::format("reply body is larger than the limit of {} bytes", collected.body_limit);
    } else if (result != CURLE_OK) {
      failure = error_text[0] != '\0' ? error_text.data() : curl_easy_strerror(result);
    }
    if (failure && !collected.head_complete) return Error(*failure);
    long status = 0;
    curl_easy_getinfo(easy.get(), CURLINFO_RESPONSE_CODE, &status);
    // A body that broke off is never read, so it is not joined.
    std::string body = failure ? std::string() : collected.body.take();
    return HttpReply(static_cast<int>(status), std::move(collected.headers), std::move(body),
                     std::move(failure));
  }

  std::string url;
  HeaderList headers;
  Collected collected;
  std::array<char, CURL_ERROR_SIZE> error_text{};
  EasyHandle easy;
  CURLcode result = CURLE_OK;
};

void check(CURLMcode code) {
  if (code != CURLM_OK) throw Error(curl_multi_strerror(code));
}

}  // namespace

// The client's multi handle, whose connection cache every transfer of the client shares.
struct HttpClient::Transfers {
  Transfers() : multi(curl_multi_init()) {
    if (multi == nullptr) throw Error("the HTTP client cannot be created");
  }
  ~Transfers() { curl_multi_cleanup(multi); }
  Transfers(const Transfers&) = delete;
  Transfers& operator=(const Transfers&) = delete;

  CURLM* multi;
};

namespace {

// The transfers of one send_together on the multi handle; each leaves it when this ends, on
// every path, before its easy handle goes.
class RunningTransfers {
 public:
  explicit RunningTransfers(CURLM* multi) : multi_(multi) {}
  ~RunningTransfers() {
    for (const auto& transfer : transfers_) curl_multi_remove_handle(multi_, transfer->easy.get());
  }
  RunningTransfers(const RunningTransfers&) = delete;
  RunningTransfers& operator=(const RunningTransfers&) = delete;

  // Starts `transfer` after the ones started before it.
  Transfer& start(std::unique_ptr<Transfer> transfer) {
    check(curl_multi_add_handle(multi_, transfer->easy.get()));
    transfers_.push_back(std::move(transfer));
    return *transfers_.back();
  }

  // Drives every started transfer until all have ended.
  void run() {
    while (true) {
      int running = 0;
      check(curl_multi_perform(multi_, &running));
      record_ended();
      if (running == 0) return;
      check(curl_multi_poll(multi_, nullptr, 0, 1000, nullptr));
    }
  }

 private:
  void record_ended() {
    int queued = 0;
    while (const CURLMsg* message = curl_multi_info_read(multi_, &queued)) {
      if (message->msg != CURLMSG_DONE) continue;
      for (const auto& transfer : transfers_) {
        if (transfer->easy.get() == message->easy_handle) transfer->result = message->data.result;
      }
    }
  }

  CURLM* multi_;
  std::vector<std::unique_ptr<Transfer>> transfers_;
};

}  // namespace

const HttpReply& reply_of(const HttpOutcome& outcome) {
  if (const auto* error = std::get_if<Error>(&outcome)) throw *error;
  return std::get<HttpReply>(outcome);
}

HttpReply take_reply(HttpOutcome&& outcome) {
  if (auto* reply = std::get_if<HttpReply>(&outcome)) return std::move(*reply);
  throw std::get<Error>(outcome);
}

HttpClient::HttpClient() : HttpClient(reply_body_limit) {}

HttpClient::HttpClient(std::size_t body_limit)
    : body_limit_(body_limit), transfers_(std::make_unique<Transfers>()) {}

HttpClient::~HttpClient() = default;

HttpReply HttpClient::send(const HttpRequest& request) {
  return take_reply(std::move(send_together({&request, 1}).front()));
}

std::vector<HttpOutcome> HttpClient::send_together(std::span<const HttpRequest> requests) {
  RunningTransfers running(transfers_->multi);
  std::vector<std::variant<Transfer*, Error>> started;
  started.reserve(requests.size());
  for (const HttpRequest& request : requests) {
    try {
      started.emplace_back(&running.start(std::make_unique<Transfer>(request, body_limit_)));
    } catch (const Error& refused) {
      started.emplace_back(refused);
    }
  }
  running.run();
  std::vector<HttpOutcome> outcomes;
  outcomes.reserve(requests.size());
  for (auto& item : started) {
    if (auto* refused = std::get_if<Error>(&item)) {
      outcomes.emplace_back(std::move(*refused));
    } else {
      outcomes.push_back(std::get<Transfer*>(item)->outcome());
    }
  }
  return outcomes;
}

}  // namespace korvi
