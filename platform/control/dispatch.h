#pragma once
// The control contract: the movie control is reached only through Invoke with
// dispatch ids. Any component offering these operations may stand behind it.
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <variant>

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
}  // namespace dispid

class DispatchControl {
 public:
  virtual ~DispatchControl() = default;
  // Get: args empty, returns the value. Put: args holds the one new value,
  // returns empty. Method: args are the method's arguments in order.
  // Unknown ids and malformed arguments return empty and change nothing.
  virtual Variant Invoke(std::int32_t dispatchId, InvokeKind kind, std::span<const Variant> args) = 0;
};

// What the device offers a control it hosts: time and file access.
class ControlSite {
 public:
  virtual ~ControlSite() = default;
  virtual std::uint64_t NowMs() const = 0;
  // Host file name of a device path ("\Movies\a.swf") or a host path ("/tmp/a.swf").
  virtual std::string HostPath(const WString& path) const = 0;
};

// Creates a control for a site; returns null when the control cannot be made.
using ControlFactory = std::function<std::unique_ptr<DispatchControl>(ControlSite&)>;

// The class id under which the movie control registers.
inline constexpr char16_t kFlashClassId[] = u"{D27CDB6E-AE6D-11CF-96B8-444553540000}";
