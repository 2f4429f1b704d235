#include "http/client.hpp"

#include <curl/curl.h>

#include <algorithm>
#include <array>
#include <memory>

#include "base/error.hpp"
#include "base/text.hpp"
#include "http/url.hpp"

namespace korvi {
namespace {

// What the callbacks collect during one transfer.
struct Transfer {
  HttpHeaders headers;
  std::string body;
  long last_status = 0;
  bool head_complete = false;
};

std::size_t collect_body(char* data, std::size_t size, std::size_t count, void* sink) {
  static_cast<Transfer*>(sink)->body.append(data, size * count);
  return size * count;
}

// `value` without the blanks and tabs around it, the only white space that may surround a header
// value; any other byte belongs to the value.
std::string_view trim_blanks_and_tabs(std::string_view value) {
  const std::size_t first = value.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return value.substr(first, value.find_last_not_of(" \t") - first + 1);
}

// Each status line starts a new head (after 100 Continue, say); the blank line after a final
// status ends it.
std::size_t collect_header(char* data, std::size_t size, std::size_t count, void* sink) {
  auto& transfer = *static_cast<Transfer*>(sink);
  std::string_view line(data, size * count);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
  if (line.starts_with("HTTP/")) {
    transfer.headers.clear();
    const std::size_t blank = line.find(' ');
    transfer.last_status = blank == std::string_view::npos
                               ? 0
                               : std::atol(std::string(line.substr(blank + 1, 3)).c_str());
  } else if (line.empty()) {
    transfer.head_complete = transfer.last_status >= 200;
  } else if (const std::size_t colon = line.find(':'); colon != std::string_view::npos) {
    transfer.headers.emplace_back(std::string(line.substr(0, colon)),
                                  std::string(trim_blanks_and_tabs(line.substr(colon + 1))));
  }
  return size * count;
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
  for (const char c : value) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte < 0x20 && byte != '\t') || byte == 0x7F) {
      throw Error("invalid value for HTTP header `" + name + "`");
    }
  }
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

}  // namespace

HttpClient::HttpClient() : handle_(curl_easy_init()) {
  if (handle_ == nullptr) throw Error("the HTTP client cannot be created");
}

HttpClient::~HttpClient() { curl_easy_cleanup(handle_); }

HttpReply HttpClient::send(const HttpRequest& request) {
  const std::string url = serialize_url(request.url);
  const HeaderList headers = header_list(request);
  Transfer transfer;
  std::array<char, CURL_ERROR_SIZE> error_text{};

  CURL* curl = handle_;
  curl_easy_reset(curl);
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error_text.data());
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers.get());
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, collect_header);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, &transfer);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect_body);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
  if (request.method == HttpMethod::post) {
    // An absent body is sent as an empty one; curl must never fall back to reading stdin.
    const char* body = request.body ? request.body->c_str() : "";
    const std::size_t size = request.body ? request.body->size() : 0;
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(size));
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body);
  }

  const CURLcode code = curl_easy_perform(curl);
  std::optional<std::string> failure;
  if (code != CURLE_OK)
    failure = error_text[0] != '\0' ? error_text.data() : curl_easy_strerror(code);
  if (failure && !transfer.head_complete) throw Error(*failure);
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  return HttpReply(static_cast<int>(status), std::move(transfer.headers), std::move(transfer.body),
                   std::move(failure));
}

}  // namespace korvi
