#pragma once
// What the live player does with getURL(url, target): fscommands go to the
// fscommand table; a _levelN target loads (or, with an empty URL, unloads) a
// movie there; any other target is a browser window, which the player hands
// to the desktop for http, https and mailto URLs and for files in the movie's
// own folder (of a local movie), at most one a second; every other URL is
// refused with one line for stderr.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine::host {

struct GetUrlDecision {
  enum class Kind {
    FsCommand,      // command, args
    LoadLevel,      // level, url (absolute)
    UnloadLevel,    // level
    OpenOnDesktop,  // url (absolute): ControlSite::OpenUrl, if the throttle allows
    Ignored,        // nothing to do, nothing to say (an empty URL)
    Refused,        // reason: the line for stderr
  };
  Kind kind = Kind::Ignored;
  std::string url;
  std::string command, args;
  int level = 0;
  std::string reason;
};

// The level of a "_levelN" target (N decimal digits), if it is one.
std::optional<int> LevelOfTarget(std::string_view target);

GetUrlDecision DecideGetUrl(std::string_view url, std::string_view target, std::string_view movieUrl);

// At most one desktop open per second of the control's clock.
class DesktopOpenThrottle {
 public:
  static constexpr std::uint64_t kIntervalMs = 1000;
  // True (and the time noted) when an open may go out at `nowMs`.
  bool Allow(std::uint64_t nowMs);

 private:
  std::optional<std::uint64_t> last_;
};

}  // namespace engine::host
