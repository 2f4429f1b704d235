#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace korvi {

using FormFields = std::vector<std::pair<std::string, std::string>>;

// One name or value as the form encoding below writes it.
[[nodiscard]] std::string encode_form_component(std::string_view text);

// The fields as an application/x-www-form-urlencoded body, in the order given: a blank becomes
// "+", every byte but ASCII letters, digits and "*-._" is written as %XX in uppercase hex.
[[nodiscard]] std::string encode_form(const FormFields& fields);

}  // namespace korvi
