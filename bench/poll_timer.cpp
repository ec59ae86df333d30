// The cost of one poll tick of the player on the simulated device, beside the
// one failed open of the hand-off file that every tick makes.
#include <benchmark/benchmark.h>

#include "framework/app.h"
#include "platform/services/registry.h"
#include "player/res/player_resources.h"
#include "player/res/resource_ids.h"
#include "player/shell/main_frame.h"
#include "player/shell/player_app.h"
#include "tests/support/scripted_control.h"
#include "tests/support/temp_dir.h"

namespace {
// Each benchmark iteration lets the clock run one poll period (one tick).
class TickInput final : public InputSource {
 public:
  explicit TickInput(benchmark::State& state) : state_(state) {}
  bool Next(Device& d) override {
    if (!exiting_ && state_.KeepRunning()) {
      d.AdvanceBy(50);
      return true;
    }
    if (exiting_) return false;
    exiting_ = true;
    if (CMainFrame* frame = theApp.MainFrame()) d.PostMessage(frame->m_hWnd, WM_COMMAND, res::ID_EXIT);
    return true;
  }

 private:
  benchmark::State& state_;
  bool exiting_ = false;
};

void RunTicks(benchmark::State& state, bool playing) {
  const TempDir dir("tavlo-bench");
  const std::string& root = dir.Path();
  VirtualClock clock;
  FileSystem files(root);
  Registry registry(root);
  Device device(clock, files, registry);
  device.SetModulePath(u"\\Program Files\\Tavlo\\tavlo.exe");
  device.InstallModule();
  auto control = std::make_shared<ScriptedState>();
  if (playing) {
    control->properties["ReadyState"] = std::int32_t{4};
    control->properties["TotalFrames"] = std::int32_t{1000};
    control->properties["FrameNum"] = std::int32_t{10};
    control->properties["Playing"] = true;
  }
  device.RegisterControl(kFlashClassId, ScriptedControlFactory(control));
  TickInput input(state);
  device.SetInputSource(&input);
  AfxWinMain(theApp, device, PlayerResources(), u"");
}

void BM_PollTickNoMovie(benchmark::State& state) { RunTicks(state, false); }
void BM_PollTickPlayingMovie(benchmark::State& state) { RunTicks(state, true); }

void BM_FailedHandOffOpen(benchmark::State& state) {
  const TempDir root("tavlo-bench");
  FileSystem files(root.Path());
  for (auto _ : state) {
    FilePtr f = files.Open(kHandOffPath, "rb");
    benchmark::DoNotOptimize(f.get());
  }
}

BENCHMARK(BM_PollTickNoMovie);
BENCHMARK(BM_PollTickPlayingMovie);
BENCHMARK(BM_FailedHandOffOpen);
}  // namespace
