#include "base/runtime.hpp"

#include <curl/curl.h>

#include "base/error.hpp"

namespace korvi {

Runtime::Runtime() {
  const CURLcode code = curl_global_init(CURL_GLOBAL_DEFAULT);
  if (code != CURLE_OK) throw Error(curl_easy_strerror(code));
}

Runtime::~Runtime() { curl_global_cleanup(); }

}  // namespace korvi
