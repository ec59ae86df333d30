#include "apps/tavlo/options.h"

#include <filesystem>

#include "platform/text.h"

const cli::Program kTavloProgram = {
    "tavlo", "1.5", "[options] [MOVIE]",
    "Plays a SWF movie on the live device. MOVIE is a device path (\\Movies\\a.swf, under the device root), a\n"
    "host path (/home/me/a.swf, or a.swf relative to the current folder) or a URL (http://host/a.swf).\n"
    "Without MOVIE the player tries its companion movie, the module path with \".swf\" appended, once.",
    "When a display is there the player opens a window showing the device screen; without one (or with\n"
    "--headless) it runs headless. In the window the left mouse button is the stylus (tap, drag; hold it\n"
    "500 ms for the tap-and-hold menu). Keys: arrows = d-pad, Enter = action, F1 / F2 = left / right soft\n"
    "key, F5-F8 = application keys 1-4 (the full-screen hot keys), Escape = cancel; typed text goes into\n"
    "edit fields. Closing the window chooses \"Exit\"; a .swf file dropped on it opens as a second start would.\n"
    "Headless, the player prints one status line a second on standard output:\n"
    "  tavlo: playing, frame 3 of 40: file:///home/me/a.swf\n"
    "The state is \"loading\" (the movie is still arriving), \"playing\", \"paused\" (stopped inside the movie),\n"
    "\"stopped\" (at its first frame), \"failed: REASON\" (the movie could not be had) or \"no movie\".\n"
    "A movie that cannot be loaded is reported once on standard error with its URL and the reason, and so is\n"
    "what the loader skipped in a damaged movie. Headless, message boxes are printed on standard error and\n"
    "answered OK. Ctrl+C (SIGINT) or SIGTERM end it through \"Exit\", which saves the settings.\n"
    "A second tavlo started on the same device root and module hands its movie to the running one and ends.\n"
    "Exit status: 0 after \"Exit\", 255 when the movie was handed to a running instance, 2 for a bad command line.\n"};

std::vector<cli::Option> TavloOptionTable(TavloOptions& o) {
  return {
      {"device-root", "DIR",
       "the device's root folder (default: $TAVLO_DEVICE_ROOT, else\n$XDG_DATA_HOME/tavlo or ~/.local/share/tavlo)",
       [&o](const std::string& v) -> std::string {
         if (v.empty()) return "needs a folder";
         o.root = v;
         return {};
       }},
      {"run-ms", "N",
       "end (through \"Exit\", settings saved) after N milliseconds\n(default: run until SIGINT or SIGTERM)",
       [&o](const std::string& v) -> std::string {
         o.runMs = cli::ParseUnsigned(v);
         return o.runMs ? "" : "is not a whole number of milliseconds";
       }},
      {"module", "PATH", "the program's module path on the device\n(default \\Program Files\\Tavlo\\tavlo.exe)",
       [&o](const std::string& v) -> std::string {
         if (v.empty()) return "needs a path";
         o.module = FromUtf8(v);
         return {};
       }},
      {"no-control", nullptr, "run with no movie control registered",
       [&o](const std::string&) -> std::string {
         o.withControl = false;
         return {};
       }},
      {"headless", nullptr, "no window: print a status line a second (also when no display is there)",
       [&o](const std::string&) -> std::string {
         o.headless = true;
         return {};
       }},
      {"scale", "N", "show the screen N times its size, 1 to 8 (default 2 where the desktop has room)",
       [&o](const std::string& v) -> std::string {
         const std::optional<std::uint64_t> n = cli::ParseUnsigned(v, 8);
         if (!n || *n < 1) return "is not a whole factor from 1 to 8";
         o.scale = static_cast<int>(*n);
         return {};
       }},
      {"vga", nullptr, "a 480 x 640 screen at 192 dpi (default 240 x 320 at 96 dpi)",
       [&o](const std::string&) -> std::string {
         o.vga = true;
         return {};
       }},
      {"trace", nullptr, "write the movie's trace() output and the player's warnings to stderr",
       [&o](const std::string&) -> std::string {
         o.trace = true;
         return {};
       }},
      {"screenshot", "FILE", "write the screen to a PNG file when the run ends",
       [&o](const std::string& v) -> std::string {
         if (v.empty()) return "needs a file";
         o.screenshot = v;
         return {};
       }},
  };
}

std::string MovieCommandLine(const std::vector<std::string>& operands, const std::string& cwd) {
  std::string line;
  for (const std::string& operand : operands) {
    if (!line.empty()) line += ' ';
    line += operand;
  }
  const bool isUrl = line.find("://") != std::string::npos;
  if (line.empty() || isUrl || line.front() == '/' || line.front() == '\\') return line;
  return (std::filesystem::path(cwd) / line).lexically_normal().string();
}

std::optional<int> ParseTavloCommandLine(int argc, char** argv, TavloOptions& options) {
  options.root = DefaultDeviceRoot();
  const std::vector<cli::Option> table = TavloOptionTable(options);
  cli::Result result = cli::Parse(kTavloProgram, table, argc, argv);
  if (result.exitCode) return result.exitCode;
  std::error_code ec;
  const std::filesystem::path cwd = std::filesystem::current_path(ec);
  options.commandLine = MovieCommandLine(result.operands, ec ? std::string("/") : cwd.string());
  return std::nullopt;
}
