#pragma once
// What shows the device screen somewhere and brings the user's input back:
// present a picture with its dirty rectangles, pump events, play sound. A
// backend only translates; what a tap or a key means is decided by
// ScreenInput, never here.
#include <cstdint>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "platform/paint/surface.h"
#include "platform/types.h"

namespace platform::display {

// The stylus (the left mouse button), in device screen pixels.
struct StylusEvent {
  enum class Kind { Down, Move, Up };
  Kind kind = Kind::Move;
  int x = 0, y = 0;
};
// A host key as the platform's key code (VK_*).
struct KeyEvent {
  bool down = true;
  UINT vk = 0;
};
// Text typed on the keyboard.
struct TextEvent {
  std::u16string text;
};
// The window's close button.
struct CloseEvent {};
// A file dropped on the window (a host path).
struct DropEvent {
  std::string path;
};
using Event = std::variant<StylusEvent, KeyEvent, TextEvent, CloseEvent, DropEvent>;

class DisplayBackend {
 public:
  virtual ~DisplayBackend() = default;
  // The device screen now has this size (orientation, start-up).
  virtual void Resize(int width, int height) = 0;
  // Shows the surface; only the dirty rectangles changed since the last call.
  virtual void Present(const paint::Surface& surface, std::span<const Rect> dirty) = 0;
  // Events that arrived, waiting at most timeoutMs for the first one.
  virtual std::vector<Event> PumpEvents(int timeoutMs) = 0;
  // Starts the audio output (44.1 kHz, stereo, signed 16-bit); false when there is none.
  virtual bool OpenAudio() = 0;
  // Sound queued on the main thread and not yet played, in ms.
  virtual int QueuedAudioMs() const = 0;
  // Queues interleaved samples (left, right) to play after what is queued.
  virtual void QueueAudio(std::span<const std::int16_t> interleaved) = 0;
  // Keeps the desktop's screen saver off while set.
  virtual void InhibitScreenSaver(bool inhibit) = 0;
};

}  // namespace platform::display
