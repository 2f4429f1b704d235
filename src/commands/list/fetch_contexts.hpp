#pragma once

#include <string_view>

#include "base/error.hpp"

namespace korvi {

// Context for the per-package and per-flow request steps of the list commands: each runs its
// step and turns a failure into an error that names the package or flow, over the step's error.
// The message is formatted only when the step fails. list iflows and list configurations visit a
// package's flows through the one package_flows step, so its two contexts serve both commands.

template <typename Step>
decltype(auto) with_context_fetch_iflows_for_list_iflows(Step&& step, std::string_view package_id) {
  return with_context_naming("failed to fetch iflows for package: ", package_id, step);
}

template <typename Step>
decltype(auto) with_context_parse_iflows_for_list_iflows(Step&& step, std::string_view package_id) {
  return with_context_naming("failed to parse iflows for package: ", package_id, step);
}

template <typename Step>
decltype(auto) with_context_fetch_configs(Step&& step, std::string_view iflow_id) {
  return with_context_naming("failed to fetch configs for iflow: ", iflow_id, step);
}

template <typename Step>
decltype(auto) with_context_parse_configs(Step&& step, std::string_view iflow_id) {
  return with_context_naming("failed to parse configs XML for iflow: ", iflow_id, step);
}

}  // namespace korvi
