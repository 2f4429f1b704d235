#include "json/writer.hpp"

#include <fmt/format.h>

namespace korvi {

std::string quote_json_string(std::string_view text) {
  std::string quoted = "\"";
  for (char c : text) {
    switch (c) {
      case '"':
        quoted += "\\\"";
        break;
      case '\\':
        quoted += "\\\\";
        break;
      case '\b':
        quoted += "\\b";
        break;
      case '\t':
        quoted += "\\t";
        break;
      case '\n':
        quoted += "\\n";
        break;
      case '\f':
        quoted += "\\f";
        break;
      case '\r':
        quoted += "\\r";
        break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          quoted += fmt::format("\\u{:04x}", static_cast<unsigned char>(c));
        } else {
          quoted += c;
        }
    }
  }
  return quoted + "\"";
}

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
    out_.append(2 * object_has_members_.size(), ' ');
  }
  out_ += '}';
}

void JsonWriter::string(std::string_view text) { out_ += quote_json_string(text); }

void JsonWriter::number(std::uint64_t value) { out_ += std::to_string(value); }

}  // namespace korvi
