/*
 * Exercises parse_json, to_pretty_json and fuzz_json_reader against small records whose JsonRecord
 * specializations list each field's JSON key, member pointer and whether it is required, defaulted
 * or optional. The failure table checks exact error messages, each ending in a line and a column
 * that points at the last character read when the fault was found. The other tests check several
 * things: records fill from objects by key and from arrays by field order, surrogate escapes
 * decode to UTF-8, pretty output indents by two spaces in declaration order and reads back, and
 * the fuzz entry point reports reader errors as false.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "json/fuzz.hpp"
#include "json/records.hpp"
#include "support/json_failure.hpp"

namespace korvi {

// The mode initializer is what a parsed Account keeps when its defaulted key is absent, as the
// object test checks.
struct Account {
  std::string id;
  std::string mode = "fallback";
  std::optional<std::string> note;
};

// Field order here is the order the array form fills: ["a","m","n"] sets id, mode and note in
// turn, and the name appears in messages such as "expected struct Account with 3 elements".
template <>
struct JsonRecord<Account> {
  static constexpr std::string_view name = "Account";
  static constexpr std::tuple fields{
      json_required("id", &Account::id),
      json_default("mode", &Account::mode),
      json_default("note", &Account::note),
  };
};

// Holds a nested record, a sequence, a map, an optional unsigned and a signed integer, so the
// failure table can reach each kind of type error.
struct Holder {
  Account account;
  std::vector<Account> list;
  std::unordered_map<std::string, Account> named;
  std::optional<std::uint64_t> count;
  std::int64_t offset = 0;
};

template <>
struct JsonRecord<Holder> {
  static constexpr std::string_view name = "Holder";
  static constexpr std::tuple fields{
      json_required("account", &Holder::account), json_default("list", &Holder::list),
      json_default("named", &Holder::named),      json_optional("count", &Holder::count),
      json_default("offset", &Holder::offset),
  };
};

struct Wrapper {
  Account only;
};

template <>
struct JsonRecord<Wrapper> {
  static constexpr std::string_view name = "Wrapper";
  static constexpr std::tuple fields{json_required("only", &Wrapper::only)};
};

// Node nests itself through a vector, so bracket depth can grow until it reaches the recursion
// limit.
struct Node {
  std::vector<Node> children;
};

template <>
struct JsonRecord<Node> {
  static constexpr std::string_view name = "Node";
  static constexpr std::tuple fields{json_default("c", &Node::children)};
};

struct Entry {
  std::string text;
  std::uint64_t at = 0;
};

template <>
struct JsonRecord<Entry> {
  static constexpr std::string_view name = "Entry";
  static constexpr std::tuple fields{json_required("text", &Entry::text),
                                     json_required("at", &Entry::at)};
};

// Used by the pretty-printing test; its map holds a single key there, so the written order is
// fixed.
struct Book {
  std::string title;
  std::unordered_map<std::string, Entry> entries;
};

template <>
struct JsonRecord<Book> {
  static constexpr std::string_view name = "Book";
  static constexpr std::tuple fields{json_required("title", &Book::title),
                                     json_default("entries", &Book::entries)};
};

namespace {

// One failure row: the parse function to call, the input, and the exact message it must return.
struct FailureCase {
  std::function<std::string(std::string_view)> parse;
  std::string text;
  std::string message;
};

// The number rows show the integer limits. 18446744073709551616 is one past the u64 maximum and is
// read as floating point. 9223372036854775808 fits a u64 but not an i64, so it is refused as a
// value. -0 is read as -0.0. Exponents that overflow give "number out of range", while ones that
// underflow, such as 1e-400, become 0.0 and fail only on type. 128 opening brackets exceed the
// recursion limit.
TEST(ParseJson, ReportsEachFaultWithItsPosition) {
  const auto account = test::json_failure_of<Account>;
  const auto holder = test::json_failure_of<Holder>;
  const auto wrapper = test::json_failure_of<Wrapper>;
  // Columns trace through the input: in {"id":"a","id":"b"} the second "id" key ends at character
  // 14, which is where the duplicate is reported, and "" reports column 0 because nothing was
  // read. A leading byte order mark and a vertical tab are both refused where a value should
  // start.
  const std::vector<FailureCase> cases = {
      {account, "", "EOF while parsing a value at line 1 column 0"},
      {account, "  \n ", "EOF while parsing a value at line 2 column 1"},
      {account, "<html>", "expected value at line 1 column 1"},
      {account, "\xEF\xBB\xBF{\"id\":\"a\"}", "expected value at line 1 column 1"},
      {account, "\v{\"id\":\"a\"}", "expected value at line 1 column 1"},
      {account, "{}", "missing field `id` at line 1 column 2"},
      {account, R"({"id":"a","id":"b"})", "duplicate field `id` at line 1 column 14"},
      {account, "{\n  \"id\": \"a\",\n  \"id\": \"b\"\n}",
       "duplicate field `id` at line 3 column 6"},
      {account, R"({"id":"a"} x)", "trailing characters at line 1 column 12"},
      {account, R"({"id":"a"}{})", "trailing characters at line 1 column 11"},
      {account, R"({"id":null})", "invalid type: null, expected a string at line 1 column 10"},
      {account, R"({"id":5})", "invalid type: integer `5`, expected a string at line 1 column 7"},
      {account, R"({"id":-1.5})",
       "invalid type: floating point `-1.5`, expected a string at line 1 column 10"},
      {account, R"({"id":true})",
       "invalid type: boolean `true`, expected a string at line 1 column 10"},
      {account, R"({"id":[]})", "invalid type: sequence, expected a string at line 1 column 6"},
      {account, R"({"id":{}})", "invalid type: map, expected a string at line 1 column 6"},
      {account, R"("a\"b")",
       "invalid type: string \"a\\\"b\", expected struct Account at line 1 column 6"},
      {account, "null", "invalid type: null, expected struct Account at line 1 column 4"},
      {account, "[]",
       "invalid length 0, expected struct Account with 3 elements at line 1 column 2"},
      {account, R"(["a","b","c","d"])", "trailing characters at line 1 column 14"},
      {holder, R"([["a"],[],{}])",
       "invalid length 3, expected struct Holder with 5 elements at line 1 column 13"},
      {account, R"(["a","b","c",])", "trailing comma at line 1 column 14"},
      {account, R"(["a",])", "trailing comma at line 1 column 6"},
      {account, R"(["a" "b"])", "expected `,` or `]` at line 1 column 6"},
      {account, R"(["a")", "EOF while parsing a list at line 1 column 4"},
      {account, R"({"id":"a",})", "trailing comma at line 1 column 11"},
      {account, R"({"id":"a")", "EOF while parsing an object at line 1 column 9"},
      {account, R"({"id" "a"})", "expected `:` at line 1 column 7"},
      {account, R"({"id":"a" "b"})", "expected `,` or `}` at line 1 column 11"},
      {account, R"({1:2})", "key must be a string at line 1 column 2"},
      {account, R"({"id":"a)", "EOF while parsing a string at line 1 column 8"},
      {account, R"({"id":"a\qb"})", "invalid escape at line 1 column 10"},
      {account, "{\"id\":\"a\x01\"}",
       "control character (\\u0000-\\u001F) found while parsing a string at line 1 column 9"},
      {account, R"({"id":"\ud800"})", "unexpected end of hex escape at line 1 column 14"},
      {account, R"({"id":"\udc00"})", "lone leading surrogate in hex escape at line 1 column 13"},
      {account, R"({"id":"\ud800\u0041"})",
       "lone leading surrogate in hex escape at line 1 column 19"},
      {account, R"({"id":"\u12G4"})", "invalid escape at line 1 column 13"},
      {account, "{\"id\":\"\xFF\"}", "invalid unicode code point at line 1 column 9"},
      {account, R"({"id":nul})", "expected ident at line 1 column 10"},
      {account, R"({"id":"a","x":[1,]})", "expected value at line 1 column 18"},
      {account, R"({"id":"a","x":{"y":1,}})", "key must be a string at line 1 column 22"},
      {account, R"({"id":"a","x":01})", "invalid number at line 1 column 16"},
      {account, R"({"id":"a","x":1.})", "invalid number at line 1 column 17"},
      {account, R"({"id":"a","x":-})", "invalid number at line 1 column 16"},
      {account, R"({"id":"a","x":[{"y":2}})", "expected `,` or `]` at line 1 column 23"},
      {holder, R"({"account":["a"],"count":-1})",
       "invalid value: integer `-1`, expected u64 at line 1 column 27"},
      {holder, R"({"account":["a"],"count":1.0})",
       "invalid type: floating point `1.0`, expected u64 at line 1 column 28"},
      {holder, R"({"account":["a"],"count":"5"})",
       "invalid type: string \"5\", expected u64 at line 1 column 28"},
      {holder, R"({"account":["a"],"count":18446744073709551616})",
       "invalid type: floating point `1.8446744073709552e19`, expected u64 at line 1 column 45"},
      {holder, R"({"account":["a"],"offset":9223372036854775808})",
       "invalid value: integer `9223372036854775808`, expected i64 at line 1 column 45"},
      {holder, R"({"account":["a"],"offset":-0})",
       "invalid type: floating point `-0.0`, expected i64 at line 1 column 28"},
      {holder, R"({"account":["a"],"list":{}})",
       "invalid type: map, expected a sequence at line 1 column 24"},
      {holder, R"({"account":["a"],"named":[]})",
       "invalid type: sequence, expected a map at line 1 column 25"},
      {holder, R"({"account":["a"],"list":[{}]})", "missing field `id` at line 1 column 27"},
      {holder, "1e400", "number out of range at line 1 column 5"},
      {holder, "-0.00001e999999999999999999999", "number out of range at line 1 column 30"},
      {holder, "1e-400",
       "invalid type: floating point `0.0`, expected struct Holder at line 1 column 6"},
      {holder, "-0.001e-99999999999999999999",
       "invalid type: floating point `-0.0`, expected struct Holder at line 1 column 28"},
      {holder, "1000e-400",
       "invalid type: floating point `0.0`, expected struct Holder at line 1 column 9"},
      {holder, "5e-324",
       "invalid type: floating point `5e-324`, expected struct Holder at line 1 column 6"},
      {holder, "123456789e-3",
       "invalid type: floating point `123456.789`, expected struct Holder at line 1 column 12"},
      {wrapper, "[]",
       "invalid length 0, expected struct Wrapper with 1 element at line 1 column 2"},
      {test::json_failure_of<Node>, std::string(128, '['),
       "recursion limit exceeded at line 1 column 128"},
  };
  // The input is streamed after a failed expectation so the failing row can be found.
  for (const auto& [parse, text, message] : cases) EXPECT_EQ(parse(text), message) << text;
}

TEST(ParseJson, FillsRecordsFromObjectsAndArrays) {
  // The object mixes a null note, an unknown key "x" holding nested values, and escapes for a
  // two-byte character and a surrogate pair that must come out as UTF-8 bytes.
  const auto from_object = parse_json<Account>(
      R"( {"note":null,"x":[{"a":[]},-2.5e3,"\n",true],"id":"\u00e9\ud83d\ude00"} )");
  EXPECT_EQ(from_object.id, "\xC3\xA9\xF0\x9F\x98\x80");
  EXPECT_EQ(from_object.mode, "fallback");
  EXPECT_EQ(from_object.note, std::nullopt);

  const auto from_array = parse_json<Account>(R"(["a", "m", "n"])");
  EXPECT_EQ(from_array.id, "a");
  EXPECT_EQ(from_array.mode, "m");
  EXPECT_EQ(from_array.note, "n");

  // Elements of list may take either form: one is read from an array and one from an object. The
  // repeated map key "k" keeps the later value, and offset takes the smallest value an i64 holds.
  const auto holder = parse_json<Holder>(
      R"({"account":["a"],"list":[["b"],{"id":"c"}],"named":{"k":["d"],"k":["e"]},"count":7,"offset":-9223372036854775808})");
  EXPECT_EQ(holder.account.id, "a");
  ASSERT_EQ(holder.list.size(), 2u);
  EXPECT_EQ(holder.list[1].id, "c");
  ASSERT_EQ(holder.named.size(), 1u);
  EXPECT_EQ(holder.named.at("k").id, "e");
  EXPECT_EQ(holder.count, 7u);
  EXPECT_EQ(holder.offset, INT64_MIN);

  EXPECT_EQ(parse_json<std::optional<Account>>(" null ").has_value(), false);
  // 127 opening brackets stay within the limit that 128 exceeds in the failure table.
  EXPECT_EQ(parse_json<Node>(std::string(127, '[') + std::string(127, ']')).children.size(), 1u);
}

// Each pair of escapes at either end of the surrogate ranges, and the escapes just past them.
TEST(ParseJson, DecodesSurrogatePairsUpToTheLastCodePoint) {
  const std::vector<std::pair<std::string, std::string>> decoded = {
      {R"(["\ud800\udc00"])", "\xF0\x90\x80\x80"},
      {R"(["\udbff\udfff"])", "\xF4\x8F\xBF\xBF"},
      {R"(["\ud7ff\ue000"])", "\xED\x9F\xBF\xEE\x80\x80"},
  };
  for (const auto& [text, id] : decoded) EXPECT_EQ(parse_json<Account>(text).id, id) << text;
  // A leading escape followed by anything outside the trailing range is refused at the end of the
  // second escape (column 14). An escape from the trailing range that stands first is refused at
  // the end of its own escape (column 8).
  const std::vector<std::pair<std::string, std::string>> refused = {
      {R"(["\udbff\ue000"])", "lone leading surrogate in hex escape at line 1 column 14"},
      {R"(["\udbff\ud800"])", "lone leading surrogate in hex escape at line 1 column 14"},
      {R"(["\udfff\udfff"])", "lone leading surrogate in hex escape at line 1 column 8"},
  };
  for (const auto& [text, message] : refused) {
    EXPECT_EQ(test::json_failure_of<Account>(text), message) << text;
  }
}

TEST(ToPrettyJson, WritesMembersIndentedInDeclarationOrder) {
  // The title holds a quote, a backslash, control characters with and without short escapes, a
  // two-byte UTF-8 character and a slash, and the entry's at is the u64 maximum.
  Book book{"q\"b\\s\x01\b\t\n\f\r\x1F \xC3\xA9/", {{"k", Entry{"x", 18446744073709551615u}}}};
  const std::string expected =
      "{\n"
      "  \"title\": \"q\\\"b\\\\s\\u0001\\b\\t\\n\\f\\r\\u001f \xC3\xA9/\",\n"
      "  \"entries\": {\n"
      "    \"k\": {\n"
      "      \"text\": \"x\",\n"
      "      \"at\": 18446744073709551615\n"
      "    }\n"
      "  }\n"
      "}";
  EXPECT_EQ(to_pretty_json(book), expected);
  // Reading the output back must give the same title and the full u64 value, so nothing is lost in
  // either direction.
  const Book read_back = parse_json<Book>(expected);
  EXPECT_EQ(read_back.title, book.title);
  EXPECT_EQ(read_back.entries.at("k").at, book.entries.at("k").at);

  // An empty map is written as {} on the same line as its key.
  EXPECT_EQ(to_pretty_json(Book{"t", {}}), "{\n  \"title\": \"t\",\n  \"entries\": {}\n}");
}

TEST(FuzzJsonReader, ReadsEveryKindOfFieldAndCatchesTheReadersErrors) {
  // Nulls, negatives, and nested arrays and objects in the fields the reader takes all give true.
  EXPECT_TRUE(fuzz_json_reader(
      R"({"text":"t","count":null,"offset":-3,"items":[["a",1,2,[],{"k":"v"}]],"names":{}})"));
  // A nested items value of the wrong kind makes the call return false.
  EXPECT_FALSE(fuzz_json_reader(R"({"items":[{"items":{}}]})"));
  // 100000 unmatched brackets end in a reader error that comes back as false rather than escaping
  // the call.
  EXPECT_FALSE(fuzz_json_reader(std::string(100000, '[')));
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  // The same depth under the key "skipped" still returns true, unlike the bare brackets above.
  EXPECT_TRUE(fuzz_json_reader(R"({"skipped":)" + deep + "}"));
}

}  // namespace
}  // namespace korvi
