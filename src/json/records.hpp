#pragma once

// JSON records: declare a record once, then read it from text and write it pretty-printed.
//
//   struct PackageRecord {
//     std::string Id;
//     std::string Mode;                // absent key: keeps this initial value ("")
//     std::optional<std::string> Name;  // absent key or null: none; needed in the array form
//   };
//   template <>
//   struct JsonRecord<PackageRecord> {
//     static constexpr std::string_view name = "PackageRecord";  // "struct PackageRecord"
//     static constexpr std::tuple fields{
//         json_required("Id", &PackageRecord::Id),
//         json_default("Mode", &PackageRecord::Mode),
//         json_optional("Name", &PackageRecord::Name),
//     };
//   };
//
//   const auto record = parse_json<PackageRecord>(body);  // throws Error on any fault
//   const std::string text = to_pretty_json(record);
//
// Field types: std::string, std::uint64_t, std::int64_t, std::optional<T> (null gives none),
// std::vector<T>, std::unordered_map<std::string, T> (a repeated key: the last one wins) and
// other records. Reading a record: keys are matched exactly, unknown keys are skipped with their
// values, a key given twice fails with "duplicate field `{}`", the first missing required field in
// declaration order with "missing field `{}`"; an array of the values in field order is accepted
// in place of the object. Fields are written in declaration order.

#include <fmt/format.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/error.hpp"
#include "json/reader.hpp"
#include "json/writer.hpp"

namespace korvi {

// Specialise for each record type with `name` and `fields`, as above.
template <typename T>
struct JsonRecord;

// Whether a field must be given: `optional` fields may lack their key but not their element of
// the array form; `defaulted` fields may lack either.
enum class JsonPresence { required, optional, defaulted };

template <typename Record, typename Value>
struct JsonField {
  std::string_view key;
  Value Record::*member;
  JsonPresence presence;
};

// A key that must be present.
template <typename Record, typename Value>
constexpr JsonField<Record, Value> json_required(std::string_view key, Value Record::*member) {
  return {key, member, JsonPresence::required};
}

// A key that may be absent: the field then keeps the value the record is constructed with.
template <typename Record, typename Value>
constexpr JsonField<Record, Value> json_default(std::string_view key, Value Record::*member) {
  return {key, member, JsonPresence::defaulted};
}

// A key that may be absent or null: the field is then none. In the array form its element must
// be there (it may be null); an optional field declared with json_default may lack it as well.
template <typename Record, typename Value>
constexpr JsonField<Record, std::optional<Value>> json_optional(
    std::string_view key, std::optional<Value> Record::*member) {
  return {key, member, JsonPresence::optional};
}

namespace json_detail {

template <typename T>
concept Record = requires {
  JsonRecord<T>::name;
  JsonRecord<T>::fields;
};

template <typename T>
struct Kind {
  static constexpr bool optional = false, sequence = false, map = false;
};
template <typename T>
struct Kind<std::optional<T>> {
  static constexpr bool optional = true, sequence = false, map = false;
};
template <typename T>
struct Kind<std::vector<T>> {
  static constexpr bool optional = false, sequence = true, map = false;
};
template <typename T>
struct Kind<std::unordered_map<std::string, T>> {
  static constexpr bool optional = false, sequence = false, map = true;
};

// Calls `visit(field, index)` for each field of the record in declaration order.
template <typename T, typename Visit>
void for_each_field(Visit&& visit) {
  std::apply(
      [&](const auto&... field) {
        std::size_t index = 0;
        (visit(field, index++), ...);
      },
      JsonRecord<T>::fields);
}

// Reads the body between an opening bracket and its closing one. A record rule that fails inside
// is placed after the closing bracket, when there is one.
template <typename Body, typename End>
void read_bracketed(JsonReader& reader, Body&& body, End&& end) {
  reader.enter();
  reader.advance();
  try {
    body();
  } catch (JsonFailure& failure) {
    if (!failure.index) {
      try {
        end();
      } catch (const JsonFailure&) {
      }
      failure.index = reader.index();
    }
    throw;
  }
  reader.leave();
  end();
}

template <typename T>
void read_value(JsonReader& reader, T& out);

template <typename T>
void read_record_object(JsonReader& reader, T& out) {
  constexpr std::size_t count = std::tuple_size_v<std::decay_t<decltype(JsonRecord<T>::fields)>>;
  bool seen[count] = {};
  bool first = true;
  while (const std::optional<std::string> key = reader.next_key(first)) {
    bool known = false;
    for_each_field<T>([&](const auto& field, std::size_t index) {
      if (known || field.key != *key) return;
      known = true;
      if (seen[index]) throw JsonFailure{fmt::format("duplicate field `{}`", field.key), {}};
      seen[index] = true;
      reader.read_colon();
      read_value(reader, out.*field.member);
    });
    if (!known) {
      reader.read_colon();
      reader.skip_value();
    }
  }
  for_each_field<T>([&](const auto& field, std::size_t index) {
    if (!seen[index] && field.presence == JsonPresence::required) {
      throw JsonFailure{fmt::format("missing field `{}`", field.key), {}};
    }
  });
}

template <typename T>
void read_record_array(JsonReader& reader, T& out) {
  constexpr std::size_t count = std::tuple_size_v<std::decay_t<decltype(JsonRecord<T>::fields)>>;
  bool first = true;
  for_each_field<T>([&](const auto& field, std::size_t index) {
    if (reader.has_next_element(first)) {
      read_value(reader, out.*field.member);
    } else if (field.presence != JsonPresence::defaulted) {
      throw JsonFailure{fmt::format("invalid length {}, expected struct {} with {} element{}",
                                    index, JsonRecord<T>::name, count, count == 1 ? "" : "s"),
                        {}};
    }
  });
}

template <Record T>
void read_record(JsonReader& reader, T& out) {
  const std::optional<char> next = reader.peek();
  if (next == '{') {
    read_bracketed(
        reader, [&] { read_record_object(reader, out); }, [&] { reader.end_object(); });
  } else if (next == '[') {
    read_bracketed(
        reader, [&] { read_record_array(reader, out); }, [&] { reader.end_array(); });
  } else {
    reader.fail_invalid_type(fmt::format("struct {}", JsonRecord<T>::name));
  }
}

template <typename T>
void read_sequence(JsonReader& reader, std::vector<T>& out) {
  if (reader.peek() != '[') reader.fail_invalid_type("a sequence");
  read_bracketed(
      reader,
      [&] {
        bool first = true;
        while (reader.has_next_element(first)) read_value(reader, out.emplace_back());
      },
      [&] { reader.end_array(); });
}

template <typename T>
void read_map(JsonReader& reader, std::unordered_map<std::string, T>& out) {
  if (reader.peek() != '{') reader.fail_invalid_type("a map");
  read_bracketed(
      reader,
      [&] {
        bool first = true;
        while (std::optional<std::string> key = reader.next_key(first)) {
          reader.read_colon();
          T value{};
          read_value(reader, value);
          out.insert_or_assign(std::move(*key), std::move(value));
        }
      },
      [&] { reader.end_object(); });
}

template <typename Integer>
void read_integer(JsonReader& reader, Integer& out, std::string_view expected) {
  const std::optional<char> next = reader.peek();
  if (next != '-' && !(next >= '0' && next <= '9')) reader.fail_invalid_type(expected);
  const JsonNumber number = reader.read_number();
  const auto* unsigned_value = std::get_if<std::uint64_t>(&number);
  const auto* signed_value = std::get_if<std::int64_t>(&number);
  const char* fault = "invalid value";
  if (unsigned_value && std::in_range<Integer>(*unsigned_value)) {
    out = static_cast<Integer>(*unsigned_value);
  } else if (signed_value && std::in_range<Integer>(*signed_value)) {
    out = static_cast<Integer>(*signed_value);
  } else {
    if (!unsigned_value && !signed_value) fault = "invalid type";
    reader.fail(fmt::format("{}: {}, expected {}", fault, describe_json_number(number), expected));
  }
}

template <typename T>
void read_value(JsonReader& reader, T& out) {
  if (!reader.peek()) reader.fail_at_peek("EOF while parsing a value");
  if constexpr (Record<T>) {
    read_record(reader, out);
  } else if constexpr (Kind<T>::optional) {
    if (reader.peek() == 'n') {
      reader.read_null();
      out.reset();
    } else {
      read_value(reader, out.emplace());
    }
  } else if constexpr (Kind<T>::sequence) {
    read_sequence(reader, out);
  } else if constexpr (Kind<T>::map) {
    read_map(reader, out);
  } else if constexpr (std::is_same_v<T, std::string>) {
    if (reader.peek() != '"') reader.fail_invalid_type("a string");
    reader.advance();
    out = reader.read_string();
  } else if constexpr (std::is_same_v<T, std::uint64_t>) {
    read_integer(reader, out, "u64");
  } else {
    static_assert(std::is_same_v<T, std::int64_t>, "not a JSON field type");
    read_integer(reader, out, "i64");
  }
}

// The reader's message with " at line {} column {}" for the byte offset it failed at.
[[nodiscard]] Error json_error(std::string_view text, const JsonFailure& failure);

template <typename T>
void write_value(JsonWriter& writer, const T& value) {
  if constexpr (Record<T>) {
    writer.begin_object();
    for_each_field<T>([&](const auto& field, std::size_t) {
      writer.key(field.key);
      write_value(writer, value.*field.member);
    });
    writer.end_object();
  } else if constexpr (Kind<T>::map) {
    writer.begin_object();
    for (const auto& [key, member] : value) {
      writer.key(key);
      write_value(writer, member);
    }
    writer.end_object();
  } else if constexpr (std::is_same_v<T, std::string>) {
    writer.string(value);
  } else {
    static_assert(std::is_same_v<T, std::uint64_t>, "not a JSON field type that is written");
    writer.number(value);
  }
}

}  // namespace json_detail

// Reads `text` as one JSON value of type T. Throws Error with the reader's message followed by
// " at line {} column {}" (line from 1; column the byte in that line where reading stopped, 0 when
// nothing of it was read).
template <typename T>
[[nodiscard]] T parse_json(std::string_view text) {
  JsonReader reader(text);
  T value{};
  try {
    json_detail::read_value(reader, value);
    reader.end_of_text();
  } catch (const JsonFailure& failure) {
    throw json_detail::json_error(text, failure);
  }
  return value;
}

// The pretty-printed JSON text of a record, its fields in declaration order.
template <json_detail::Record T>
[[nodiscard]] std::string to_pretty_json(const T& record) {
  JsonWriter writer;
  json_detail::write_value(writer, record);
  return writer.take();
}

}  // namespace korvi
