/*
 * Drives HttpClient against a loopback TestTenant, which serves canned replies and records each
 * request it receives: its method, target, headers, body and connection. Each test first registers
 * replies on the tenant. It then sends through the fixture's client, or through a client built
 * with a body limit or under a proxy variable, and checks both the reply's accessors and the
 * recorded requests. Errors are compared by message, whether they are thrown by send, by a body
 * accessor reading a cut or oversized body, or by reply_of on one outcome of send_together. A
 * reply whose transfer failed still gives its status and headers; only reading its body throws.
 */
#include "http/client.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <set>
#include <string>

#include "base/error.hpp"
#include "loopback/test_tenant.hpp"
#include "records/json_body.hpp"
#include "support/closed_port.hpp"
#include "support/socket_keep_alive.hpp"
#include "support/thrown_error.hpp"

namespace korvi {
namespace {

using test::CannedReply;
using test::HeaderList;
using test::TestTenant;
using ::testing::MatchesRegex;

// SetUp clears each of these names, so no proxy set in the shell can reroute a request meant for
// the tenant.
constexpr const char* proxy_variables[] = {"http_proxy", "https_proxy", "all_proxy", "HTTPS_PROXY",
                                           "ALL_PROXY",  "no_proxy",    "NO_PROXY"};

// Requests of these tests reach the tenant directly, whatever proxy the shell names.
class HttpClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : proxy_variables) unsetenv(name);
  }
  // Only http_proxy needs clearing afterwards, since it is the one variable a test here sets, in
  // GoesThroughTheProxyOfTheEnvironment.
  void TearDown() override { unsetenv("http_proxy"); }

  [[nodiscard]] std::string host() const { return "127.0.0.1:" + std::to_string(tenant.port()); }

  // Declared before client, so the tenant is built first and destroyed last, after the client that
  // may still hold connections to it.
  TestTenant tenant;
  HttpClient client;
};

TEST_F(HttpClientTest, SendsHeadersInOrderAndReadsTheReply) {
  // The two reply headers differ only in case; the lookup of "X-ONE" below gives "1", so lookup
  // ignores case and takes the first match.
  tenant.reply("GET", "/api/v1/x", {203, {{"X-One", "1"}, {"x-one", "2"}}, "body", {}});
  const HttpReply reply =
      client.send({HttpMethod::get,
                   tenant.url() + "/api/v1/x",
                   {{"Accept", "application/json"}, {"Authorization", "Bearer t"}},
                   {}});
  EXPECT_EQ(reply.status(), 203);
  EXPECT_TRUE(reply.is_success());
  EXPECT_EQ(reply.header("X-ONE"), "1");
  // The tenant adds Content-Length for the 4-byte body; a header that was never sent reads as
  // nullopt, not as an empty string.
  EXPECT_EQ(reply.header("Content-Length"), "4");
  EXPECT_EQ(reply.header("X-Two"), std::nullopt);
  EXPECT_EQ(reply.body_bytes(), "body");
  const auto requests = tenant.requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, "GET");
  // Host comes first, then the caller's headers in the order given; because the caller gave
  // Accept, the client adds no Accept of its own, and a GET with an empty body carries no
  // Content-Length.
  EXPECT_EQ(requests[0].headers,
            (HeaderList{
                {"Host", host()}, {"Accept", "application/json"}, {"Authorization", "Bearer t"}}));
  EXPECT_EQ(requests[0].body, "");
}

TEST_F(HttpClientTest, TrimsOnlyBlanksAndTabsAroundAReplyHeaderValue) {
  tenant.reply("GET", "/",
               {200,
                {{"X-Blanks", " \t a b\t "},
                 {"X-Controls", "\x0B\x0C tok \x0C"},
                 {"X-Wide", "\xC2\xA0tok\xE3\x80\x80"},
                 {"X-Empty", " \t "}},
                "",
                {}});
  const HttpReply reply = client.send({HttpMethod::get, tenant.url(), {}, {}});
  EXPECT_EQ(reply.header("X-Blanks"), "a b");
  // Control bytes other than space and tab are kept, and so are the blanks lying inside them.
  EXPECT_EQ(reply.header("X-Controls"), "\x0B\x0C tok \x0C");
  // Multi-byte sequences at either end are kept as they are: trimming looks at single space and
  // tab bytes only.
  EXPECT_EQ(reply.header("X-Wide"), "\xC2\xA0tok\xE3\x80\x80");
  // A value made only of blanks trims to an empty string, which differs from an absent header.
  EXPECT_EQ(reply.header("X-Empty"), "");
}

TEST_F(HttpClientTest, SendsOnlyHostAndTheDefaultAcceptOfItsOwn) {
  tenant.reply("GET", "/", {500, {}, "", {}});
  const HttpReply reply = client.send({HttpMethod::get, tenant.url(), {}, {}});
  EXPECT_EQ(reply.status(), 500);
  EXPECT_FALSE(reply.is_success());
  EXPECT_EQ(tenant.requests().at(0).headers, (HeaderList{{"Host", host()}, {"Accept", "*/*"}}));
}

// curl asks for 100 Continue on its own only for a body above 1 MiB.
TEST_F(HttpClientTest, PostsABodyWithoutExpectingContinue) {
  tenant.reply("POST", "/token", {200, {}, "ok", {}});
  // The sizes are 5000 bytes and 1048577 bytes, one byte past 1 MiB; an Expect line would show up
  // in the header list checked below.
  for (const std::size_t size : {std::size_t{5000}, (std::size_t{1} << 20) + 1}) {
    const std::string body(size, 'b');
    const HttpReply reply = client.send(
        {HttpMethod::post, tenant.url() + "/token", {{"Content-Type", "text/plain"}}, body});
    EXPECT_EQ(reply.body_bytes(), "ok");
    // back() is the latest recorded request, the one sent in this iteration.
    const auto request = tenant.requests().back();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.headers, (HeaderList{{"Host", host()},
                                           {"Accept", "*/*"},
                                           {"Content-Type", "text/plain"},
                                           {"Content-Length", std::to_string(size)}}));
    EXPECT_EQ(request.body, body);
  }
}

TEST_F(HttpClientTest, PostsNoContentTypeItWasNotGiven) {
  tenant.reply("POST", "/deploy", {202, {}, "", {}});
  // An empty POST body still gets "Content-Length: 0", and no Content-Type is invented.
  EXPECT_EQ(client.send({HttpMethod::post, tenant.url() + "/deploy", {}, {}}).status(), 202);
  const auto request = tenant.requests().at(0);
  EXPECT_EQ(request.headers,
            (HeaderList{{"Host", host()}, {"Accept", "*/*"}, {"Content-Length", "0"}}));
}

TEST_F(HttpClientTest, SerialisesTheUrlBeforeSending) {
  tenant.reply("GET", "/a%20b/c?q=%27x%27%20y", {200, {}, "found", {}});
  const HttpReply reply =
      client.send({HttpMethod::get, tenant.url() + "/a b/./d/../c?q='x' y#frag", {}, {}});
  EXPECT_EQ(reply.body_bytes(), "found");
  EXPECT_EQ(tenant.requests().at(0).target, "/a%20b/c?q=%27x%27%20y");
}

TEST_F(HttpClientTest, ReusesItsConnection) {
  tenant.reply("GET", "/one", {200, {}, "1", {}});
  tenant.reply("GET", "/two", {200, {}, "2", {}});
  EXPECT_EQ(client.send({HttpMethod::get, tenant.url() + "/one", {}, {}}).body_bytes(), "1");
  EXPECT_EQ(client.send({HttpMethod::get, tenant.url() + "/two", {}, {}}).body_bytes(), "2");
  const auto requests = tenant.requests();
  ASSERT_EQ(requests.size(), 2u);
  // The tenant numbers connections, so equal numbers mean the second request went over the
  // kept-alive socket of the first.
  EXPECT_EQ(requests[0].connection, requests[1].connection);
}

// The tenant takes the second request on a kept-alive connection and closes it without a reply.
// curl sends a GET once more on a new connection, but a POST that may have been carried out is
// never sent again.
TEST_F(HttpClientTest, SendsAPostOnlyOnceWhereAGetIsSentAgain) {
  tenant.reply("GET", "/first", {200, {}, "", {}});
  tenant.reply("GET", "/x", {200, {}, "again", {}});
  tenant.reply("POST", "/x", {200, {}, "again", {}});
  for (const HttpMethod method : {HttpMethod::get, HttpMethod::post}) {
    const std::string name = method == HttpMethod::get ? "GET" : "POST";
    // The tenant is armed to drop the next request with this method and path.
    tenant.close_unanswered(name, "/x");
    (void)client.send({HttpMethod::get, tenant.url() + "/first", {}, {}});
    // "/first", sent just before, leaves an idle connection in the pool, which this request then
    // reuses.
    const HttpRequest request{method, tenant.url() + "/x", {}, {}};
    if (method == HttpMethod::get) {
      EXPECT_EQ(client.send(request).body_bytes(), "again");
    } else {
      EXPECT_EQ(test::thrown_error([&] { (void)client.send(request); }), "Empty reply from server");
    }
  }
  std::vector<std::string> sent;
  for (const auto& request : tenant.requests())
    sent.push_back(request.method + " " + request.target);
  // "GET /x" appears twice, once for the dropped attempt and once for the retry; "POST /x" appears
  // once, and its loss surfaces as curl's empty-reply error.
  EXPECT_EQ(sent,
            (std::vector<std::string>{"GET /first", "GET /x", "GET /x", "GET /first", "POST /x"}));
}

TEST_F(HttpClientTest, ProbesItsConnectionWithTcpKeepAliveEveryMinute) {
  tenant.reply("GET", "/", {200, {}, "", {}});
  (void)client.send({HttpMethod::get, tenant.url(), {}, {}});
  // Exactly one socket leads to the tenant; it has keep-alive on and both 60-second settings,
  // matching the test name's once a minute.
  EXPECT_EQ(test::keep_alive_of_sockets_to(tenant.port()),
            (std::vector<test::KeepAlive>{{true, 60, 60}}));
}

TEST_F(HttpClientTest, RefusesAUrlThatIsNotAbsoluteAndSendsNothing) {
  try {
    (void)client.send({HttpMethod::get, "127.0.0.1/token", {}, {}});
    ADD_FAILURE() << "no error";
  } catch (const Error& error) {
    EXPECT_EQ(error.message(), "invalid URL: relative URL without a base");
  }
  EXPECT_TRUE(tenant.requests().empty());
}

TEST_F(HttpClientTest, RefusesAHeaderThatCouldEndItsLineAndSendsNothing) {
  // Values holding LF, CR or DEL are refused, as are names containing a space and the empty name.
  const std::vector<std::pair<HeaderList, std::string>> cases = {
      {{{"APIKey", "key\nX-Injected: 1"}}, "invalid value for HTTP header `APIKey`"},
      {{{"Authorization", "Bearer a\rb"}}, "invalid value for HTTP header `Authorization`"},
      {{{"X-Del", "\x7F"}}, "invalid value for HTTP header `X-Del`"},
      {{{"Bad Name", "v"}}, "invalid HTTP header name `Bad Name`"},
      {{{"", "v"}}, "invalid HTTP header name ``"},
  };
  for (const auto& [headers, message] : cases) {
    try {
      (void)client.send({HttpMethod::get, tenant.url(), headers, {}});
      ADD_FAILURE() << message;
    } catch (const Error& error) {
      EXPECT_EQ(error.message(), message);
    }
  }
  // Checked once after every case, which shows that no refused header put a request on the wire.
  EXPECT_TRUE(tenant.requests().empty());
}

TEST_F(HttpClientTest, RefusesAUrlPastCurlsLengthLimitAndSendsNothing) {
  // A path of 9 << 20 = 9437184 bytes, past the limit that curl itself enforces.
  const std::string url = tenant.url() + "/" + std::string(9 << 20, 'i');
  EXPECT_EQ(test::thrown_error([&] {
              (void)client.send({HttpMethod::get, url, {}, {}});
            }),
            "the URL is too long");
  EXPECT_TRUE(tenant.requests().empty());
}

TEST_F(HttpClientTest, SendsTabsAndBytesPastAscii) {
  tenant.reply("GET", "/", {200, {}, "", {}});
  (void)client.send({HttpMethod::get, tenant.url(), {{"X-Value", "a\tb \xC3\xA9"}}, {}});
  // A tab and bytes past ASCII pass the header check and arrive byte for byte.
  EXPECT_EQ(tenant.requests().at(0).header("X-Value"), "a\tb \xC3\xA9");
}

TEST_F(HttpClientTest, ReportsAConnectionFailureWithCurlsText) {
  // Holds a port on which nothing accepts connections, so the connect is refused.
  const test::ClosedPort closed;
  const std::uint16_t closed_port = closed.port();
  try {
    (void)client.send(
        {HttpMethod::get, "http://127.0.0.1:" + std::to_string(closed_port) + "/", {}, {}});
    ADD_FAILURE() << "no error";
  } catch (const Error& error) {
    // The elapsed milliseconds vary from run to run, hence a regex around curl's fixed text.
    EXPECT_THAT(error.message(), MatchesRegex("Failed to connect to 127\\.0\\.0\\.1 port " +
                                              std::to_string(closed_port) +
                                              " after [0-9]+ ms: Couldn't connect to server"));
  }
}

TEST_F(HttpClientTest, KeepsABrokenBodyForTheReader) {
  // The fourth field cuts the body off: the tenant sends 4 of the 10 bytes and closes, leaving 6
  // unsent.
  tenant.reply("GET", "/zip", {200, {{"Content-Type", "application/zip"}}, "0123456789", 4});
  const HttpReply reply = client.send({HttpMethod::get, tenant.url() + "/zip", {}, {}});
  EXPECT_EQ(reply.status(), 200);
  EXPECT_EQ(reply.header("content-type"), "application/zip");
  // Both body accessors report the same transfer error, while status and headers read normally.
  for (const auto& read : {+[](const HttpReply& r) { (void)r.body_bytes(); },
                           +[](const HttpReply& r) { (void)r.body_text(); }}) {
    try {
      read(reply);
      ADD_FAILURE() << "no error";
    } catch (const Error& error) {
      EXPECT_EQ(error.message(), "transfer closed with 6 bytes remaining to read");
    }
  }
}

TEST_F(HttpClientTest, BreaksABodyOffAtItsLimit) {
  // Built with a body limit of 1000 bytes.
  HttpClient limited(1000);
  const std::string at_limit(1000, 'a');
  tenant.reply("GET", "/at", {200, {}, at_limit, {}});
  tenant.reply("GET", "/past", {200, {}, at_limit + "b", {}});
  // A body of exactly 1000 bytes passes, so the limit is inclusive.
  EXPECT_EQ(limited.send({HttpMethod::get, tenant.url() + "/at", {}, {}}).body_bytes(), at_limit);
  const HttpReply past = limited.send({HttpMethod::get, tenant.url() + "/past", {}, {}});
  // Going past the limit does not fail the send: the status is kept, and only reading the body
  // throws.
  EXPECT_EQ(past.status(), 200);
  EXPECT_EQ(test::thrown_error([&] { (void)past.body_bytes(); }),
            "reply body is larger than the limit of 1000 bytes");
}

// A body without a length is kept in blocks and joined into one buffer of its size once complete:
// a buffer that doubled would hold 8 MiB for this body, and would once have needed room for two
// copies; one that doubled past the limit would hold more than the limit.
TEST_F(HttpClientTest, TakesABodyWithoutALengthInABufferOfItsSize) {
  // 5 MiB plus 3 bytes, so the size is not a power of two.
  const std::string large((std::size_t{5} << 20) + 3, 'x');
  tenant.reply("GET", "/large", {200, {}, large, {}, {}, 65536});
  std::string body =
      client.send({HttpMethod::get, tenant.url() + "/large", {}, {}}).take_body_bytes();
  EXPECT_TRUE(body == large);
  // A capacity equal to the size shows one exact allocation, made once all blocks had arrived.
  EXPECT_EQ(body.capacity(), large.size());

  HttpClient limited(1000);
  tenant.reply("GET", "/at", {200, {}, std::string(1000, 'a'), {}, {}, 7});
  tenant.reply("GET", "/past", {200, {}, std::string(1001, 'b'), {}, {}, 7});
  body = limited.send({HttpMethod::get, tenant.url() + "/at", {}, {}}).take_body_bytes();
  EXPECT_EQ(body, std::string(1000, 'a'));
  // The buffer never grows beyond the limit, even when it is met exactly.
  EXPECT_LE(body.capacity(), 1000u);
  const HttpReply past = limited.send({HttpMethod::get, tenant.url() + "/past", {}, {}});
  EXPECT_EQ(test::thrown_error([&] { (void)past.body_bytes(); }),
            "reply body is larger than the limit of 1000 bytes");
}

// A body past the first reservation grows its buffer to the announced length in one step: one
// that doubled would hold 256 MiB for this body, and would once have needed room for two copies.
TEST_F(HttpClientTest, GrowsALargeBodysBufferToItsAnnouncedLengthAtOnce) {
  // 130 MiB plus 7 bytes; the tenant announces this length.
  const std::string large((std::size_t{130} << 20) + 7, 'x');
  tenant.reply("GET", "/large", {200, {}, large, {}});
  std::string body =
      client.send({HttpMethod::get, tenant.url() + "/large", {}, {}}).take_body_bytes();
  EXPECT_TRUE(body == large);
  // A capacity equal to the size shows a single growth straight to the announced length.
  EXPECT_EQ(body.capacity(), large.size());
}

TEST_F(HttpClientTest, DecodesTheBodyByItsCharset) {
  tenant.reply("GET", "/latin",
               {200, {{"Content-Type", "text/plain; charset=iso-8859-1"}}, "caf\xE9", {}});
  tenant.reply("GET", "/utf8", {200, {{"Content-Type", "text/plain"}}, "caf\xE9", {}});
  // The iso-8859-1 charset turns the single high byte into two bytes of UTF-8.
  EXPECT_EQ(client.send({HttpMethod::get, tenant.url() + "/latin", {}, {}}).body_text(),
            "caf\xC3\xA9");
  const HttpReply utf8 = client.send({HttpMethod::get, tenant.url() + "/utf8", {}, {}});
  // With no charset the body is read as UTF-8, and the byte that is not valid UTF-8 is replaced;
  // body_bytes below still gives the raw byte.
  EXPECT_EQ(utf8.body_text(), "caf\xEF\xBF\xBD");
  EXPECT_EQ(utf8.body_bytes(), "caf\xE9");
}

// A one-field record used to check body_json.
struct Sample {
  std::string name;
};

}  // namespace

// The specialisation sits in korvi, outside the anonymous namespace, where body_json<Sample> looks
// up Sample's name and field table.
template <>
struct JsonRecord<Sample> {
  static constexpr std::string_view name = "Sample";
  // json_required makes a missing "name" a decode error, as the "/bad" case shows.
  static constexpr std::tuple fields{json_required("name", &Sample::name)};
};

namespace {

TEST_F(HttpClientTest, ReadsTheBodyAsJson) {
  tenant.reply("GET", "/good", {200, {}, R"({"name":"n"})", {}});
  tenant.reply("GET", "/bad", {200, {}, R"({"other":1})", {}});
  tenant.reply("GET", "/broken", {200, {}, R"({"name":"n"})", 3});
  EXPECT_EQ(body_json<Sample>(client.send({HttpMethod::get, tenant.url() + "/good", {}, {}})).name,
            "n");
  // Returns the thrown message and its causes, or "no error" with no causes when body_json returns
  // normally.
  const auto failure = [&](const std::string& path) {
    try {
      (void)body_json<Sample>(client.send({HttpMethod::get, tenant.url() + path, {}, {}}));
    } catch (const Error& error) {
      return std::pair(error.message(), error.causes());
    }
    return std::pair(std::string("no error"), std::vector<std::string>());
  };
  // A decode failure is wrapped: the message stays generic and the decoder's position goes into
  // causes, column 11 being the closing brace of the 11-byte body.
  EXPECT_EQ(failure("/bad"),
            std::pair(std::string("error decoding response body"),
                      std::vector<std::string>{"missing field `name` at line 1 column 11"}));
  // A cut transfer passes through unwrapped and with no causes: 12 bytes less the 3 sent leaves 9.
  EXPECT_EQ(failure("/broken"),
            std::pair(std::string("transfer closed with 9 bytes remaining to read"),
                      std::vector<std::string>()));
}

TEST_F(HttpClientTest, GoesThroughTheProxyOfTheEnvironment) {
  // The .invalid top-level domain is reserved and never resolves, so this request can only succeed
  // through the proxy.
  const std::string target = "http://korvi-proxy-test.invalid/api/v1/x";
  // The reply is registered under the full URL, because a proxy receives the target in absolute
  // form.
  tenant.reply("GET", target, {200, {}, "proxied", {}});
  setenv("http_proxy", tenant.url().c_str(), 1);
  HttpClient proxied;
  EXPECT_EQ(proxied.send({HttpMethod::get, target, {}, {}}).body_bytes(), "proxied");
  const auto requests = tenant.requests();
  ASSERT_EQ(requests.size(), 1u);
  // The target arrives in absolute form, and Host names the origin rather than the proxy.
  EXPECT_EQ(requests[0].target, target);
  EXPECT_EQ(requests[0].header("Host"), "korvi-proxy-test.invalid");
}

// The requests to the three paths, as the tenant recorded them.
std::vector<test::RecordedRequest> requests_to(const TestTenant& tenant,
                                               const std::set<std::string>& paths) {
  std::vector<test::RecordedRequest> found;
  for (const auto& request : tenant.requests()) {
    if (paths.contains(request.target)) found.push_back(request);
  }
  return found;
}

TEST_F(HttpClientTest, SendsTogetherWithEveryRequestInFlightBeforeAnyReply) {
  const std::set<std::string> paths = {"/a", "/b", "/c"};
  // Each path answers with its own path followed by " body", so a mixed-up outcome shows.
  for (const std::string& path : paths) tenant.reply("GET", path, {200, {}, path + " body", {}});
  // The tenant answers none of the three until all three have arrived, waiting at most 5 seconds.
  tenant.hold_replies_until_all_arrive({{"GET", "/a"}, {"GET", "/b"}, {"GET", "/c"}},
                                       std::chrono::seconds(5));
  tenant.reply("GET", "/first", {200, {}, "", {}});
  (void)client.send({HttpMethod::get, tenant.url() + "/first", {}, {}});
  const std::vector<HttpRequest> requests = {{HttpMethod::get, tenant.url() + "/a", {}, {}},
                                             {HttpMethod::get, tenant.url() + "/b", {}, {}},
                                             {HttpMethod::get, tenant.url() + "/c", {}, {}}};
  // Outcomes come back in request order, whatever order the replies arrive in.
  const std::vector<HttpOutcome> outcomes = client.send_together(requests);
  ASSERT_EQ(outcomes.size(), 3u);
  EXPECT_EQ(reply_of(outcomes[0]).body_bytes(), "/a body");
  EXPECT_EQ(reply_of(outcomes[1]).body_bytes(), "/b body");
  EXPECT_EQ(reply_of(outcomes[2]).body_bytes(), "/c body");
  const auto held = requests_to(tenant, paths);
  ASSERT_EQ(held.size(), 3u);
  EXPECT_TRUE(test::all_arrived_before_any_reply(held));
  // The connection of the first request is reused by one of the three; the others open their own.
  std::set<std::size_t> connections;
  for (const auto& request : held) connections.insert(request.connection);
  // Three distinct connections, one of them the connection of "/first".
  EXPECT_EQ(connections.size(), 3u);
  EXPECT_TRUE(connections.contains(tenant.requests().front().connection));
}

TEST_F(HttpClientTest, TheHoldShowsRequestsSentOneAfterAnother) {
  const std::set<std::string> paths = {"/a", "/b"};
  for (const std::string& path : paths) tenant.reply("GET", path, {200, {}, "", {}});
  // With a 100 ms hold and requests sent one by one, "/a" is answered before "/b" arrives, so the
  // check below must report false; this shows that the check can fail.
  tenant.hold_replies_until_all_arrive({{"GET", "/a"}, {"GET", "/b"}},
                                       std::chrono::milliseconds(100));
  for (const std::string& path : paths) {
    EXPECT_EQ(client.send({HttpMethod::get, tenant.url() + path, {}, {}}).status(), 200);
  }
  EXPECT_FALSE(test::all_arrived_before_any_reply(requests_to(tenant, paths)));
}

TEST_F(HttpClientTest, OneFailingRequestLeavesTheOthersAlone) {
  const test::ClosedPort closed;
  const std::uint16_t closed_port = closed.port();
  tenant.reply("POST", "/post", {201, {}, "made", {}});
  tenant.reply("GET", "/broken", {200, {}, "0123456789", 2});
  const std::vector<HttpRequest> requests = {
      {HttpMethod::get, "no-scheme/x", {}, {}},
      {HttpMethod::get, "http://127.0.0.1:" + std::to_string(closed_port) + "/", {}, {}},
      {HttpMethod::post, tenant.url() + "/post", {}, "payload"},
      {HttpMethod::get, tenant.url() + "/broken", {{"Bad Name", "v"}}, {}},
      {HttpMethod::get, tenant.url() + "/broken", {}, {}},
  };
  // Each failure stays inside its own outcome rather than being thrown by send_together, and the
  // outcomes keep request order.
  const std::vector<HttpOutcome> outcomes = client.send_together(requests);
  ASSERT_EQ(outcomes.size(), requests.size());
  EXPECT_EQ(test::thrown_error([&] { (void)reply_of(outcomes[0]); }),
            "invalid URL: relative URL without a base");
  EXPECT_THAT(test::thrown_error([&] { (void)reply_of(outcomes[1]); }),
              MatchesRegex("Failed to connect to 127\\.0\\.0\\.1 port [0-9]+ after [0-9]+ ms: "
                           "Couldn't connect to server"));
  EXPECT_EQ(reply_of(outcomes[2]).status(), 201);
  EXPECT_EQ(reply_of(outcomes[2]).body_bytes(), "made");
  // The bad header name is refused for this request alone.
  EXPECT_EQ(test::thrown_error([&] { (void)reply_of(outcomes[3]); }),
            "invalid HTTP header name `Bad Name`");
  // The cut transfer still yields a reply; its error appears only when the body is read, with 10
  // bytes less 2 sent leaving 8.
  EXPECT_EQ(test::thrown_error([&] { (void)reply_of(outcomes[4]).body_bytes(); }),
            "transfer closed with 8 bytes remaining to read");
  const auto recorded = tenant.requests();
  // Only the POST and the last "/broken" reach the tenant; the bad URL, the refused port and the
  // bad header name send nothing.
  ASSERT_EQ(recorded.size(), 2u);
  const auto post = std::find_if(recorded.begin(), recorded.end(),
                                 [](const auto& request) { return request.method == "POST"; });
  ASSERT_NE(post, recorded.end());
  EXPECT_EQ(post->body, "payload");
}

TEST_F(HttpClientTest, SendsNothingForNoRequests) {
  // An empty batch gives an empty result and opens no connection.
  EXPECT_TRUE(client.send_together({}).empty());
  EXPECT_TRUE(tenant.requests().empty());
}

}  // namespace
}  // namespace korvi
