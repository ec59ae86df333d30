#pragma once
// The device screen on a display: repaints what changed since the last look
// (messages handled, areas a control invalidated, a turned screen), presents
// it, waits for the user's input and hands it to ScreenInput, recognizes the
// stylus held still as a tap-and-hold, keeps the audio output fed and the
// screen saver off while the backlight is held.
#include <cstdint>
#include <deque>
#include <functional>
#include <string>

#include "platform/device.h"
#include "platform/display/display_backend.h"
#include "platform/display/screen_input.h"
#include "platform/paint/screen_painter.h"

namespace platform::display {

class LiveScreen {
 public:
  LiveScreen(Device& device, DisplayBackend& backend);
  ~LiveScreen();
  LiveScreen(const LiveScreen&) = delete;
  LiveScreen& operator=(const LiveScreen&) = delete;

  // The window's close button; a file dropped on the window.
  std::function<void()> onClose;
  std::function<void(const std::string& path)> onDrop;

  // Starts the sound output; false when the backend has none.
  bool StartAudio();
  // Repaints what changed and presents it.
  void Refresh();
  // Handles input until the device clock reaches wakeMs or some input arrived.
  void Wait(std::uint64_t wakeMs);
  // Writes the screen as it is now to a PNG file.
  bool Snapshot(const std::string& path);

 private:
  void Handle(const Event& e);
  bool RecognizeTapAndHold();
  void FeedAudio();

  Device& device_;
  DisplayBackend& backend_;
  paint::ScreenPainter painter_;
  paint::Surface surface_;
  ScreenInput input_;
  std::uint64_t paintedActivity_ = ~std::uint64_t{0};
  bool audio_ = false;
  bool inhibited_ = false;
  std::deque<Event> pending_;
  // The stylus: where and when it went down, whether it moved away since.
  bool stylusDown_ = false, stylusMoved_ = false;
  Point stylusAt_;
  std::uint64_t stylusDownMs_ = 0;
};

}  // namespace platform::display
