/*
 * Tests how the package and integration-flow list replies are read from HTTP bodies, in the keyed
 * JSON form and in the positional array form. decode wraps a body in a status-200 reply and reads
 * it with body_json. decoding_failure expects the fixed message "error decoding response body" and
 * returns its causes, each of which gives the position where reading stopped. Package records need
 * Id and Name and may leave out Mode, while every flow field may be absent or null.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "records/iflow_list.hpp"
#include "records/json_body.hpp"
#include "records/package_list.hpp"

namespace korvi {

// gtest finds these through the record's namespace and uses them to print records in failure
// messages.
void PrintTo(const PackageRecord& record, std::ostream* out) {
  *out << "{" << record.Id << ", " << record.Name << ", " << record.Vendor << ", " << record.Mode
       << "}";
}

void PrintTo(const IflowRecord& record, std::ostream* out) {
  *out << "{";
  // An absent field prints as none, which keeps it apart from an empty string.
  for (const auto* field :
       {&record.Id, &record.Name, &record.Version, &record.Sender, &record.Receiver}) {
    *out << (field->has_value() ? **field : "none") << ";";
  }
  *out << "}";
}

namespace {

// The reply body read as the list commands read it.
template <typename Reply>
Reply decode(const std::string& body) {
  return body_json<Reply>(HttpReply(200, {}, body, std::nullopt));
}

// The causes of the error that reading `body` fails with, under the client's own message.
template <typename Reply>
std::vector<std::string> decoding_failure(const std::string& body) {
  try {
    (void)decode<Reply>(body);
  } catch (const Error& error) {
    EXPECT_EQ(error.message(), "error decoding response body");
    return error.causes();
  }
  // Reached only when decoding succeeded. The empty result then also fails the caller's
  // comparison.
  ADD_FAILURE() << "no failure for " << body;
  return {};
}

struct FailureCase {
  std::string body;
  std::string cause;
};

TEST(PackageApiResponse, ReadsRecordsAndSkipsOtherKeys) {
  const std::string body = R"( {"d": {"__metadata": {"uri": "x"}, "results": [
    {"__metadata": {"id": "a", "type": "b"}, "Id": "P1", "Name": "Caf\u00e9 \"Q\"",
     "Vendor": "V", "Mode": "READ_ONLY", "Version": "1.0", "id": "other", "ID": 7,
     "Links": {"__deferred": {"uri": "u"}}, "Tags": [1, [2.5, true], {"a": null}]},
    {"Id": "P2", "Name": "", "Vendor": "W"},
    {"Id": "P1", "Name": " spaced ", "Vendor": "v", "Mode": "EDIT_ALLOWED"}]}}
	)";
  // Records keep reply order, repeated Ids and the spaces inside values; an absent Mode reads as
  // empty.
  EXPECT_EQ(decode<PackageApiResponse>(body).d.results,
            (std::vector<PackageRecord>{{"P1", "Café \"Q\"", "V", "READ_ONLY"},
                                        {"P2", "", "W", ""},
                                        {"P1", " spaced ", "v", "EDIT_ALLOWED"}}));
  EXPECT_TRUE(decode<PackageApiResponse>(R"({"d":{"results":[]}})").d.results.empty());
}

TEST(PackageApiResponse, ReadsThePositionalForm) {
  // The reply, its d part and each record may be arrays in field order; a three-element record
  // leaves Mode empty.
  EXPECT_EQ(decode<PackageApiResponse>(R"([[[["P", "N", "V"], ["Q", "O", "W", "M"]]]])").d.results,
            (std::vector<PackageRecord>{{"P", "N", "V", ""}, {"Q", "O", "W", "M"}}));
}

TEST(PackageApiResponse, RefusesMalformedReplies) {
  // Lines count from 1, and an empty body reports column 0. A null Mode is refused even though an
  // absent one is read, and a five-element record fails as trailing characters.
  const std::vector<FailureCase> cases = {
      {"{}", "missing field `d` at line 1 column 2"},
      {R"({"d":{}})", "missing field `results` at line 1 column 7"},
      {R"({"d":{"results":[{"Mode":"M"}]}})", "missing field `Id` at line 1 column 29"},
      {"{\"d\": {\n  \"results\": [\n    {\"Id\": \"P\"}\n  ]\n}}",
       "missing field `Name` at line 3 column 15"},
      {R"({"d":{"results":[{"Id":"P","Name":"N","Vendor":"V","Mode":null}]}})",
       "invalid type: null, expected a string at line 1 column 62"},
      {R"({"d":{"results":[{"Id":5}]}})",
       "invalid type: integer `5`, expected a string at line 1 column 24"},
      {R"({"d":{"results":[{"Id":"P","Name":"N","Name":"M"}]}})",
       "duplicate field `Name` at line 1 column 44"},
      {R"({"d":null})", "invalid type: null, expected struct PackageData at line 1 column 9"},
      {R"({"d":"x"})",
       "invalid type: string \"x\", expected struct PackageData at line 1 column 8"},
      {R"({"d":{"results":{}}})", "invalid type: map, expected a sequence at line 1 column 16"},
      {R"({"d":{"results":[7]}})",
       "invalid type: integer `7`, expected struct PackageRecord at line 1 column 18"},
      {R"({"d":{"results":[]}} x)", "trailing characters at line 1 column 22"},
      {"<html><body>Sign in</body></html>", "expected value at line 1 column 1"},
      {"", "EOF while parsing a value at line 1 column 0"},
      {"[]",
       "invalid length 0, expected struct PackageApiResponse with 1 element at line 1 column 2"},
      {"[[]]", "invalid length 0, expected struct PackageData with 1 element at line 1 column 3"},
      {R"([[[["P","N"]]]])",
       "invalid length 2, expected struct PackageRecord with 4 elements at line 1 column 12"},
      {R"([[[["P","N","V","M","X"]]]])", "trailing characters at line 1 column 21"},
      {R"([[[["P","N","V","M",]]]])", "trailing comma at line 1 column 21"},
  };
  for (const auto& [body, cause] : cases) {
    EXPECT_EQ(decoding_failure<PackageApiResponse>(body), std::vector<std::string>{cause}) << body;
  }
}

TEST(IflowApiResponse, ReadsRecordsWithAbsentOrNullFieldsAsNone) {
  // A null field reads the same as an absent one, and an empty record has every field none.
  const std::string body = R"({"d": {"results": [
    {"Id": null, "Name": "Orders", "Version": "1.0.2", "Sender": "ERP", "Receiver": "Shop",
     "Description": "x", "ArtifactContent": null, "Links": [{"uri": "u"}]},
    {"Name": "Only a name"},
    {}]}})";
  EXPECT_EQ(decode<IflowApiResponse>(body).d.results,
            (std::vector<IflowRecord>{
                {std::nullopt, "Orders", "1.0.2", "ERP", "Shop"},
                {std::nullopt, "Only a name", std::nullopt, std::nullopt, std::nullopt},
                {}}));
  EXPECT_EQ(decode<IflowApiResponse>(R"([[[["I", null, "V"]]]])").d.results,
            (std::vector<IflowRecord>{{"I", std::nullopt, "V", std::nullopt, std::nullopt}}));
}

TEST(IflowApiResponse, ReadsAbsentPartsAsNoFlows) {
  // A missing d or results, in either form, gives an empty list, while null in their place is
  // refused.
  for (const std::string body : {"{}", R"({"d":{}})", R"({"d":{"results":[]}})", "[]", "[[]]"}) {
    EXPECT_TRUE(decode<IflowApiResponse>(body).d.results.empty()) << body;
  }
}

TEST(IflowApiResponse, RefusesMalformedReplies) {
  const std::vector<FailureCase> cases = {
      {R"({"d":null})", "invalid type: null, expected struct IflowData at line 1 column 9"},
      {R"({"d":{"results":null}})", "invalid type: null, expected a sequence at line 1 column 20"},
      {R"({"d":{"results":[5]}})",
       "invalid type: integer `5`, expected struct IflowRecord at line 1 column 18"},
      {R"({"d":{"results":[{"Version":1}]}})",
       "invalid type: integer `1`, expected a string at line 1 column 29"},
      {R"({"d":{"results":[{"Id":"a","Id":"b"}]}})", "duplicate field `Id` at line 1 column 31"},
      {R"({"d":{"results":[]}}})", "trailing characters at line 1 column 21"},
  };
  for (const auto& [body, cause] : cases) {
    EXPECT_EQ(decoding_failure<IflowApiResponse>(body), std::vector<std::string>{cause}) << body;
  }
}

}  // namespace
}  // namespace korvi
