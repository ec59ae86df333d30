#pragma once
// A timeline as its definition gives it: the tags of each frame and the frame
// labels. The root movie and every DefineSprite have one; clips share it.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "swf/movie_types.h"

namespace engine {

struct TimelineFrame {
  std::vector<TagRef> tags;             // offsets into `bytes`
  std::span<const std::uint8_t> bytes;  // what the tag offsets count from
  std::span<const std::uint8_t> Contents(const TagRef& tag) const { return bytes.subspan(tag.offset, tag.length); }
};

class TimelineDef {
 public:
  // `frameCount` as the header gives it; 0 counts as 1.
  explicit TimelineDef(int frameCount) : frameCount_(frameCount < 1 ? 1 : frameCount) {}
  // A complete timeline of no frames at all (what an unloaded clip plays).
  static TimelineDef Empty() {
    TimelineDef t(1);
    t.frameCount_ = 0;
    t.complete_ = true;
    return t;
  }

  // Appends the next frame; its FrameLabel tags (named anchors too) become labels.
  void AddFrame(const FrameIndex& index, std::span<const std::uint8_t> bytes);
  // Frames past those added (up to the frame count) play as empty frames.
  void SetComplete() { complete_ = true; }
  // The file broke off before its end: frames past those added never come,
  // and the playhead waits on the last one as it does for a download.
  void SetBrokenOff() { brokenOff_ = true; }
  // Whether the timeline goes back to its first frame after its last one.
  bool Loops() const { return loops_; }
  void SetLoops(bool on) { loops_ = on; }

  int FrameCount() const { return frameCount_; }
  // Frames that can be entered now.
  int FramesLoaded() const;
  // The frame's tags; an empty frame for frames past the loaded ones.
  const TimelineFrame& Frame(int index) const;
  // The first frame carrying `label`, compared without regard to case (as scripts do).
  std::optional<int> FindLabel(std::string_view label) const;
  // The label of `frame` (its first), if any.
  std::optional<std::string> LabelOf(int frame) const;

 private:
  int frameCount_;
  bool complete_ = false;
  bool brokenOff_ = false;
  bool loops_ = true;
  std::vector<TimelineFrame> frames_;
  std::unordered_map<std::string, int> labels_;  // lower-case label -> first frame
  std::vector<std::pair<int, std::string>> frameLabels_;
};

}  // namespace engine
