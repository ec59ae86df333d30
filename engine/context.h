#pragma once
// What the display list and the frame lifecycle reach instead of globals: the
// action queue, the player's log, and the few facts every clip shares.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/actions/action_queue.h"

namespace engine {

class DisplayObject;
class MovieClip;
class MovieFonts;

// Where the timeline's sound tags go (StartSound, stream heads and blocks).
class TimelineSoundSink {
 public:
  virtual ~TimelineSoundSink() = default;
  virtual void OnSoundTag(MovieClip& clip, std::uint16_t code, std::span<const std::uint8_t> contents) = 0;
  // The clip left the display list: its stream sound ends (event sounds play on).
  virtual void OnClipRemoved(MovieClip& /*clip*/) {}
  // stopAllSounds: every event sound and stream.
  virtual void StopAllSounds() {}
};

struct Context {
  ActionQueue actions;
  // The debug player's log: trace output and the warnings it writes there.
  std::function<void(std::string_view)> log;
  TimelineSoundSink* sound = nullptr;
  MovieFonts* fonts = nullptr;  // embedded and device fonts of text fields; owned by the player
  int swfVersion = 6;
  std::uint64_t frameSerial = 0;            // frames run so far
  double frameIntervalMs = 1000.0 / 12;     // at the movie's rate
  std::string movieUrl;                     // where the movie came from (_url)
  std::uint64_t movieBytes = 0;             // its size in the file (getBytesTotal)
  bool useNetwork = false;                  // its FileAttributes ask for network access
  bool boundsRounded = false;               // empty getBounds read 6710886.4 (after SWF 8 code asked)
  std::uint32_t instanceCount = 0;          // unnamed clips so far (their names count up)
  std::uint64_t clipsMade = 0;              // clips made so far (their execution order)
  std::optional<std::uint32_t> background;  // 0xRRGGBB from SetBackgroundColor
  // Text fields with a variable made from a definition since scripts last ran (by the
  // timeline, a button or attachMovie): they take the variable's value (or give it
  // theirs) before the next script sees them.
  std::vector<std::weak_ptr<DisplayObject>> fieldsToBind;
  // Objects taken off the list whose unload handlers keep them reachable by
  // name until the player lets them go, once the actions queued with them ran.
  std::vector<std::weak_ptr<DisplayObject>> leaving;
  // The host's settings and requests.
  std::optional<std::int64_t> fixedNowMs;  // the wall clock the movie sees, when the host fixes it
  // getTimer's clock, ms since the movie started, when the host gives one (empty: the frame clock).
  std::function<double()> timerMs;
  std::string quality = "HIGH";   // _quality: LOW, MEDIUM, HIGH or BEST
  bool focusRect = true;          // _focusrect of the movie: objects without their own show the highlight
  std::int32_t soundBufTime = 5;  // _soundbuftime: seconds of sound to buffer
  std::string deviceFont;         // one family for every device font (empty: the usual mapping)
  std::string clipboard;
  bool quitRequested = false;  // fscommand("quit")
  // Script limits: what the movie's ScriptLimits tag asks (0 keeps the default), and the
  // host's cap on how long one action list may run (0: none).
  std::uint16_t askedCallDepth = 0, askedScriptSeconds = 0;
  double scriptSecondsCap = 0;
  // Every fscommand a movie gives, for the host to act on (the player's quit and full screen).
  std::function<void(std::string_view command, std::string_view args)> fsCommand;
  // An absolute URL a movie's getURL hands to the desktop: http, https, mailto, or a
  // file in a local movie's own folder.
  std::function<void(const std::string& url)> openUrl;

  void Log(std::string_view line) const {
    if (log) log(line);
  }
};

}  // namespace engine
