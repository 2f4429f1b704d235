// adapters/: a flow's archive, its download and lookup, and the adapters read from it.

#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "adapters/first_child_text.hpp"
#include "adapters/flow_namespaces.hpp"
#include "xml/events.hpp"

namespace korvi {

// Participant id to participant type.
using ParticipantTable = std::unordered_map<std::string, std::string>;

// Gathers the types of a flow document's participants from the reader's events, in one pass.
// A participant is a BPMN participant element with an id. Its type is its flow-extension `type`
// attribute; else the first key element inside it whose first child is the text "ifl:type" is
// looked at: when its next sibling element is a `value`, the type is that element's first-child
// text. A participant without a type is left out.
class ParticipantTypes final : public XmlEventHandler {
 public:
  void start_element(const XmlName& name, const XmlAttributes& attributes) override {
    close_text();
    ++depth_;
    if (awaited_ && depth_ == awaited_->depth) take_sibling(name);
    if (name.is(kBpmnNamespace, "participant")) {
      start_participant(attributes);
    } else if (!searching_.empty() && name.local_name() == "key") {
      start_candidate_key();
    }
  }
  void end_element() override {
    close_text();
    if (!open_.empty() && open_.back().depth == depth_) end_frame();
    --depth_;
    if (awaited_ && depth_ + 1 < awaited_->depth) expire_awaited_sibling();
  }
  void characters(std::string_view text) override {
    if (gathers_text()) texts_.back().add(text);
  }
  void comment(std::string_view) override { close_text(); }
  void processing_instruction(std::string_view, std::string_view) override { close_text(); }
  [[nodiscard]] bool wants_characters() const override { return gathers_text(); }

  // The participants read so far; of several with one id, the last in document order counts.
  [[nodiscard]] ParticipantTable table() const;

 private:
  struct Participant {
    std::string id;
    std::optional<std::string> type;
  };
  // Participants whose type one key element decides: what its next sibling tells.
  using Group = std::vector<std::size_t>;
  // An open element that matters to the participants, at `depth` open elements; the others
  // are only counted. The texts of candidate keys and of values stand on a stack of their own.
  struct Frame {
    std::size_t depth = 0;
    // This element is this participant, looking for its key.
    std::optional<std::size_t> searching_participant;
    // This key element decides this group.
    std::optional<std::size_t> key_of;
    // This value element, the next sibling of a deciding key, gives this group its type.
    std::optional<std::size_t> value_of;
    // A key element met while participants look for theirs.
    bool candidate_key = false;

    [[nodiscard]] bool has_text() const { return candidate_key || value_of; }
  };
  // A group whose key has ended: the next element at this depth is its key's sibling.
  struct AwaitedSibling {
    std::size_t group = 0;
    std::size_t depth = 0;
  };

  void start_participant(const XmlAttributes& attributes);
  void start_candidate_key();
  void take_sibling(const XmlName& name);
  void end_frame();
  void expire_awaited_sibling();
  [[nodiscard]] Frame& push();
  // A candidate key or a value whose first child is still unknown.
  [[nodiscard]] bool gathers_text() const {
    return !open_.empty() && open_.back().depth == depth_ && open_.back().has_text() &&
           !texts_.back().is_closed();
  }
  void close_text() {
    if (gathers_text()) close_gathered_text();
  }
  void close_gathered_text();
  void resolve(std::size_t group, std::optional<std::string_view> type);

  std::vector<Participant> participants_;
  // Open participants that have met no deciding key yet, outermost first.
  std::vector<std::size_t> searching_;
  std::vector<Group> groups_;
  std::optional<AwaitedSibling> awaited_;
  // The number of open elements.
  std::size_t depth_ = 0;
  std::vector<Frame> open_;
  // One per open frame that has a text, innermost last.
  std::vector<FirstChildText> texts_;
};

}  // namespace korvi
