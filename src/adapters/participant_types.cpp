#include "adapters/participant_types.hpp"

#include <utility>

namespace korvi {

ParticipantTable ParticipantTypes::table() const {
  ParticipantTable table;
  for (const Participant& participant : participants_) {
    if (participant.type) table.insert_or_assign(participant.id, *participant.type);
  }
  return table;
}

void ParticipantTypes::start_participant(const XmlAttributes& attributes) {
  const std::optional<std::string_view> id = attributes.find("id");
  if (!id) return;
  const std::optional<std::string_view> type = attributes.find("type", kFlowExtensionNamespace);
  participants_.push_back(
      {std::string(*id), type ? std::optional<std::string>(*type) : std::nullopt});
  if (type) return;
  searching_.push_back(participants_.size() - 1);
  push().searching_participant = participants_.size() - 1;
}

void ParticipantTypes::start_candidate_key() {
  push().candidate_key = true;
  texts_.emplace_back();
}

// The element that follows an ended deciding key as its next sibling: a `value` gives the type,
// anything else gives none.
void ParticipantTypes::take_sibling(const XmlName& name) {
  const std::size_t group = awaited_->group;
  awaited_.reset();
  if (name.local_name() == "value") {
    push().value_of = group;
    texts_.emplace_back();
  } else {
    resolve(group, std::nullopt);
  }
}

void ParticipantTypes::end_frame() {
  const Frame frame = open_.back();
  open_.pop_back();
  if (frame.value_of) resolve(*frame.value_of, texts_.back().value());
  if (frame.has_text()) texts_.pop_back();
  if (frame.key_of) awaited_ = AwaitedSibling{*frame.key_of, depth_};
  if (frame.searching_participant && !searching_.empty() &&
      searching_.back() == *frame.searching_participant) {
    searching_.pop_back();
  }
}

// The parent of a deciding key has ended before any sibling element followed the key.
void ParticipantTypes::expire_awaited_sibling() {
  resolve(awaited_->group, std::nullopt);
  awaited_.reset();
}

ParticipantTypes::Frame& ParticipantTypes::push() {
  Frame& frame = open_.emplace_back();
  frame.depth = depth_;
  return frame;
}

// The first child of the innermost open element, which gathers text, is known: markup follows,
// or it ends. A candidate key whose first child is the text "ifl:type" decides every participant
// still looking.
void ParticipantTypes::close_gathered_text() {
  FirstChildText& text = texts_.back();
  text.close();
  Frame& top = open_.back();
  if (!top.candidate_key || text.value() != "ifl:type" || searching_.empty()) return;
  top.key_of = groups_.size();
  groups_.push_back(std::move(searching_));
  searching_.clear();
}

void ParticipantTypes::resolve(std::size_t group, std::optional<std::string_view> type) {
  for (const std::size_t participant : groups_[group]) {
    participants_[participant].type = type ? std::optional<std::string>(*type) : std::nullopt;
  }
}

}  // namespace korvi
