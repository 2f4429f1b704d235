#pragma once

// The secrets of a run as a text of a reply may echo them, and that text without them.

#include <cstddef>
#include <string>
#include <string_view>

namespace korvi {

// What the requests of a run send that no text it shows may hold: the profile's client secret
// and the credential the requests carry (an access token or an API key), either empty when the
// run sends none.
struct SentSecrets {
  std::string_view client_secret;
  std::string_view credential;
};

// Secrets shorter than this are hidden only as the value of a client_secret field: hiding every
// occurrence of a short text garbles the text around it and shows the secret by the gaps.
inline constexpr std::size_t shortest_hidden_anywhere = 8;

// `text` with "***" in place of the value of each client_secret field, in a form
// ("client_secret=" up to "&", white space or the end) and in JSON ("client_secret": "…"), and of
// each secret of at least shortest_hidden_anywhere bytes wherever it stands: as it is,
// form-encoded with either case of hex digits, and JSON-escaped.
[[nodiscard]] std::string hide_secrets(std::string_view text, const SentSecrets& secrets);

// The length of the longest form of a secret that hide_secrets looks for.
[[nodiscard]] std::size_t longest_hidden_form(const SentSecrets& secrets);

}  // namespace korvi
