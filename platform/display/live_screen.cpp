#include "platform/display/live_screen.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace platform::display {

namespace {
constexpr std::uint64_t kTapAndHoldMs = 500;
constexpr int kTapAndHoldSlop = 5;         // px the stylus may wander and still be held
constexpr int kAudioAheadMs = 120;         // sound queued ahead of the speaker
constexpr std::size_t kAudioChunk = 1024;  // stereo frames mixed at a time
}  // namespace

LiveScreen::LiveScreen(Device& device, DisplayBackend& backend)
    : device_(device), backend_(backend), surface_(device.Screen().width, device.Screen().height), input_(device) {
  backend_.Resize(surface_.Width(), surface_.Height());
  device_.gestureRecognizer = [this](HWND, Point) { return RecognizeTapAndHold(); };
}

LiveScreen::~LiveScreen() { device_.gestureRecognizer = nullptr; }

bool LiveScreen::StartAudio() { return audio_ = backend_.OpenAudio(); }

void LiveScreen::Refresh() {
  const ScreenConfig& s = device_.Screen();
  std::vector<Rect> invalid = device_.TakeInvalid();
  const bool resized = s.width != surface_.Width() || s.height != surface_.Height();
  if (resized) {
    surface_ = paint::Surface(s.width, s.height);
    backend_.Resize(s.width, s.height);
  }
  const Rect whole{0, 0, s.width, s.height};
  // Handled messages may have changed anything on the screen; a control's own
  // invalidation covers only its area.
  if (resized || device_.Activity() != paintedActivity_) {
    invalid = {whole};
  }
  if (!invalid.empty()) {
    Rect clip = invalid.front();
    for (const Rect& r : invalid) {
      clip = {std::min(clip.left, r.left), std::min(clip.top, r.top), std::max(clip.right, r.right),
              std::max(clip.bottom, r.bottom)};
    }
    painter_.Paint(device_, surface_, clip);
    backend_.Present(surface_, std::span<const Rect>(&clip, 1));
  }
  paintedActivity_ = device_.Activity();
  // The backlight held keeps the desktop awake too.
  const bool hold = std::any_of(device_.PowerHeld().begin(), device_.PowerHeld().end(),
                                [](const PowerRequirement& r) { return r.device == u"BKL1:"; });
  if (hold != inhibited_) backend_.InhibitScreenSaver(inhibited_ = hold);
}

void LiveScreen::FeedAudio() {
  if (!audio_) return;
  std::vector<std::int16_t> chunk(kAudioChunk * 2);
  while (backend_.QueuedAudioMs() < kAudioAheadMs) {
    device_.MixAudio(chunk);
    backend_.QueueAudio(chunk);
  }
}

void LiveScreen::Handle(const Event& e) {
  if (const auto* s = std::get_if<StylusEvent>(&e)) {
    if (s->kind == StylusEvent::Kind::Down) {
      stylusDown_ = true;
      stylusMoved_ = false;
      stylusAt_ = {s->x, s->y};
      stylusDownMs_ = device_.GetClock().NowMs();
    } else if (s->kind == StylusEvent::Kind::Up) {
      stylusDown_ = false;
    } else if (std::abs(s->x - stylusAt_.x) > kTapAndHoldSlop || std::abs(s->y - stylusAt_.y) > kTapAndHoldSlop) {
      stylusMoved_ = true;
    }
    input_.Stylus(*s);
  } else if (const auto* k = std::get_if<KeyEvent>(&e)) {
    input_.Key(*k);
  } else if (const auto* t = std::get_if<TextEvent>(&e)) {
    input_.Text(*t);
  } else if (std::holds_alternative<CloseEvent>(e)) {
    if (onClose) onClose();
  } else if (const auto* d = std::get_if<DropEvent>(&e)) {
    if (onDrop) onDrop(d->path);
  }
}

bool LiveScreen::RecognizeTapAndHold() {
  // Watch the stylus that went down until it is held long enough, lifted or moved.
  while (stylusDown_ && !stylusMoved_) {
    const std::uint64_t now = device_.GetClock().NowMs();
    if (now >= stylusDownMs_ + kTapAndHoldMs) return true;
    for (Event& e : backend_.PumpEvents(static_cast<int>(stylusDownMs_ + kTapAndHoldMs - now))) {
      if (const auto* s = std::get_if<StylusEvent>(&e)) {
        if (s->kind == StylusEvent::Kind::Up) stylusDown_ = false;
        if (std::abs(s->x - stylusAt_.x) > kTapAndHoldSlop || std::abs(s->y - stylusAt_.y) > kTapAndHoldSlop) {
          stylusMoved_ = true;
        }
      }
      pending_.push_back(std::move(e));  // handled after the gesture, in order
    }
  }
  return false;
}

void LiveScreen::Wait(std::uint64_t wakeMs) {
  Refresh();
  FeedAudio();
  if (!pending_.empty()) {
    const Event e = pending_.front();
    pending_.pop_front();
    Handle(e);
    return;
  }
  const std::uint64_t now = device_.GetClock().NowMs();
  const int timeout = static_cast<int>(std::min<std::uint64_t>(wakeMs > now ? wakeMs - now : 0, 1000));
  for (const Event& e : backend_.PumpEvents(audio_ ? std::min(timeout, kAudioAheadMs / 2) : timeout)) Handle(e);
}

bool LiveScreen::Snapshot(const std::string& path) {
  paintedActivity_ = ~std::uint64_t{0};
  Refresh();
  return surface_.WritePng(path);
}

}  // namespace platform::display
