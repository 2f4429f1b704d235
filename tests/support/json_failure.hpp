#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "base/error.hpp"
#include "json/records.hpp"

namespace korvi::test {

// The message with which reading `text` as a T fails, or "no error". The reader's errors have no
// cause.
template <typename T>
std::string json_failure_of(std::string_view text) {
  try {
    static_cast<void>(parse_json<T>(text));
  } catch (const Error& error) {
    EXPECT_TRUE(error.causes().empty()) << text;
    return error.message();
  }
  return "no error";
}

}  // namespace korvi::test
