#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <numeric>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace korvi {

// Reading the records of an OData Atom feed in one pass over the reader's events, without a
// document tree. Every element named "entry" is one record, nested ones included; its values are
// children of the first "properties" element inside it. Elements are matched by local name in any
// namespace; a value is the text of the element's first child node, trimmed of white space.

// What a reader of one kind of feed takes from each entry.
struct FeedShape {
  // The children of the properties element whose texts are read, in the order a row reads them.
  std::vector<std::string_view> property_names;
  // When set, only a properties element with a child named `property_names[index]` counts as
  // the entry's properties.
  std::optional<std::size_t> required_property;
  // When set, the text of the first element of this name anywhere inside the entry is read too.
  std::optional<std::string_view> element_name;
};

// The texts read from one entry. Each is empty when its element is missing, when the element's
// first child node is no text, or when that text is blank.
struct FeedEntry {
  // The text of the first child of the properties element named `property_names[index]`.
  std::vector<std::string> properties;
  // The text of the first element named `element_name` inside the entry.
  std::string element;
};

// Reads the feed `text` (UTF-8, whatever its declaration names), which it takes over so that a
// large reply is never held twice, and calls `take(ordinal, entry)`
// for every entry that has a properties element as the entry ends, so that a nested entry comes
// before the entry around it; `ordinal` counts the entries in the order they start. Throws Error
// with the reader's message and position when the text is not a well-formed namespace-aware
// document or holds a document type declaration.
void read_feed_entries(std::string text, const FeedShape& shape,
                       const std::function<void(std::size_t ordinal, FeedEntry& entry)>& take);

// The text itself, or none when it is empty.
[[nodiscard]] std::optional<std::string> non_empty(std::string&& text);

// Rows that arrive as their entries end, handed out in the order the entries start.
template <typename Row>
class RowsInStartOrder {
 public:
  void add(std::size_t ordinal, Row&& row) {
    in_order_ = in_order_ && (ordinals_.empty() || ordinals_.back() < ordinal);
    ordinals_.push_back(ordinal);
    rows_.push_back(std::move(row));
  }

  [[nodiscard]] std::vector<Row> take() && {
    if (in_order_) return std::move(rows_);
    std::vector<std::size_t> order(rows_.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::sort(order.begin(), order.end(), [&](std::size_t left, std::size_t right) {
      return ordinals_[left] < ordinals_[right];
    });
    std::vector<Row> sorted;
    sorted.reserve(rows_.size());
    for (const std::size_t index : order) sorted.push_back(std::move(rows_[index]));
    return sorted;
  }

 private:
  std::vector<Row> rows_;
  std::vector<std::size_t> ordinals_;
  bool in_order_ = true;
};

// The rows that `make_row` gives for the entries of the feed `text` that have a properties
// element, in document order; entries for which it gives nothing are passed over. Throws as
// read_feed_entries does.
template <typename MakeRow>
[[nodiscard]] auto collect_feed_rows(std::string text, const FeedShape& shape, MakeRow&& make_row) {
  using Row = typename std::invoke_result_t<MakeRow&, FeedEntry&>::value_type;
  RowsInStartOrder<Row> rows;
  read_feed_entries(std::move(text), shape, [&](std::size_t ordinal, FeedEntry& entry) {
    if (std::optional<Row> row = make_row(entry)) rows.add(ordinal, std::move(*row));
  });
  return std::move(rows).take();
}

}  // namespace korvi
