#pragma once
// Input as the movie gets it: the pointer in stage pixels, keys with the codes
// scripts read (Key.getCode / Key.getAscii), typed text and editing commands.
#include <cstdint>
#include <string>

namespace engine {

struct InputEvent {
  enum class Kind { MouseMove, MouseDown, MouseUp, MouseWheel, KeyDown, KeyUp, TextInput, TextControl, FocusLost };
  enum class MouseButton { Left, Middle, Right };
  Kind kind = Kind::MouseMove;
  double x = 0, y = 0;  // stage px: mouse events
  MouseButton button = MouseButton::Left;
  int clickIndex = 0;      // 0 a single click, 1 the second of a double click
  double wheelLines = 0;   // MouseWheel
  int keyCode = 0;         // KeyDown/KeyUp: Key.getCode()
  int ascii = 0;           // KeyDown/KeyUp: Key.getAscii()
  char32_t character = 0;  // TextInput
  std::string control;     // TextControl: "Backspace", "SelectAll", ...
};

}  // namespace engine
