#pragma once
// The live player's once-a-second status line, in words a person reads.
#include <cstdint>
#include <string>

struct MovieStatus {
  std::string url;  // the control's Movie ("file://" alone: none)
  std::int32_t readyState = 0;
  std::int32_t frame = 0;  // 0-based, as the control counts
  std::int32_t totalFrames = 0;
  bool playing = false;
  std::string error;       // why the movie could not be had; empty when nothing went wrong
  bool companion = false;  // the url is the companion movie's
};

// "tavlo: playing, frame 3 of 40: file:///a.swf", "tavlo: loading: URL", "tavlo: failed: REASON: URL",
// "tavlo: no movie".
std::string StatusLine(const MovieStatus& status);
