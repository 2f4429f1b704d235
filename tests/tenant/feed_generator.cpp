/*
 * Writes one pseudo-random Atom-like document per seed, driven only by a std::mt19937_64. The
 * sequence of random draws is fixed, so a given seed always yields the same text. The document is
 * written as prolog, optional doctype, root and epilog. Inside, content and element call each
 * other recursively: place_inside maps an element name and its parent's Place to the Place of its
 * children, while names_of and shape_of supply that Place's names and item counts. The writer's
 * shared state bounds the output: element_budget_ caps the number of elements, kind_ picks which
 * value names a properties element favours, and fault_ with fault_countdown_ inserts the
 * document's single chosen fault at most once.
 */
#include "feed_generator.hpp"

#include <array>
#include <random>
#include <span>
#include <string_view>

namespace korvi::test {
namespace {

// Where an element stands, which decides what it holds.
enum class Place { feed, entry, properties, value, other };

// One weighted option; its chance is its weight over the sum of weights in its array, e.g. "entry"
// in kFeedNames is 20 of 26.
struct Choice {
  std::string_view text;
  int weight;
};

// The element names of each place, with the real ones most likely.
constexpr std::array kFeedNames = {Choice{"entry", 20}, Choice{"link", 1}, Choice{"id", 1},
                                   Choice{"Entry", 1},  Choice{"feed", 1}, Choice{"ENTRY", 1},
                                   Choice{"title", 1}};
constexpr std::array kEntryNames = {
    Choice{"properties", 14}, Choice{"content", 5}, Choice{"entry", 3},     Choice{"link", 2},
    Choice{"inline", 1},      Choice{"Url", 2},     Choice{"id", 1},        Choice{"Properties", 1},
    Choice{"Version", 1},     Choice{"Name", 1},    Choice{"entryPoint", 1}};
constexpr std::array kPropertiesNames = {
    Choice{"ParameterKey", 4}, Choice{"ParameterValue", 4},
    Choice{"DataType", 3},     Choice{"Name", 4},
    Choice{"ResourceType", 3}, Choice{"MessageGuid", 5},
    Choice{"Status", 3},       Choice{"IntegrationFlowName", 3},
    Choice{"LogStart", 3},     Choice{"LogEnd", 3},
    Choice{"Version", 5},      Choice{"Protocol", 3},
    Choice{"Url", 3},          Choice{"properties", 2},
    Choice{"entry", 2},        Choice{"Other", 2},
    Choice{"parameterKey", 1}, Choice{"messageGuid", 1},
    Choice{"NAME", 1},         Choice{"version", 1},
    Choice{"URL", 1},          Choice{"url", 1},
    Choice{"MessageGUID", 1},  Choice{"Properties", 1}};
constexpr std::array kValueNames = {
    Choice{"b", 3},     Choice{"Name", 1},       Choice{"Version", 1},    Choice{"Url", 1},
    Choice{"entry", 1}, Choice{"properties", 1}, Choice{"MessageGuid", 1}};
constexpr std::array kOtherNames = {
    Choice{"properties", 3}, Choice{"entry", 2},       Choice{"Name", 2},  Choice{"Url", 2},
    Choice{"Version", 2},    Choice{"MessageGuid", 2}, Choice{"Other", 1}, Choice{"inline", 1}};

// The values of each kind of properties: configurations, message logs, service endpoints,
// resources.
constexpr std::array<std::array<std::string_view, 5>, 4> kKindNames = {
    {{"ParameterKey", "ParameterValue", "DataType", "ParameterKey", "ParameterValue"},
     {"MessageGuid", "IntegrationFlowName", "Status", "LogStart", "LogEnd"},
     {"Name", "Version", "Protocol", "Url", "Version"},
     {"Name", "ResourceType", "Name", "ResourceType", "DataType"}}};

// The words that a value's text is made around.
constexpr std::array kWords = {Choice{"a", 2},
                               Choice{"Key 1", 1},
                               Choice{"1.0.0", 1},
                               Choice{"\xC3\xA9t\xC3\xA9", 1},
                               Choice{"g-\xE6\x97\xA5", 1},
                               Choice{"https://t/cxf/a?b=1&amp;c=2", 1}};

// The prefixes bound on every root, each to a namespace of its own, and none.
constexpr std::array kPrefixes = {Choice{"", 3}, Choice{"m:", 3}, Choice{"d:", 3}, Choice{"x:", 1}};

// Attributes that move the default namespace or a prefix, or that a reader must pass over.
constexpr std::array kAttributes = {Choice{"", 30},
                                    Choice{" xmlns=\"\"", 2},
                                    Choice{" xmlns=\"urn:y\"", 2},
                                    Choice{" xmlns=\"http://www.w3.org/2005/Atom\"", 1},
                                    Choice{" xmlns:d=\"urn:d2\"", 1},
                                    Choice{" m:type=\"Edm.String\"", 2},
                                    Choice{" m:null=\"true\"", 1},
                                    Choice{" Name=\"attribute\"", 1},
                                    Choice{" x:Url='u'", 1}};

// Pieces of text: words, white space to trim (Unicode's too), CDATA, character and entity
// references, comments and processing instructions.
constexpr std::array kTextPieces = {Choice{"a", 4},
                                    Choice{"Key 1", 2},
                                    Choice{"1.0.0", 2},
                                    Choice{"\xC3\xA9t\xC3\xA9", 1},
                                    Choice{"\xE6\x97\xA5", 1},
                                    Choice{"x]y>z", 1},
                                    Choice{" ", 4},
                                    Choice{"\t", 1},
                                    Choice{"\n  ", 3},
                                    Choice{"\r\n", 1},
                                    Choice{"\xC2\xA0", 2},
                                    Choice{"\xE3\x80\x80", 2},
                                    Choice{"\xE2\x80\xA8", 1},
                                    Choice{"\xC2\x85", 1},
                                    Choice{"\xEF\xBB\xBF", 1},
                                    Choice{"<![CDATA[]]>", 1},
                                    Choice{"<![CDATA[ <x> ]]>", 2},
                                    Choice{"<![CDATA[c]]d]]>", 1},
                                    Choice{"&#32;", 1},
                                    Choice{"&#x20;", 1},
                                    Choice{"&#xA0;", 1},
                                    Choice{"&#12288;", 1},
                                    Choice{"&#65;", 1},
                                    Choice{"&#xD;", 1},
                                    Choice{"&#x1F600;", 1},
                                    Choice{"&amp;", 1},
                                    Choice{"&lt;", 1},
                                    Choice{"&gt;&quot;&apos;", 1},
                                    Choice{"<!--c-->", 3},
                                    Choice{"<!---->", 1},
                                    Choice{"<?pi?>", 2},
                                    Choice{"<?pi data?>", 1}};

// Markup that a well-formed document may hold before or after its root.
constexpr std::array kPrologs = {
    Choice{"<?xml version=\"1.0\" encoding=\"utf-8\"?>", 10},
    Choice{"", 4},
    Choice{"\xEF\xBB\xBF<?xml version=\"1.0\"?>", 1},
    Choice{"<?xml version='1.0' encoding='ISO-8859-1' standalone='yes'?>", 1},
    Choice{"<?xml version=\"1.0\" encoding=\"UTF-16\"?>", 1},
    Choice{"<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!-- feed -->\n<?style x?>", 1},
    Choice{"\n ", 1}};
constexpr std::array kEpilogs = {Choice{"", 10}, Choice{"\n", 3}, Choice{"<!--end-->", 1},
                                 Choice{"<?end?> ", 1}};

// The root's default namespace is the Atom one 7 times in 10, none 2 in 10, and a foreign one
// otherwise.
constexpr std::array kRootDefaultNamespaces = {Choice{" xmlns=\"http://www.w3.org/2005/Atom\"", 7},
                                               Choice{"", 2}, Choice{" xmlns=\"urn:z\"", 1}};
constexpr std::string_view kRootPrefixes =
    " xmlns:m=\"http://schemas.microsoft.com/ado/2007/08/dataservices/metadata\""
    " xmlns:d=\"http://schemas.microsoft.com/ado/2007/08/dataservices\" xmlns:x=\"urn:x\"";
// Roots other than "feed" get a random prefix in root(), so an entry or properties element can
// itself be the root.
constexpr std::array kRootNames = {Choice{"feed", 17}, Choice{"entry", 2}, Choice{"properties", 1}};

// The faults a document may carry; most carry none.
enum class Fault { none, cut_off, doctype, unbound_prefix, mismatched_tag, bad_reference };
// The order must match the Fault enum, because the constructor casts the picked index straight to
// Fault; index 0, "none", carries 95 of the 100 weight.
constexpr std::array kFaults = {Choice{"none", 95},          Choice{"cut off", 1},
                                Choice{"doctype", 1},        Choice{"unbound prefix", 1},
                                Choice{"mismatched tag", 1}, Choice{"bad reference", 1}};
// Used only by the doctype fault; each is written after the prolog.
constexpr std::array kDoctypes = {Choice{"<!DOCTYPE feed>", 1},
                                  Choice{"<!DOCTYPE feed [<!ENTITY e \"x\">]>", 1},
                                  Choice{"<!DOCTYPE feed SYSTEM \"feed.dtd\">", 1}};
// Used only by the bad_reference fault, in place of one piece of text.
constexpr std::array kBadReferences = {Choice{"&#0;", 1},       Choice{"&#xD800;", 1},
                                       Choice{"&#x110000;", 1}, Choice{"&#1;", 1},
                                       Choice{"&bogus;", 1},    Choice{"&#x;", 1}};

// An element that would sit deeper than this is written as a piece of text instead; the root's
// children start at depth 1.
constexpr int kMaxDepth = 9;

class FeedWriter {
 public:
  // The draw order here is fixed and comes before any document text: fault, then countdown 0..11,
  // then an element budget of 8..79. Reordering it changes the feed of every seed.
  explicit FeedWriter(std::uint64_t seed) : random_(seed) {
    fault_ = static_cast<Fault>(pick_index(kFaults));
    fault_countdown_ = below(12);
    element_budget_ = 8 + below(72);
  }

  // feed_ is moved out, so each writer yields one document. The cut-off fault applies after the
  // epilog, so the cut may land anywhere, even in the prolog.
  std::string document() {
    feed_ += pick(kPrologs);
    if (fault_ == Fault::doctype) feed_ += pick(kDoctypes);
    root();
    feed_ += pick(kEpilogs);
    if (fault_ == Fault::cut_off) cut_off();
    return std::move(feed_);
  }

 private:
  // The root gets no random attributes; it always binds the default namespace choice plus m, d and
  // x. Its name alone sets what its content holds: feed, entry or properties.
  void root() {
    const std::string_view name = pick(kRootNames);
    const std::string_view prefix = name == "feed" ? "" : pick(kPrefixes);
    open_tag(prefix, name);
    feed_ += pick(kRootDefaultNamespaces);
    feed_ += kRootPrefixes;
    feed_ += '>';
    content(place_inside(Place::feed, name), 1);
    end_tag(prefix, name);
  }

  // When the budget or depth runs out, a piece of text takes the element's slot, so the parent's
  // item count stays as drawn.
  void element(Place place, int depth) {
    if (element_budget_ == 0 || depth > kMaxDepth) return piece();
    --element_budget_;
    // Inside properties, half the names come uniformly from the current kind's row, so each kind's
    // real values appear together; the rest come from the weighted names.
    const std::string_view name = place == Place::properties && chance(50)
                                      ? kKindNames[kind_][below(kKindNames[kind_].size())]
                                      : pick(names_of(place));
    const std::string_view prefix = take_fault(Fault::unbound_prefix) ? "u:" : pick(kPrefixes);
    open_tag(prefix, name);
    feed_ += pick(kAttributes);
    // A self-closing element gets no content and no end tag, so the mismatched-tag fault cannot
    // fall on it.
    if (chance(12)) {
      feed_ += "/>";
      return;
    }
    feed_ += '>';
    const Place inside = place_inside(place, name);
    // Entering properties draws a new kind; a nested properties element overwrites kind_ and it is
    // not restored afterwards.
    if (inside == Place::properties) kind_ = below(kKindNames.size());
    content(inside, depth + 1);
    end_tag(prefix, name);
  }

  // The children of an element at `place`: elements of the place and pieces of text between;
  // a value holds a word among them more often than not.
  void content(Place place, int depth) {
    // A value holds a word 60% of the time; otherwise it is filled like any other place, with
    // value-place elements only 6% likely.
    if (place == Place::value && chance(60)) return value_text(depth);
    const auto [items, element_percent] = shape_of(place);
    // Item count is uniform in 0..items, so an element may be empty between its tags.
    for (std::uint64_t item = below(items + 1); item > 0; --item) {
      if (chance(element_percent)) {
        element(place, depth);
      } else {
        piece();
      }
    }
  }

  // A word after a few pieces of text, before a few more and now and then an element.
  void value_text(int depth) {
    // Zero to two pieces before and after the word; each trailing item is an element 10% of the
    // time.
    for (std::uint64_t item = below(3); item > 0; --item) piece();
    feed_ += pick(kWords);
    for (std::uint64_t item = below(3); item > 0; --item) {
      if (chance(10)) {
        element(Place::value, depth);
      } else {
        piece();
      }
    }
  }

  void piece() {
    // Only pieces give the bad-reference fault its chances.
    if (take_fault(Fault::bad_reference)) {
      feed_ += pick(kBadReferences);
    } else {
      feed_ += pick(kTextPieces);
    }
  }

  void open_tag(std::string_view prefix, std::string_view name) {
    feed_ += '<';
    feed_ += prefix;
    feed_ += name;
  }

  void end_tag(std::string_view prefix, std::string_view name) {
    feed_ += "</";
    feed_ += prefix;
    feed_ += name;
    // Appends "s" to the end tag, e.g. "</entry>" becomes "</entrys>".
    if (take_fault(Fault::mismatched_tag)) feed_ += "s";
    feed_ += '>';
  }

  // Cuts the document at a random character.
  void cut_off() {
    // below(size) gives a length in [0, size), so at least the last character is always dropped.
    std::size_t length = below(feed_.size());
    while (length > 0 && (static_cast<unsigned char>(feed_[length]) & 0xC0) == 0x80) --length;
    feed_.resize(length);
  }

  // The most items and the share of elements among them of a place.
  static std::pair<std::uint64_t, int> shape_of(Place place) {
    switch (place) {
      case Place::feed:
        return {11, 80};
      case Place::entry:
        return {6, 85};
      case Place::properties:
        return {7, 80};
      case Place::value:
        return {4, 6};
      case Place::other:
        return {3, 45};
    }
    return {0, 0};
  }

  static std::span<const Choice> names_of(Place place) {
    switch (place) {
      case Place::feed:
        return kFeedNames;
      case Place::entry:
        return kEntryNames;
      case Place::properties:
        return kPropertiesNames;
      case Place::value:
        return kValueNames;
      case Place::other:
        return kOtherNames;
    }
    return {};
  }

  // Only the local name is checked, since the prefix is not passed. For example, "Url" inside
  // properties holds a value, while inside an entry it holds other content.
  static Place place_inside(Place parent, std::string_view name) {
    if (name == "feed" || name == "inline") return Place::feed;
    if (name == "entry" || name == "content" || name == "link") return Place::entry;
    if (name == "properties") return Place::properties;
    if (parent == Place::properties || parent == Place::value) return Place::value;
    return Place::other;
  }

  // Whether the fault of this document goes in here: once, at a random one of its chances.
  bool take_fault(Fault fault) {
    if (fault_ != fault || fault_countdown_ < 0) return false;
    return fault_countdown_-- == 0;
  }

  // random_() % bound yields 0..bound-1; a zero bound returns 0 without drawing, so it does not
  // advance the sequence.
  std::uint64_t below(std::uint64_t bound) { return bound == 0 ? 0 : random_() % bound; }
  bool chance(int percent) { return below(100) < static_cast<std::uint64_t>(percent); }

  // Walks the weights until the draw falls inside one. For kPrefixes (3,3,3,1) a draw of 7 goes
  // 7→4→1, and 1 < 3 stops at index 2, "d:".
  std::size_t pick_index(std::span<const Choice> choices) {
    int total = 0;
    for (const Choice& choice : choices) total += choice.weight;
    auto left = static_cast<int>(below(static_cast<std::uint64_t>(total)));
    std::size_t index = 0;
    while (left >= choices[index].weight) left -= choices[index++].weight;
    return index;
  }
  std::string_view pick(std::span<const Choice> choices) {
    return choices[pick_index(choices)].text;
  }

  // The only source of randomness; every choice draws from it in call order.
  std::mt19937_64 random_;
  std::string feed_;
  Fault fault_ = Fault::none;
  std::int64_t fault_countdown_ = 0;
  std::uint64_t element_budget_ = 0;
  std::size_t kind_ = 0;
};

}  // namespace

// A fresh writer per call, so feeds do not depend on earlier calls.
std::string generate_feed(std::uint64_t seed) { return FeedWriter(seed).document(); }

}  // namespace korvi::test
