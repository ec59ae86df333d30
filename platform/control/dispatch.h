#pragma once
// The control contract: the movie control is reached only through Invoke with
// dispatch ids. Any component offering these operations may stand behind it.
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "platform/types.h"

// Empty, 32-bit integer, boolean, double or wide string.
using Variant = std::variant<std::monostate, std::int32_t, bool, double, WString>;

// Reads a variant as an integer the way the control's callers expect:
// booleans give 0/1, doubles are truncated, texts are parsed ("12" -> 12), empty is 0.
std::int32_t VariantToInt(const Variant& v);
double VariantToDouble(const Variant& v);
bool VariantToBool(const Variant& v);
WString VariantToText(const Variant& v);

enum class InvokeKind { Get, Put, Method };

namespace dispid {
constexpr std::int32_t ReadyState = -525;
constexpr std::int32_t Movie = 102;
constexpr std::int32_t FrameNum = 107;
constexpr std::int32_t Play = 112;
constexpr std::int32_t Stop = 113;
constexpr std::int32_t Rewind = 116;
constexpr std::int32_t ScaleMode = 120;
constexpr std::int32_t TotalFrames = 124;
constexpr std::int32_t Playing = 125;
constexpr std::int32_t Menu = 135;
constexpr std::int32_t Quality2 = 141;
constexpr std::int32_t TSetProperty = 153;
constexpr std::int32_t TSetPropertyNum = 157;
// Events the control fires to its container.
constexpr std::int32_t FSCommand = 150;  // (command, args): a movie's fscommand
}  // namespace dispid

// An event a control fires to its container: the event's dispatch id and its arguments.
struct ControlEvent {
  std::int32_t dispatchId = 0;
  std::vector<Variant> args;
};

// Pixels a control draws into: premultiplied 32-bit ARGB, native-endian
// 0xAARRGGBB words (cairo's ARGB32 and SDL's ARGB8888 layout), rows `stride`
// bytes apart. The surface does not own its pixels.
struct PixelSurface {
  std::uint8_t* data = nullptr;
  int width = 0, height = 0;  // px
  int stride = 0;             // bytes from one row to the next
};

// The stylus (or mouse) over the control's window, in window pixels.
struct PointerInput {
  enum class Kind { Down, Up, Move, Leave };
  Kind kind = Kind::Move;
  int x = 0, y = 0;
};

// A key over the control: `virtualKey` is the platform's key code (VK_*);
// `character` is the text it types (0 for none).
struct KeyInput {
  bool down = true;
  std::uint32_t virtualKey = 0;
  char32_t character = 0;
};

class DispatchControl {
 public:
  virtual ~DispatchControl() = default;
  // Get: args empty, returns the value. Put: args holds the one new value,
  // returns empty. Method: args are the method's arguments in order.
  // Unknown ids and malformed arguments return empty and change nothing.
  virtual Variant Invoke(std::int32_t dispatchId, InvokeKind kind, std::span<const Variant> args) = 0;

  // What a control that draws, hears input and sounds gets from its window.
  // The defaults do nothing, so a control that only answers Invoke needs none.

  // Draws the control into `target`, whose (0, 0) is the top-left corner of the
  // control's window and whose size is the window's client size. Only pixels
  // inside `clip` (window coordinates) need to be drawn; others must be kept.
  virtual void Paint(const PixelSurface& /*target*/, const Rect& /*clip*/) {}
  virtual void Pointer(const PointerInput& /*input*/) {}
  virtual void Key(const KeyInput& /*input*/) {}
  // The control's window now has this client size in px.
  virtual void Resize(int /*width*/, int /*height*/) {}
  // The frame timer asked for through ControlSite::SetFrameInterval fired;
  // `nowMs` is the site's clock.
  virtual void Tick(std::uint64_t /*nowMs*/) {}
  // Writes the control's sound for the next interleaved.size() / 2 stereo
  // frames at 44.1 kHz, signed 16-bit, left then right. Silence by default.
  virtual void MixAudio(std::span<std::int16_t> interleaved) {
    for (auto& s : interleaved) s = 0;
  }
};

// What the device offers a control it hosts: time, file access, a frame timer,
// repainting and the host's services.
class ControlSite {
 public:
  virtual ~ControlSite() = default;
  virtual std::uint64_t NowMs() const = 0;
  // Host file name of a device path ("\Movies\a.swf") or a host path ("/tmp/a.swf").
  virtual std::string HostPath(const WString& path) const = 0;
  // Asks for a Tick every `intervalMs` ms of the site's clock; 0 stops them.
  virtual void SetFrameInterval(std::uint32_t /*intervalMs*/) {}
  // The control's picture changed inside `rect` (window coordinates).
  virtual void Invalidate(const Rect& /*rect*/) {}
  // Fires an event to the container. It arrives after the control's current call
  // returns, so the container may call the control again from its handler.
  virtual void FireEvent(ControlEvent /*event*/) {}
  // A movie asks the desktop to open an http, https or mailto URL.
  virtual void OpenUrl(const std::string& /*url*/) {}
};

// Creates a control for a site; returns null when the control cannot be made.
using ControlFactory = std::function<std::unique_ptr<DispatchControl>(ControlSite&)>;

// The class id under which the movie control registers.
inline constexpr char16_t kFlashClassId[] = u"{D27CDB6E-AE6D-11CF-96B8-444553540000}";
