// tavlo: the player on the live device.
#include <csignal>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>

#include "apps/common/live_device.h"
#include "apps/tavlo/live_input.h"
#include "apps/tavlo/live_services.h"
#include "apps/tavlo/load_reporter.h"
#include "apps/tavlo/options.h"
#include "apps/tavlo/status_line.h"
#include "engine/movie_control.h"
#include "framework/app.h"
#include "platform/display/live_screen.h"
#include "platform/display/sdl2/sdl_backend.h"
#include "platform/paint/snapshot.h"
#include "platform/text.h"
#include "player/res/player_resources.h"
#include "player/res/resource_ids.h"
#include "player/shell/main_frame.h"
#include "player/shell/player_app.h"
#include "render_cairo/cairo_renderer.h"

namespace {
std::string Status(Device& device, const LoadReporter& reporter) {
  CMainFrame* frame = theApp.MainFrame();
  const HWND hwnd = frame ? frame->m_wndView.m_flash.ControlWindow() : 0;
  DispatchControl* c = device.ControlOf(hwnd);
  if (!c) return "tavlo: no movie control";
  auto get = [&](std::int32_t id) { return c->Invoke(id, InvokeKind::Get, {}); };
  MovieStatus s;
  const WString url = VariantToText(get(dispid::Movie));
  s.url = ToUtf8(url);
  s.companion = reporter.IsCompanion(url);
  s.readyState = VariantToInt(get(dispid::ReadyState));
  s.frame = VariantToInt(get(dispid::FrameNum));
  s.totalFrames = VariantToInt(get(dispid::TotalFrames));
  s.playing = VariantToBool(get(dispid::Playing));
  s.error = ToUtf8(VariantToText(get(dispid::EngineLoadError)));
  return StatusLine(s);
}

// The movie's log on stderr with --trace, one line each; dropped without it.
engine::MovieLog TraceLog(const TavloOptions& options) {
  if (!options.trace) return {};
  return [](std::string_view line) { std::cerr << line << '\n'; };
}

}  // namespace

int main(int argc, char** argv) {
  // Output piped into a reader that goes away (tavlo | head -1) must not end the player.
  std::signal(SIGPIPE, SIG_IGN);
  TavloOptions options;
  if (const std::optional<int> code = ParseTavloCommandLine(argc, argv, options)) return *code;

  std::error_code ec;
  const std::string root = std::filesystem::absolute(options.root, ec).lexically_normal().string();
  std::filesystem::create_directories(root, ec);
  if (ec || !std::filesystem::is_directory(root, ec)) {
    std::cerr << "tavlo: cannot use device root " << root << ": " << (ec ? ec.message() : "not a folder") << "\n";
    return 1;
  }
  // A second start (a file dropped on the window) uses the same device root.
  setenv("TAVLO_DEVICE_ROOT", root.c_str(), 1);
  LiveDevice live(root);
  Device& device = live.device;
  if (options.vga) device.SetScreen({480, 640, 52, 192});
  UseDesktopServices(device);
  auto exitPlayer = [&device]() {
    if (CMainFrame* frame = theApp.MainFrame()) device.PostMessage(frame->m_hWnd, WM_COMMAND, res::ID_EXIT);
  };
  std::unique_ptr<platform::display::SdlBackend> window;
  if (!options.headless) {
    std::string error;
    const ScreenConfig& s = device.Screen();
    window = platform::display::SdlBackend::Open(s.width, s.height, options.scale, "Tavlo", error);
    if (!window) std::cerr << "tavlo: " << error << "; running headless\n";
  }
  std::unique_ptr<platform::display::LiveScreen> screen;
  if (window) {
    screen = std::make_unique<platform::display::LiveScreen>(device, *window);
    if (!screen->StartAudio()) std::cerr << "tavlo: no sound output; playing silently\n";
    screen->onClose = exitPlayer;
    screen->onDrop = [](const std::string& path) { StartSecondInstance(path); };
  }
  device.echoStdout = true;
  device.SetModulePath(options.module);
  device.InstallModule();
  LoadReporter reporter(u"file://" + options.module + u".swf");
  if (options.withControl)
    device.RegisterControl(
        kFlashClassId, reporter.Wrap(engine::MovieControlFactory(render::CairoRendererFactory(), TraceLog(options))));
  InstallStopSignals();
  device.stopRequested = StopRequested;
  LiveInput input(
      options.runMs,
      [&device, &reporter]() {
        reporter.Check();
        return Status(device, reporter);
      },
      exitPlayer, screen.get());
  input.SetIdle([&reporter]() { reporter.Check(); });
  input.onEnd = [&device, &options]() {
    if (!options.screenshot.empty() && !platform::paint::WriteSnapshot(device, options.screenshot)) {
      std::cerr << "tavlo: cannot write " << options.screenshot << "\n";
    }
  };
  device.SetInputSource(&input);
  const int code = AfxWinMain(theApp, device, PlayerResources(), FromUtf8(options.commandLine));
  std::cout.flush();
  return code;
}
