#pragma once
// The movie's timeline on the device clock. It advances lazily: each call
// passes the current time and the timeline catches up frame by frame, running
// the timeline actions of every frame it enters. A long gap cannot spin: once
// many frames are due, a repeating cycle of frames is found and skipped whole.
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/frame_script.h"

class Timeline {
 public:
  // Frames a second used for a movie whose header says 0.
  static constexpr std::uint16_t kDefaultRate88 = 12 << 8;

  Timeline() = default;
  // A movie of `frameCount` frames (0 counts as 1) at `rate88` frames a second
  // in 8.8 fixed point (0 plays at 12).
  Timeline(std::uint16_t frameCount, std::uint16_t rate88);

  // Appends the scripts of the next loaded frames (in order).
  void AddFrames(std::vector<FrameScript> scripts);
  // The whole movie is in; frames the file never closed play as empty frames.
  void SetComplete() { complete_ = true; }
  // Frames that can be shown now.
  std::size_t FramesAvailable() const;

  // Shows the first frame at `nowMs`, running its actions. Needs a frame available.
  void Start(std::uint64_t nowMs);
  bool Started() const { return started_; }
  // Catches up with the clock.
  void Advance(std::uint64_t nowMs);

  // Control from outside. Goto clamps to [0, last available frame] and runs the
  // entered frame's actions; Rewind is a goto to the first frame. Neither
  // changes the playing state themselves.
  void Play(std::uint64_t nowMs);
  void Stop() { playing_ = false; }
  void GotoFrame(std::int64_t frame, std::uint64_t nowMs);
  void Rewind(std::uint64_t nowMs) { GotoFrame(0, nowMs); }

  int CurrentFrame() const { return current_; }
  bool Playing() const { return playing_; }
  int FrameCount() const { return frameCount_; }

 private:
  int LastReachable() const;
  int ClampTarget(std::int64_t frame) const;
  // Runs the actions of frame `f`; returns the frame they send the playhead to.
  int RunActions(int f);
  void EnterFrame(int f);
  void StepForward();
  void RestartClock(std::uint64_t nowMs);

  int frameCount_ = 1;
  std::uint16_t rate88_ = kDefaultRate88;
  std::vector<FrameScript> scripts_;
  std::unordered_map<std::string, int> labels_;  // first frame of each label
  bool complete_ = false;
  bool started_ = false;
  bool playing_ = true;
  int current_ = 0;
  std::uint64_t baseMs_ = 0;  // when frame ticks were last counted from
  std::uint64_t ticks_ = 0;   // ticks consumed since baseMs_
};
