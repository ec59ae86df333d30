#pragma once
// The stage as a picture file.
#include <string>

#include "engine/player.h"

namespace swfrun {

// Draws the current frame at `width` x `height` and writes it as an RGBA PNG.
bool WritePicture(engine::Player& player, int width, int height, const std::string& path, std::string& error);

}  // namespace swfrun
