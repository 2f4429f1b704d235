#include "xml/fuzz.hpp"

#include "base/error.hpp"
#include "xml/document.hpp"

namespace korvi {

bool fuzz_xml_reader(std::string_view bytes) noexcept {
  try {
    const XmlDocument document = XmlDocument::parse(bytes);
    static_cast<void>(to_debug_string(document));
    return true;
  } catch (const Error&) {
    return false;
  }
}

}  // namespace korvi
