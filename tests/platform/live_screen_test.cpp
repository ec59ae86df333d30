/*
 * Drives LiveScreen, which connects a simulated Device to a DisplayBackend, against
 * ScriptedBackend, a backend that plays events from a queue and records everything the screen
 * hands it. When the script is empty PumpEvents advances the shared VirtualClock by the whole
 * timeout, so Wait reaches its deadline without real time passing. The tests cover sound mixed at
 * the wave-out volume, screen-saver inhibition tied to the backlight power requirement, a full
 * repaint followed by dirty-only repaints, tap-and-hold detection through the device's
 * gestureRecognizer, and close and drop events reaching their handlers.
 */
#include "platform/display/live_screen.h"

#include <gtest/gtest.h>

#include <deque>

#include "platform/control/dispatch.h"
#include "tests/support/sim_device.h"
#include "tests/support/temp_dir.h"

namespace {

using platform::display::Event;
using platform::display::StylusEvent;

// A display that plays back scripted events, lets device time pass while it
// waits, and keeps what it was given: pictures, sound, the screen-saver switch.
class ScriptedBackend final : public platform::display::DisplayBackend {
 public:
  explicit ScriptedBackend(VirtualClock& clock) : clock_(clock) {}
  void Resize(int, int) override {}
  void Present(const platform::paint::Surface&, std::span<const Rect> dirty) override {
    presented.insert(presented.end(), dirty.begin(), dirty.end());
  }
  // Hands out one scripted event per call so events arrive in order across waits; with nothing
  // scripted it sleeps the full timeout on the virtual clock and returns nothing.
  std::vector<Event> PumpEvents(int timeoutMs) override {
    if (script.empty()) {
      clock_.Sleep(static_cast<std::uint64_t>(timeoutMs));
      return {};
    }
    std::vector<Event> events{script.front()};
    script.pop_front();
    return events;
  }
  bool OpenAudio() override { return true; }
  // Samples are interleaved stereo, so frames are size / 2; at 44100 frames per second, 4410
  // samples make 2205 frames, which is 50 ms.
  int QueuedAudioMs() const override { return static_cast<int>(samples.size() / 2 * 1000 / 44100); }
  void QueueAudio(std::span<const std::int16_t> interleaved) override {
    samples.insert(samples.end(), interleaved.begin(), interleaved.end());
  }
  void InhibitScreenSaver(bool inhibit) override { inhibitCalls.push_back(inhibit); }

  std::deque<Event> script;
  std::vector<Rect> presented;
  std::vector<std::int16_t> samples;
  std::vector<bool> inhibitCalls;

 private:
  // The same clock SimDevice uses, so scripted waits move device time.
  VirtualClock& clock_;
};

// A control whose sound is a constant level on both channels.
class ToneControl final : public DispatchControl {
 public:
  Variant Invoke(std::int32_t, InvokeKind, std::span<const Variant>) override { return {}; }
  void MixAudio(std::span<std::int16_t> interleaved) override {
    // Both channels get the same level, so any difference between them in the queue comes from
    // volume scaling alone.
    for (auto& s : interleaved) s = 10000;
  }
};

// Members construct in order: the device needs the directory, and the backend needs the device's
// clock.
struct LiveScreenTest : ::testing::Test {
  TempDir dir{"tavlo-live-screen"};
  SimDevice sim{dir.Path()};
  ScriptedBackend backend{sim.clock};
};

TEST_F(LiveScreenTest, FeedsTheControlsSoundAtTheWaveVolume) {
  sim.device.RegisterControl(u"{tone}", [](ControlSite&) { return std::make_unique<ToneControl>(); });
  ASSERT_NE(sim.device.CreateControl(u"{tone}", u"", 0, {0, 0, 10, 10}, 0, 1), 0u);
  sim.device.SetWaveOutVolume(0x8000FFFFu);  // left full, right about half
  platform::display::LiveScreen screen(sim.device, backend);
  ASSERT_TRUE(screen.StartAudio());
  // One short wait is enough for the screen to fill the queue ahead of playback.
  screen.Wait(sim.clock.NowMs() + 10);
  // Enough is queued to play on while the player sleeps between polls.
  EXPECT_GE(backend.QueuedAudioMs(), 50);
  ASSERT_GE(backend.samples.size(), 2u);
  EXPECT_EQ(backend.samples[0], 10000);
  // The right channel's 10000 at about half volume gives 5000, allowed one off for rounding.
  EXPECT_NEAR(backend.samples[1], 5000, 1);
}

TEST_F(LiveScreenTest, HoldsTheScreenSaverWhileTheBacklightIsHeld) {
  platform::display::LiveScreen screen(sim.device, backend);
  screen.Refresh();
  EXPECT_TRUE(backend.inhibitCalls.empty());  // nothing held, nothing switched
  const HANDLE other = sim.device.SetPowerRequirement(u"WAV1:", 0, 1);
  screen.Refresh();
  EXPECT_TRUE(backend.inhibitCalls.empty());  // only the backlight counts
  const HANDLE light = sim.device.SetPowerRequirement(u"BKL1:", 0, 1);
  screen.Refresh();
  // A second Refresh with the light still held adds no call, so the backend is told only when the
  // state changes.
  screen.Refresh();
  EXPECT_EQ(backend.inhibitCalls, std::vector<bool>{true});
  sim.device.ReleasePowerRequirement(light);
  screen.Refresh();
  EXPECT_EQ(backend.inhibitCalls, (std::vector<bool>{true, false}));
  // Released after the checks so no requirement is left held.
  sim.device.ReleasePowerRequirement(other);
}

TEST_F(LiveScreenTest, RepaintsTheWholeScreenFirstThenOnlyWhatChanged) {
  platform::display::LiveScreen screen(sim.device, backend);
  screen.Refresh();
  const ScreenConfig& s = sim.device.Screen();
  ASSERT_EQ(backend.presented.size(), 1u);
  EXPECT_EQ(backend.presented[0], (Rect{0, 0, s.width, s.height}));
  screen.Refresh();
  EXPECT_EQ(backend.presented.size(), 1u);  // nothing changed, nothing presented
}

// Each case puts the stylus down at (20, 40), queues what follows, and asks the recognizer; a hold
// has to last at least 500 ms of virtual time, while a lift or a 40-pixel drag ends it early, and
// a move to (23, 42) stays within the slop.
TEST_F(LiveScreenTest, StylusHeldStillIsATapAndHoldAndMovedIsNot) {
  platform::display::LiveScreen screen(sim.device, backend);
  ASSERT_TRUE(sim.device.gestureRecognizer);
  struct Case {
    const char* name;
    std::vector<StylusEvent> after;  // what the stylus does after going down
    bool held;
  };
  const Case cases[] = {
      {"held still", {}, true},
      {"wobbles inside the slop", {{StylusEvent::Kind::Move, 23, 42}}, true},
      {"lifted", {{StylusEvent::Kind::Up, 20, 40}}, false},
      {"dragged", {{StylusEvent::Kind::Move, 60, 40}}, false},
  };
  for (const Case& c : cases) {
    backend.script = {StylusEvent{StylusEvent::Kind::Down, 20, 40}};
    screen.Wait(sim.clock.NowMs() + 50);  // the stylus goes down
    for (const StylusEvent& e : c.after) backend.script.push_back(e);
    const std::uint64_t start = sim.clock.NowMs();
    // The follow-up events are queued before this call because the recognizer takes them from the
    // backend while it waits.
    EXPECT_EQ(sim.device.gestureRecognizer(0, {20, 40}), c.held) << c.name;
    if (c.held) {
      EXPECT_GE(sim.clock.NowMs(), start + 500) << c.name;
    }
    // Lifting the stylus and draining the script clears the state before the next case.
    backend.script = {StylusEvent{StylusEvent::Kind::Up, 20, 40}};
    while (!backend.script.empty()) screen.Wait(sim.clock.NowMs() + 50);
    for (int i = 0; i < 3; ++i) screen.Wait(sim.clock.NowMs() + 50);  // events kept during the gesture
  }
}

TEST_F(LiveScreenTest, CloseAndDropReachTheirHandlers) {
  platform::display::LiveScreen screen(sim.device, backend);
  int closes = 0;
  std::string dropped;
  screen.onClose = [&] { ++closes; };
  screen.onDrop = [&](const std::string& path) { dropped = path; };
  backend.script = {platform::display::CloseEvent{}, platform::display::DropEvent{"/tmp/a.swf"}};
  // Each Wait pumps one scripted event, so two waits are needed to deliver both.
  screen.Wait(sim.clock.NowMs() + 50);
  screen.Wait(sim.clock.NowMs() + 50);
  EXPECT_EQ(closes, 1);
  EXPECT_EQ(dropped, "/tmp/a.swf");
}

}  // namespace
