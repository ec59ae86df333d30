#pragma once
// Records of the device's system services: the screen, hot keys, power requirements, started programs.
#include <cstdint>

#include "platform/types.h"

struct ScreenConfig {
  int width = 240, height = 320, menuBarHeight = 26, dpi = 96;  // dpi -1: cannot be queried
};

struct HotKey {
  HWND hwnd = 0;
  int id = 0;
  UINT modifiers = 0;
  UINT vk = 0;
};

struct PowerRequirement {
  HANDLE handle = 0;
  WString device;
  int state = 0;
  std::uint32_t flags = 0;
};

struct LaunchedProgram {
  WString program;
  WString commandLine;
};
