#include "engine/timeline.h"

#include <algorithm>

namespace {

// Chained gotos (a frame whose actions jump to a frame whose actions jump...)
// followed within one entry.
constexpr int kMaxChainedJumps = 16;
// Due frames stepped one by one before looking for a cycle to skip.
constexpr std::uint64_t kDirectSteps = 1024;
// A gap longer than this (about 35 years) counts as this long.
constexpr std::uint64_t kMaxElapsedMs = 1ull << 40;

}  // namespace

Timeline::Timeline(std::uint16_t frameCount, std::uint16_t rate88)
    : frameCount_(std::max<int>(1, frameCount)), rate88_(rate88 == 0 ? kDefaultRate88 : rate88) {}

void Timeline::AddFrames(std::vector<FrameScript> scripts) {
  for (auto& script : scripts) {
    const int index = static_cast<int>(scripts_.size());
    if (script.label) labels_.try_emplace(*script.label, index);
    scripts_.push_back(std::move(script));
  }
}

std::size_t Timeline::FramesAvailable() const {
  if (complete_) return static_cast<std::size_t>(frameCount_);
  return std::min(scripts_.size(), static_cast<std::size_t>(frameCount_));
}

int Timeline::LastReachable() const { return std::max<int>(0, static_cast<int>(FramesAvailable()) - 1); }

int Timeline::ClampTarget(std::int64_t frame) const {
  return static_cast<int>(std::clamp<std::int64_t>(frame, 0, LastReachable()));
}

void Timeline::RestartClock(std::uint64_t nowMs) {
  baseMs_ = nowMs;
  ticks_ = 0;
}

int Timeline::RunActions(int f) {
  if (f < 0 || static_cast<std::size_t>(f) >= scripts_.size()) return f;
  int target = f;
  using Kind = TimelineAction::Kind;
  for (const TimelineAction& a : scripts_[f].actions) {
    switch (a.kind) {
      case Kind::Stop:
        playing_ = false;
        break;
      case Kind::Play:
        playing_ = true;
        break;
      case Kind::NextFrame:
        target = ClampTarget(static_cast<std::int64_t>(target) + 1);
        playing_ = false;
        break;
      case Kind::PrevFrame:
        target = ClampTarget(static_cast<std::int64_t>(target) - 1);
        playing_ = false;
        break;
      case Kind::GotoFrame:
        target = ClampTarget(a.frame);
        break;
      case Kind::GotoLabel:
        if (auto it = labels_.find(a.label); it != labels_.end()) target = ClampTarget(it->second);
        break;
    }
  }
  return target;
}

void Timeline::EnterFrame(int f) {
  current_ = f;
  for (int hop = 0; hop < kMaxChainedJumps; ++hop) {
    const int target = RunActions(current_);
    if (target == current_) break;
    current_ = target;
  }
}

void Timeline::StepForward() {
  int next = current_ + 1;
  if (next >= frameCount_) next = 0;
  if (static_cast<std::size_t>(next) >= FramesAvailable()) return;  // wait for the download
  EnterFrame(next);
}

void Timeline::Start(std::uint64_t nowMs) {
  if (started_ || FramesAvailable() == 0) return;
  started_ = true;
  RestartClock(nowMs);
  EnterFrame(0);
}

void Timeline::Advance(std::uint64_t nowMs) {
  if (!started_ || !playing_ || nowMs <= baseMs_) return;
  const std::uint64_t elapsed = std::min(nowMs - baseMs_, kMaxElapsedMs);
  const std::uint64_t total = elapsed * rate88_ / 256000;
  if (total <= ticks_) return;
  std::uint64_t due = total - ticks_;
  ticks_ = total;

  // While playing, what a tick does depends only on the current frame, so the
  // frames repeat with some period; after kDirectSteps, find it and skip whole periods.
  std::vector<std::uint64_t> seenAt;
  constexpr std::uint64_t kUnseen = ~0ull;
  bool skipped = false;
  for (std::uint64_t step = 0; due > 0 && playing_; ++step, --due) {
    if (!skipped && step >= kDirectSteps) {
      if (seenAt.empty()) seenAt.assign(static_cast<std::size_t>(frameCount_), kUnseen);
      std::uint64_t& seen = seenAt[static_cast<std::size_t>(current_)];
      if (seen != kUnseen) {
        due %= step - seen;
        skipped = true;
        if (due == 0) break;
      } else {
        seen = step;
      }
    }
    StepForward();
  }
}

void Timeline::Play(std::uint64_t nowMs) {
  if (!playing_) RestartClock(nowMs);
  playing_ = true;
}

void Timeline::GotoFrame(std::int64_t frame, std::uint64_t nowMs) {
  if (!started_) return;
  const int target = ClampTarget(frame);
  if (target == current_) return;
  EnterFrame(target);
  RestartClock(nowMs);
}
