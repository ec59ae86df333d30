#pragma once
// Basic value types shared by the device, the framework and the player.
#include <cstdint>
#include <string>

// The player's wide strings are 16-bit; convert to UTF-8 only at host boundaries.
using WString = std::u16string;

using HWND = std::uint32_t;    // window handle; 0 is "no window"
using HMENU = std::uint32_t;   // menu handle; 0 is "no menu"
using HANDLE = std::uint32_t;  // handle of a device object; 0 is "none"
using UINT = std::uint32_t;
using WPARAM = std::uint64_t;
using LPARAM = std::int64_t;
using LRESULT = std::int64_t;
using BOOL = int;

struct Rect {
  int left = 0, top = 0, right = 0, bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  bool operator==(const Rect&) const = default;
};

struct Point {
  int x = 0, y = 0;
};

struct Msg {
  HWND hwnd = 0;
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
};

constexpr std::uint32_t MakeLong(std::uint32_t low, std::uint32_t high) {
  return (low & 0xFFFFu) | ((high & 0xFFFFu) << 16);
}
constexpr std::uint32_t LoWord(std::uint64_t v) { return static_cast<std::uint32_t>(v & 0xFFFFu); }
constexpr std::uint32_t HiWord(std::uint64_t v) { return static_cast<std::uint32_t>((v >> 16) & 0xFFFFu); }
