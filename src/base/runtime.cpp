/*
 * Sets up the process in the constructor; the destructor shuts the HTTP library down.
 */
#include "base/runtime.hpp"

#include <curl/curl.h>

#include "base/error.hpp"
#include "base/memory_reuse.hpp"
#include "base/standard_streams.hpp"

namespace korvi {

Runtime::Runtime() {
  keep_freed_memory_for_reuse();
  open_closed_standard_streams();
  const CURLcode code = curl_global_init(CURL_GLOBAL_DEFAULT);
  // A throw skips the destructor, so no cleanup follows a failed init.
  if (code != CURLE_OK) throw Error(curl_easy_strerror(code));
}

Runtime::~Runtime() { curl_global_cleanup(); }

}  // namespace korvi
