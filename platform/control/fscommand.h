#pragma once
// fscommand(command, args) as the reference's stand-alone player takes it,
// as a value the movie control and its container act on. Commands match in any case.
#include <string_view>

namespace platform {

struct FsCommandAction {
  enum class Kind {
    None,         // not one the stand-alone player acts on (including "exec")
    Quit,         // end the run after this frame; the player exits
    FullScreen,   // flag: enter (true) or leave (false) the player's full screen
    ShowMenu,     // flag: the full context menu (true) or the short one
    AllowScale,   // flag: scale with the window (true) or keep the movie at 100 %
    TrapAllKeys,  // flag: every key, accelerators included, goes to the movie
  };
  Kind kind = Kind::None;
  bool flag = false;
  bool operator==(const FsCommandAction&) const = default;
};

// `args` reads as true when it is "true" in any case or a number other than 0.
FsCommandAction InterpretFsCommand(std::string_view command, std::string_view args);

// getURL("FSCommand:cmd", args) is how the compiler writes fscommand(cmd, args):
// the command when `url` has that prefix (in any case), else empty and false.
bool SplitFsCommandUrl(std::string_view url, std::string_view& command);

}  // namespace platform
