/*
 * Checks encode_form, which percent-encodes bytes outside letters, digits and "*-._", writes a
 * space as "+", and joins name=value pairs with "&" in the order given.
 */
#include "http/form_encoding.hpp"

#include <gtest/gtest.h>

namespace korvi {
namespace {

TEST(EncodeForm, EncodesEachByteOutsideTheSafeSet) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", ""},
      {"AZaz09*-._", "AZaz09*-._"},
      {"a b", "a+b"},
      {"+&=%/?#~!'()", "%2B%26%3D%25%2F%3F%23%7E%21%27%28%29"},
      {"\xC3\xA9\x01\x7F", "%C3%A9%01%7F"},
  };
  for (const auto& [value, encoded] : cases) {
    EXPECT_EQ(encode_form({{"k", value}}), "k=" + encoded) << value;
  }
}

TEST(EncodeForm, JoinsFieldsInTheOrderGiven) {
  EXPECT_EQ(encode_form({{"grant_type", "client_credentials"}, {"client id", "a b"}, {"z", ""}}),
            "grant_type=client_credentials&client+id=a+b&z=");
  // No fields give an empty string.
  EXPECT_EQ(encode_form({}), "");
}

}  // namespace
}  // namespace korvi
