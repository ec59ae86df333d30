#pragma once
// The state of the common controls that keep more than their text.
#include <vector>

#include "platform/types.h"

struct TrackBarState {
  int min = 0, max = 100, pos = 0;
};
struct ComboState {
  std::vector<WString> items;
  int selection = -1;
};
