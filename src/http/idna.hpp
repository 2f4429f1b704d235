#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace korvi {

// The ASCII form of a domain given as UTF-8: each label case-folded and normalised (NFKC), and
// each label that is not ASCII written as "xn--" and its Punycode. Nothing when the domain is not
// valid UTF-8 or a label cannot be encoded.
[[nodiscard]] std::optional<std::string> domain_to_ascii(std::string_view domain);

}  // namespace korvi
