/*
 * Builds a timeline's frame list and two label tables as frames are appended, then answers lookups
 * by frame and by label. FindLabel uses a lower-cased map that holds each name's first frame.
 * LabelOf scans a list that holds only each frame's first label, in its original case.
 */
#include "engine/library/timeline_def.h"

#include <algorithm>
#include <cctype>

#include "swf/tag_codes.h"
#include "swf/timeline_tags.h"

namespace engine {
namespace {

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

const TimelineFrame kEmptyFrame;

}  // namespace

void TimelineDef::AddFrame(const FrameIndex& index, std::span<const std::uint8_t> bytes) {
  // The new frame's number is the count before the push, so the first frame added is frame 0.
  const int number = static_cast<int>(frames_.size());
  TimelineFrame frame{index.tags, bytes};
  bool first = true;
  for (const TagRef& tag : frame.tags) {
    if (tag.code != swf::tag::FrameLabel) continue;
    const swf::FrameLabelTag label = swf::ReadFrameLabel(frame.Contents(tag));
    labels_.try_emplace(Lower(label.name), number);
    if (first) frameLabels_.emplace_back(number, label.name);
    first = false;
  }
  frames_.push_back(std::move(frame));
  // Frames past the header's count play too.
  frameCount_ = std::max(frameCount_, static_cast<int>(frames_.size()));
}

int TimelineDef::FramesLoaded() const {
  // A complete timeline counts every frame its header gives, and the ones never added play empty:
  // with 10 in the header and 4 added, the result is 10, or 4 once the timeline is broken off.
  if (complete_ && !brokenOff_) return frameCount_;
  return std::min(static_cast<int>(frames_.size()), frameCount_);
}

const TimelineFrame& TimelineDef::Frame(int index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= frames_.size()) return kEmptyFrame;
  return frames_[static_cast<std::size_t>(index)];
}

std::optional<int> TimelineDef::FindLabel(std::string_view label) const {
  auto it = labels_.find(Lower(label));
  if (it == labels_.end()) return std::nullopt;
  return it->second;
}

std::optional<std::string> TimelineDef::LabelOf(int frame) const {
  for (const auto& [f, name] : frameLabels_) {
    if (f == frame) return name;
  }
  return std::nullopt;
}

}  // namespace engine
