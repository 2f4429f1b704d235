#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "base/error.hpp"
#include "http/reply.hpp"

namespace korvi {

enum class HttpMethod { get, post };

struct HttpRequest {
  HttpMethod method = HttpMethod::get;
  std::string url;      // any text; serialised as a URL before it is sent
  HttpHeaders headers;  // sent in this order after Host; Accept replaces the default "*/*"
  std::optional<std::string> body;
};

// What became of one request: its reply, or the Error for a request that was refused or got no
// reply head.
using HttpOutcome = std::variant<HttpReply, Error>;

// The reply of `outcome`. Throws its Error when there is none.
[[nodiscard]] const HttpReply& reply_of(const HttpOutcome& outcome);

// The reply of `outcome`, moved out of it. Throws its Error when there is none.
[[nodiscard]] HttpReply take_reply(HttpOutcome&& outcome);

// The largest reply body that a client takes in: the largest real replies, log feeds, are a few
// hundred MB, and a body that never ends must not grow without bound.
inline constexpr std::size_t reply_body_limit = std::size_t{1} << 30;

// An HTTP client that keeps its connections open between its requests, shared by all of them.
// It sends no User-Agent, keeps no cookies, has no time-out and follows the system proxy
// settings (http_proxy, https_proxy, no_proxy and all_proxy). A GET whose kept-alive connection
// dies before any reply byte is sent once more on a new one; a POST is never sent twice. Its
// connections send TCP keep-alive probes after a minute of silence, so that a peer that is gone
// ends the request. A reply body past its body limit is broken off there, with the failure
// "reply body is larger than the limit of {} bytes".
class HttpClient {
 public:
  // Throws Error when the client cannot be created.
  HttpClient();
  // A client whose body limit is `body_limit` in place of reply_body_limit.
  explicit HttpClient(std::size_t body_limit);
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // Sends the request and reads the reply. Throws Error when the URL is not an absolute http or
  // https URL or is too long, when a header could end its line early or when no reply head
  // arrives; a failure after the head is kept in the reply.
  [[nodiscard]] HttpReply send(const HttpRequest& request);

  // Sends the requests at the same time, started in the given order, and returns once every one
  // has ended: for each, in the same order, its reply or the Error that send would throw for it.
  // One failing request never cuts another short. Throws Error only when the transfers cannot be
  // driven at all.
  [[nodiscard]] std::vector<HttpOutcome> send_together(std::span<const HttpRequest> requests);

 private:
  struct Transfers;
  std::size_t body_limit_;
  std::unique_ptr<Transfers> transfers_;
};

}  // namespace korvi
