#pragma once

#include <string>
#include <string_view>

namespace korvi {

// The serialised host of an http or https URL from its text in the authority: an IPv6 address
// in brackets, an IPv4 address in any of its number forms, or a domain in its ASCII form.
// Throws Error ("invalid URL: …") when the text is not a valid host.
[[nodiscard]] std::string parse_url_host(std::string_view text);

}  // namespace korvi
