// tavlo: the player on the live device.
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>

#include "apps/common/live_device.h"
#include "apps/tavlo/live_input.h"
#include "engine/movie_engine.h"
#include "framework/app.h"
#include "platform/text.h"
#include "player/res/player_resources.h"
#include "player/res/resource_ids.h"
#include "player/shell/main_frame.h"
#include "player/shell/player_app.h"

namespace {
void Usage(std::ostream& out) {
  out << "usage: tavlo [options] [COMMAND LINE]\n"
         "Plays a SWF movie. The command line is the movie's path: a device path (\\Movies\\a.swf, under the\n"
         "device root) or a host path (/home/me/a.swf).\n\n"
         "options:\n"
         "  --device-root DIR   the device's root folder (default: $TAVLO_DEVICE_ROOT, else\n"
         "                      $XDG_DATA_HOME/tavlo or ~/.local/share/tavlo)\n"
         "  --run-ms N          end (through \"Exit\", settings saved) after N milliseconds (default: run until\n"
         "                      SIGINT or SIGTERM)\n"
         "  --module PATH       the program's module path on the device (default \\Program Files\\Tavlo\\tavlo.exe)\n"
         "  --no-control        run with no movie control registered\n"
         "  --help              this text\n";
}

std::string DefaultRoot() {
  if (const char* env = std::getenv("TAVLO_DEVICE_ROOT"); env && *env) return env;
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/tavlo";
  if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/tavlo";
  return "/tmp/tavlo";
}

std::string Status(Device& device) {
  CMainFrame* frame = theApp.MainFrame();
  const HWND hwnd = frame ? frame->m_wndView.m_flash.ControlWindow() : 0;
  DispatchControl* c = device.ControlOf(hwnd);
  if (!c) return "tavlo: no movie control";
  auto get = [&](std::int32_t id) { return c->Invoke(id, InvokeKind::Get, {}); };
  std::ostringstream line;
  const std::int32_t ready = VariantToInt(get(dispid::ReadyState));
  line << "tavlo: " << ToUtf8(VariantToText(get(dispid::Movie))) << " ready " << ready;
  if (ready >= 2) {
    line << " frame " << VariantToInt(get(dispid::FrameNum)) << "/" << VariantToInt(get(dispid::TotalFrames))
         << (VariantToBool(get(dispid::Playing)) ? " playing" : " stopped");
  }
  const WString error = VariantToText(get(dispid::EngineLoadError));
  if (!error.empty()) line << " error: " << ToUtf8(error);
  return line.str();
}
}  // namespace

int main(int argc, char** argv) {
  std::string root = DefaultRoot();
  std::optional<std::uint64_t> runMs;
  WString module = u"\\Program Files\\Tavlo\\tavlo.exe";
  bool withControl = true;
  std::string commandLine;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) {
        std::cerr << "tavlo: " << a << " needs a value\n";
        std::exit(2);
      }
      return argv[++i];
    };
    if (a == "--help" || a == "-h") {
      Usage(std::cout);
      return 0;
    } else if (a == "--device-root") {
      root = value();
    } else if (a == "--run-ms") {
      const std::string v = value();
      char* end = nullptr;
      const unsigned long long ms = std::strtoull(v.c_str(), &end, 10);
      if (v.empty() || *end) {
        std::cerr << "tavlo: --run-ms takes a number of milliseconds\n";
        return 2;
      }
      runMs = ms;
    } else if (a == "--module") {
      module = FromUtf8(value());
    } else if (a == "--no-control") {
      withControl = false;
    } else if (a == "--") {
      for (++i; i < argc; ++i) {
        if (!commandLine.empty()) commandLine += ' ';
        commandLine += argv[i];
      }
    } else {
      if (!commandLine.empty()) commandLine += ' ';
      commandLine += a;
    }
  }
  std::error_code ec;
  std::filesystem::create_directories(root, ec);
  if (ec) {
    std::cerr << "tavlo: cannot use device root " << root << ": " << ec.message() << "\n";
    return 1;
  }
  LiveDevice live(root);
  Device& device = live.device;
  device.echoStdout = true;
  device.SetModulePath(module);
  device.InstallModule();
  if (withControl) device.RegisterControl(kFlashClassId, MovieEngineFactory());
  InstallStopSignals();
  LiveInput input(
      runMs, [&device]() { return Status(device); },
      [&device]() {
        if (CMainFrame* frame = theApp.MainFrame()) device.PostMessage(frame->m_hWnd, WM_COMMAND, res::ID_EXIT);
      });
  device.SetInputSource(&input);
  const int code = AfxWinMain(theApp, device, PlayerResources(), FromUtf8(commandLine));
  std::cout.flush();
  return code;
}
