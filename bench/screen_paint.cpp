// Painting the device screen: a full repaint at 240 x 320 and 480 x 640, and
// the seek bar alone, against the 50 ms poll period.
#include <benchmark/benchmark.h>

#include "platform/device.h"
#include "platform/paint/screen_painter.h"
#include "player/res/tool_images.h"
#include "tests/support/sim_device.h"
#include "tests/support/temp_dir.h"

namespace {

// The player's screen: a frame with the movie control's window, the seek and
// volume bars with their label, and the menu bar with soft keys and tool buttons.
struct Screen {
  TempDir root{"tavlo-bench-paint"};
  SimDevice sim;
  Device& device;
  HWND frame = 0, seek = 0;

  explicit Screen(ScreenConfig config) : sim(root.Path()), device(sim.device) {
    device.SetScreen(config);
    const int w = config.width, h = config.height, bar = config.menuBarHeight;
    CreateStruct cs;
    cs.className = "Frame";
    cs.text = u"Tavlo";
    cs.style = WS_POPUP | WS_VISIBLE;
    cs.rect = {0, bar, w, h - bar};
    frame = device.CreateWindowEx(
        cs, [this](HWND hw, UINT m, WPARAM wp, LPARAM lp) { return device.DefWindowProc(hw, m, wp, lp); });
    device.SetForegroundWindow(frame);
    auto child = [&](const char* cls, Rect r, const char16_t* text = u"") {
      CreateStruct c;
      c.className = cls;
      c.text = text;
      c.style = WS_CHILD | WS_VISIBLE;
      c.parent = frame;
      c.rect = r;
      return device.CreateWindowEx(c);
    };
    const int view = h - 3 * bar;
    child("View", {0, 0, w, view});
    seek = child(wndclass::TrackBar, {0, view - bar, w, view});
    device.SendMessage(seek, TBM_SETRANGE, 0, MakeLong(0, 200));
    child(wndclass::Static, {0, view - 2 * bar, w / 5, view - bar}, u"Volume");
    child(wndclass::TrackBar, {w / 5, view - 2 * bar, w, view - bar});
    const HWND menuBar = device.CreateMenuBar(frame, WS_VISIBLE, 1);
    MenuBarState* m = device.MenuBar(menuBar);
    m->softKeys = {{u"Open", 1, 0}, {u"Menu", 2, 0}};
    m->imageWidth = config.dpi > 96 ? 32 : 16;
    m->imageHeight = config.dpi > 96 ? 31 : 15;
    m->images = ToolBarImages();
    int image = 0;
    for (UINT command : {10u, 11u, 12u, 0u, 13u, 14u, 15u}) {
      m->buttons.push_back({command, TBSTATE_ENABLED, command ? image++ : -1});
    }
  }
};

void FullRepaint(benchmark::State& state, ScreenConfig config) {
  Screen screen(config);
  platform::paint::ScreenPainter painter;
  platform::paint::Surface surface(config.width, config.height);
  for (auto _ : state) {
    painter.Paint(screen.device, surface);
    benchmark::DoNotOptimize(surface.Data());
  }
}
BENCHMARK_CAPTURE(FullRepaint, qvga_240x320, ScreenConfig{240, 320, 26, 96})->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(FullRepaint, vga_480x640, ScreenConfig{480, 640, 52, 192})->Unit(benchmark::kMicrosecond);

void SeekBarRepaint(benchmark::State& state) {
  Screen screen(ScreenConfig{240, 320, 26, 96});
  platform::paint::ScreenPainter painter;
  platform::paint::Surface surface(240, 320);
  painter.Paint(screen.device, surface);
  const Rect seek = screen.device.GetWindowRect(screen.seek);
  int pos = 0;
  for (auto _ : state) {
    screen.device.SendMessage(screen.seek, TBM_SETPOS, 1, pos = (pos + 1) % 200);
    painter.Paint(screen.device, surface, seek);
    benchmark::DoNotOptimize(surface.Data());
  }
}
BENCHMARK(SeekBarRepaint)->Unit(benchmark::kMicrosecond);

}  // namespace
