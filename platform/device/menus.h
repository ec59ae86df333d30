#pragma once
// Menu items and the shell's menu bar (command bar) with its soft keys and tool buttons.
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "platform/messages.h"
#include "platform/types.h"

struct MenuItem {
  WString text;
  UINT id = 0;
  bool separator = false;
  HMENU popup = 0;
  bool checked = false;
  bool radio = false;
};

struct SoftKey {
  WString text;
  UINT command = 0;
  HMENU popup = 0;  // the pop-up a drop-down soft key opens
};
struct ToolButton {
  UINT command = 0;  // 0 for a separator
  std::uint8_t state = TBSTATE_ENABLED;
  int image = -1;
};
// A tool button's image as filled polygons, points in 0..1 of the image's box.
struct ShapeImage {
  std::vector<std::vector<std::pair<float, float>>> polygons;
};

struct MenuBarState {
  HWND owner = 0;
  std::vector<SoftKey> softKeys;
  std::vector<ToolButton> buttons;
  int imageWidth = 0, imageHeight = 0;
  std::vector<ShapeImage> images;
  int pressedSoftKey = -1, pressedButton = -1;  // held down under the stylus
  std::optional<std::pair<WPARAM, LPARAM>> lastOverride;
};
