#pragma once
// The demo movie the player ships as player/res/demo.swf: 320 x 240 px, 60
// frames at 12 fps, looping. A dark blue stage (background 0x336699), frame 0
// labelled "start", and a 40 px orange square sliding left to right at y = 100.
// A test regenerates it and compares it with the shipped file.
#include "tests/support/swf_writer.h"

Bytes MakeDemoMovie();
