#pragma once
// The tool bar's button images as simple vector shapes, one per command of
// the tool bar in order (Play, Pause, Stop, Volume, Full screen, Seek bar).
#include <vector>

#include "platform/device/menus.h"

std::vector<ShapeImage> ToolBarImages();
