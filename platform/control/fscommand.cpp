/*
 * Maps fscommand names, matched in any case, to player actions and reads the argument as an on/off
 * flag. SplitFsCommandUrl recognizes the getURL form by its prefix and yields the bare command
 * name.
 */
#include "platform/control/fscommand.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string>

namespace platform {

namespace {

bool EqualNoCase(std::string_view a, std::string_view b) {
  // Casting to unsigned char keeps tolower defined for bytes above 127.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

bool ReadsTrue(std::string_view args) {
  if (EqualNoCase(args, "true")) return true;
  const std::string text(args);
  char* end = nullptr;
  const double n = std::strtod(text.c_str(), &end);
  // The whole text must parse: "1" and "-0.5" read true, while "0", "1x", "" and "nan" read false.
  return end != text.c_str() && *end == '\0' && !std::isnan(n) && n != 0;
}

}  // namespace

FsCommandAction InterpretFsCommand(std::string_view command, std::string_view args) {
  using Kind = FsCommandAction::Kind;
  static constexpr std::pair<std::string_view, Kind> kTable[] = {
      {"quit", Kind::Quit},
      {"fullscreen", Kind::FullScreen},
      {"showmenu", Kind::ShowMenu},
      {"allowscale", Kind::AllowScale},
      {"trapallkeys", Kind::TrapAllKeys},
  };
  for (const auto& [name, kind] : kTable) {
    if (!EqualNoCase(command, name)) continue;
    // Quit never carries a flag; for the others, ("FullScreen", "TRUE") gives the flag true.
    return {kind, kind != Kind::Quit && ReadsTrue(args)};
  }
  // Unknown commands, such as "exec", give Kind::None with flag false.
  return {};
}

bool SplitFsCommandUrl(std::string_view url, std::string_view& command) {
  constexpr std::string_view kPrefix = "FSCommand:";
  // "fscommand:quit" yields "quit"; a URL shorter than the prefix fails the size check before
  // substr runs.
  if (url.size() < kPrefix.size() || !EqualNoCase(url.substr(0, kPrefix.size()), kPrefix)) {
    command = {};
    return false;
  }
  command = url.substr(kPrefix.size());
  return true;
}

}  // namespace platform
