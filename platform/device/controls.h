#pragma once
// The state of the common controls that keep more than their text.
#include <cstddef>
#include <vector>

#include "platform/types.h"

struct TrackBarState {
  int min = 0, max = 100, pos = 0;
};
struct EditState {
  std::size_t caret = 0;                 // in characters
  std::size_t selStart = 0, selEnd = 0;  // selected characters [selStart, selEnd)
};
struct ButtonState {
  bool checked = false;
  bool pressed = false;  // held down under the stylus
};
struct ComboState {
  std::vector<WString> items;
  int selection = -1;
};
