#pragma once
// The part of a frame the timeline needs: its label and the timeline actions
// of its DoAction tags (stop, play, next/previous frame, goto frame or label).
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "swf/movie_types.h"

struct TimelineAction {
  enum class Kind { Stop, Play, NextFrame, PrevFrame, GotoFrame, GotoLabel };
  Kind kind = Kind::Stop;
  std::uint16_t frame = 0;  // GotoFrame: 0-based frame index
  std::string label;        // GotoLabel
  bool operator==(const TimelineAction&) const = default;
};

struct FrameScript {
  std::optional<std::string> label;
  std::vector<TimelineAction> actions;
};

// At most this many timeline actions are kept for a frame; real frames hold a
// handful, and the cap bounds both the index and the work of entering a frame.
inline constexpr std::size_t kMaxFrameActions = 32;

// The timeline actions of one DoAction body, in order, up to `max` of them.
// Records with a code of 0x80 or more carry a 16-bit length and are skipped by
// it when not ours; the list ends at action 0 or at the first record that does
// not fit.
std::vector<TimelineAction> ParseTimelineActions(std::span<const std::uint8_t> doAction,
                                                 std::size_t max = kMaxFrameActions);

// Scripts of frames [from, result.frames.size()).
std::vector<FrameScript> BuildFrameScripts(const LoadResult& result, std::size_t from = 0);
