#pragma once

#include <string>
#include <string_view>

namespace korvi {

// The text of an absolute http or https URL as the WHATWG URL Standard serialises it: host
// lower-cased or converted to its ASCII form, default port dropped, dot segments resolved and
// what path, query and fragment cannot hold percent-encoded (in the query also "'").
// Throws Error ("invalid URL: …") when `text` is not an absolute http or https URL.
[[nodiscard]] std::string serialize_url(std::string_view text);

}  // namespace korvi
