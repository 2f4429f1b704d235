#pragma once

#include <string_view>

namespace korvi {

// Fuzz entry point of the XML reader: parses `bytes`, reads every node with its names, value and
// attributes, and walks the tree by its links, ending the process when one contradicts document
// order. True when it parsed. Errors of the reader are caught; anything else that
// escapes (a crash, an over-read, an exception of another type) is a fault of the reader.
bool fuzz_xml_reader(std::string_view bytes) noexcept;

}  // namespace korvi
