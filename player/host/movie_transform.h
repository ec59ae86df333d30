#pragma once
// The display orientation of the device (0, 1, 2 or 4) and turning it.
#include <cstdint>

std::uint32_t GetDisplayOrientation();
// direction 1 turns left, 0 turns right; a turned display always turns back to normal.
void RotateScreen(int direction);
