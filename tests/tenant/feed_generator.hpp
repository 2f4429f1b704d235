// A seeded random writer of Atom-like feeds for comparing the feed readers: entries nested at any
// depth, properties and value elements repeated, missing, empty or misplaced, names in several
// namespaces and near misses of the real ones, text in every form that XML allows, and a few
// documents that are not well-formed.

#pragma once

#include <cstdint>
#include <string>

namespace korvi::test {

// The feed of `seed`; the same seed gives the same feed. Most feeds are well-formed; a few are
// cut off, hold a document type declaration, an unbound prefix, a mismatched end tag or a bad
// character reference.
[[nodiscard]] std::string generate_feed(std::uint64_t seed);

}  // namespace korvi::test
