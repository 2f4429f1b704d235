#pragma once

#include <string_view>

#include "base/error.hpp"

namespace korvi {

// Context for the steps of one flow's archive download: each runs its step and turns a failure
// into an error that names the flow, over the step's error. The message is formatted only when
// the step fails.

template <typename Step>
decltype(auto) with_context_download_zip(Step&& step, std::string_view iflow_id) {
  return with_context_naming("failed to download zip for iflow: ", iflow_id, step);
}

template <typename Step>
decltype(auto) with_context_read_zip_bytes(Step&& step, std::string_view iflow_id) {
  return with_context_naming("failed to read zip bytes for iflow: ", iflow_id, step);
}

}  // namespace korvi
