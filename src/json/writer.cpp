/*
 * Writes JSON text into `out_` as the calls arrive, keeping one flag per open object for whether
 * it has a member yet. `key` reads that flag to put a comma before every member but the first and
 * indents two spaces per open object; `end_object` pops it. Each `key` needs an open object.
 */
#include "json/writer.hpp"

#include <fmt/format.h>

#include "base/quoting.hpp"

namespace korvi {

namespace {

// JSON's own escapes of the control characters that have no escape of the common rule.
std::optional<std::string> json_escape(unsigned char byte) {
  if (byte == '\b') return "\\b";
  if (byte == '\f') return "\\f";
  if (byte < 0x20) return fmt::format("\\u{:04x}", byte);
  return std::nullopt;
}

}  // namespace

std::string quote_json_string(std::string_view text) { return quote_text(text, json_escape); }

void JsonWriter::begin_object() {
  out_ += '{';
  object_has_members_.push_back(false);
}

void JsonWriter::key(std::string_view key) {
  out_ += object_has_members_.back() ? ",\n" : "\n";
  object_has_members_.back() = true;
  out_.append(2 * object_has_members_.size(), ' ');
  out_ += quote_json_string(key);
  out_ += ": ";
}

void JsonWriter::end_object() {
  const bool has_members = object_has_members_.back();
  object_has_members_.pop_back();
  if (has_members) {
    out_ += '\n';
    // The closing brace sits one level out from the members, at the object's own level; an empty
    // object gets none of this and ends as "{}".
    out_.append(2 * object_has_members_.size(), ' ');
  }
  out_ += '}';
}

void JsonWriter::string(std::string_view text) { out_ += quote_json_string(text); }

void JsonWriter::number(std::uint64_t value) { out_ += std::to_string(value); }

}  // namespace korvi
