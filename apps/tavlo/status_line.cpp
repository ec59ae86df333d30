#include "apps/tavlo/status_line.h"

std::string StatusLine(const MovieStatus& s) {
  const bool none = s.url.empty() || s.url == "file://" || (s.companion && !s.error.empty());
  if (none) return "tavlo: no movie";
  if (!s.error.empty()) return "tavlo: failed: " + s.error + ": " + s.url;
  std::string word;
  if (s.readyState < 4) {
    word = "loading";
  } else if (s.playing) {
    word = "playing";
  } else {
    word = s.frame == 0 ? "stopped" : "paused";
  }
  if (s.readyState >= 2 && s.totalFrames > 0) {
    word += ", frame " + std::to_string(s.frame + 1) + " of " + std::to_string(s.totalFrames);
  }
  return "tavlo: " + word + ": " + s.url;
}
