#include "tenant/feed_entries.hpp"

#include "base/text.hpp"
#include "xml/events.hpp"

namespace korvi {
namespace {

// A properties element inside an open entry, as far as it has been read.
struct PropertiesSlot {
  FeedEntry texts;
  std::vector<bool> seen;
  bool has_required = false;
};

// Gathers the entries of a feed from the reader's events. An entry's properties are the first
// properties element that starts inside it (with the required child, where the shape asks for
// one), so every properties element that starts while an entry is open gets a slot, numbered in
// the order they start; an entry then takes the first counting slot at or after the number it
// saw at its start. Slots live until the outermost open entry ends.
class FeedEntryReader : public XmlEventHandler {
 public:
  FeedEntryReader(const FeedShape& shape, const std::function<void(std::size_t, FeedEntry&)>& take)
      : shape_(shape), take_(take) {}

  void start_element(const XmlName& name, const XmlAttributes&) override {
    finish_capture();
    ++depth_;
    const std::string_view local_name = name.local_name();
    const std::optional<PropertyChild> child = property_child(local_name);
    if (local_name == "entry") open_entry();
    if (local_name == "properties" && wants_properties_slot()) open_properties();
    const bool element =
        shape_.element_name && local_name == *shape_.element_name && wants_element_slot();
    if (element) element_texts_.emplace_back();
    if (!child && !element) return;
    capture_targets_[0] = child ? &slots_[child->slot].texts.properties[child->index] : nullptr;
    capture_targets_[1] = element ? &element_texts_.back() : nullptr;
    capturing_ = true;
  }

  void end_element() override {
    finish_capture();
    if (!open_properties_.empty() && open_properties_.back().depth == depth_) close_properties();
    if (!open_entries_.empty() && open_entries_.back().depth == depth_) close_entry();
    --depth_;
  }

  void characters(std::string_view text) override { capture_.append(text); }
  void comment(std::string_view) override { finish_capture(); }
  void processing_instruction(std::string_view, std::string_view) override { finish_capture(); }
  [[nodiscard]] bool wants_characters() const override { return capturing_; }

 private:
  struct OpenEntry {
    std::size_t depth;
    std::size_t ordinal;
    // The numbers of the first properties slot and the first element text it may take.
    std::size_t first_properties;
    std::size_t first_element;
  };
  struct OpenProperties {
    std::size_t depth;
    std::size_t slot;
  };
  struct PropertyChild {
    std::size_t slot;
    std::size_t index;
  };

  void open_entry() {
    open_entries_.push_back({depth_, entry_count_++, slots_.size(), element_texts_.size()});
  }

  // Without a required child, only the first properties element after the newest entry's start
  // can be taken, by that entry and every open one without properties yet.
  [[nodiscard]] bool wants_properties_slot() const {
    if (open_entries_.empty()) return false;
    return shape_.required_property || open_entries_.back().first_properties == slots_.size();
  }

  [[nodiscard]] bool wants_element_slot() const {
    return !open_entries_.empty() && open_entries_.back().first_element == element_texts_.size();
  }

  void open_properties() {
    PropertiesSlot slot;
    slot.texts.properties.resize(shape_.property_names.size());
    slot.seen.resize(shape_.property_names.size());
    slots_.push_back(std::move(slot));
    skip_.push_back(skip_.size());
    open_properties_.push_back({depth_, slots_.size() - 1});
  }

  // The value that a starting element named `local_name` gives, when it is a child of the
  // innermost open properties element and the first of its name there.
  [[nodiscard]] std::optional<PropertyChild> property_child(std::string_view local_name) {
    if (open_properties_.empty() || open_properties_.back().depth + 1 != depth_) return {};
    const std::size_t slot_number = open_properties_.back().slot;
    PropertiesSlot& slot = slots_[slot_number];
    for (std::size_t index = 0; index < shape_.property_names.size(); ++index) {
      if (slot.seen[index] || shape_.property_names[index] != local_name) continue;
      slot.seen[index] = true;
      if (shape_.required_property == index) slot.has_required = true;
      return PropertyChild{slot_number, index};
    }
    return {};
  }

  // A properties element without the required child is skipped by every entry that looks for
  // one at or before it.
  void close_properties() {
    const std::size_t slot = open_properties_.back().slot;
    open_properties_.pop_back();
    if (shape_.required_property && !slots_[slot].has_required) skip_[slot] = slot + 1;
  }

  // The first slot at or after `slot` that is not skipped; the slot count when there is none.
  [[nodiscard]] std::size_t first_counting_slot(std::size_t slot) {
    const std::size_t end = skip_.size();
    while (slot < end && skip_[slot] != slot) {
      const std::size_t next = skip_[slot];
      if (next < end) skip_[slot] = skip_[next];
      slot = skip_[slot];
    }
    return slot;
  }

  void close_entry() {
    const OpenEntry entry = open_entries_.back();
    open_entries_.pop_back();
    const std::size_t slot = first_counting_slot(entry.first_properties);
    if (slot < slots_.size()) hand_out(entry, slots_[slot].texts);
    if (open_entries_.empty()) {
      slots_.clear();
      skip_.clear();
      element_texts_.clear();
    }
  }

  // The outermost entry is the last to look at its texts, so it takes them; a nested one gets a
  // copy, as the entries around it may take the same slot.
  void hand_out(const OpenEntry& entry, FeedEntry& texts) {
    const bool last_reader = open_entries_.empty();
    FeedEntry handed = last_reader ? std::move(texts) : texts;
    if (entry.first_element < element_texts_.size()) {
      std::string& element = element_texts_[entry.first_element];
      handed.element = last_reader ? std::move(element) : element;
    }
    take_(entry.ordinal, handed);
  }

  // Ends the text that the element started last begins with, at the first markup inside it or
  // its end.
  void finish_capture() {
    if (!capturing_) return;
    capturing_ = false;
    const std::string_view text = trim_white_space(capture_);
    for (std::string* target : capture_targets_) {
      if (target) target->assign(text);
    }
    capture_.clear();
  }

  const FeedShape& shape_;
  const std::function<void(std::size_t, FeedEntry&)>& take_;
  std::size_t depth_ = 0;
  std::size_t entry_count_ = 0;
  std::vector<OpenEntry> open_entries_;
  std::vector<OpenProperties> open_properties_;
  std::vector<PropertiesSlot> slots_;
  // For each slot, itself while it may count, else a later slot to look at instead.
  std::vector<std::size_t> skip_;
  std::vector<std::string> element_texts_;
  std::string capture_;
  std::string* capture_targets_[2] = {nullptr, nullptr};
  bool capturing_ = false;
};

}  // namespace

void read_feed_entries(std::string text, const FeedShape& shape,
                       const std::function<void(std::size_t, FeedEntry&)>& take) {
  FeedEntryReader reader(shape, take);
  read_taken_xml_text_events(std::move(text), reader);
}

std::optional<std::string> non_empty(std::string&& text) {
  if (text.empty()) return std::nullopt;
  return std::move(text);
}

}  // namespace korvi
