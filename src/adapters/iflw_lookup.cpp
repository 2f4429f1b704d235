#include "adapters/iflw_lookup.hpp"

#include <fmt/format.h>

#include "base/error.hpp"
#include "base/text.hpp"
#include "zip/archive.hpp"

namespace korvi {
namespace {

// The entry's content, which must be UTF-8 text. Throws Error "failed to read .iflw file: {name}"
// over the read error.
std::string read_flow_document(const ZipEntry& entry) {
  return with_context_naming("failed to read .iflw file: ", entry.name(), [&] {
    std::string text = entry.read();
    if (!is_valid_utf8(text)) throw Error("the content is not valid UTF-8");
    return text;
  });
}

}  // namespace

bool is_flow_document_name(std::string_view name) noexcept {
  return name.starts_with(kFlowDocumentFolder) && name.ends_with(kFlowDocumentSuffix);
}

std::string find_iflw_in_zip(std::string archive) {
  const ZipArchive zip =
      with_context("failed to open zip archive", [&] { return ZipArchive(archive); });
  for (std::size_t index = 0; index < zip.entry_count(); ++index) {
    const ZipEntry entry =
        with_context("failed to read zip entry", [&] { return zip.open_entry(index); });
    if (is_flow_document_name(entry.name())) return read_flow_document(entry);
  }
  throw Error(fmt::format("no .iflw file found under path: {}", kFlowDocumentFolder));
}

}  // namespace korvi
