#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "flow_document.hpp"

namespace korvi::demo {

// A flow archive as the service exports one: manifest, project files, parameters and the flow
// document under the flow-document folder, every entry deflated.
struct FlowArchive {
  std::string zip;
  std::size_t document_size = 0;  // bytes of the flow document inside
};

// The archive of `design` whose flow document is sized so that the whole archive comes close to
// `archive_size` bytes (never below the smallest document the design gives). Cannot fail.
[[nodiscard]] FlowArchive make_flow_archive(const FlowDesign& design, std::size_t archive_size,
                                            std::uint64_t seed);

}  // namespace korvi::demo
