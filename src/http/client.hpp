#pragma once

#include <optional>
#include <string>

#include "http/reply.hpp"

namespace korvi {

enum class HttpMethod { get, post };

struct HttpRequest {
  HttpMethod method = HttpMethod::get;
  std::string url;      // any text; serialised as a URL before it is sent
  HttpHeaders headers;  // sent in this order after Host; Accept replaces the default "*/*"
  std::optional<std::string> body;
};

// An HTTP client that keeps its connections open between its requests. It sends no User-Agent,
// keeps no cookies, has no time-out and follows the system proxy settings (http_proxy,
// https_proxy, no_proxy and all_proxy).
class HttpClient {
 public:
  // Throws Error when the client cannot be created.
  HttpClient();
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // Sends the request and reads the reply. Throws Error when the URL is not an absolute http or
  // https URL or when no reply head arrives; a failure after the head is kept in the reply.
  [[nodiscard]] HttpReply send(const HttpRequest& request);

 private:
  void* handle_;
};

}  // namespace korvi
