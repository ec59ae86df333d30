#pragma once
// The live device's input source: it lets real time pass, waiting on the
// screen's input when there is a window. Headless, it prints a status line a
// second and shows each message box on standard error (and dismisses it);
// when standard output goes away (a closed pipe) it stops printing status
// lines and runs on. It chooses "Exit" at the end of the run length or on
// SIGINT / SIGTERM.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/device.h"
#include "platform/display/live_screen.h"

class LiveInput final : public InputSource {
 public:
  // runMs: how long to run (nullopt: until a signal). status: the line to print each second.
  // screen: the window's screen, null when headless.
  LiveInput(std::optional<std::uint64_t> runMs, std::function<std::string()> status, std::function<void()> exit,
            platform::display::LiveScreen* screen = nullptr);
  bool Next(Device& device) override;
  // Called on every turn of the input loop (at least every 50 ms).
  void SetIdle(std::function<void()> idle) { idle_ = std::move(idle); }
  // Runs once when the run ends, before dialogs and menus are closed (a screenshot).
  std::function<void()> onEnd;

 private:
  std::optional<std::uint64_t> runMs_;
  std::function<std::string()> status_;
  std::function<void()> exit_;
  std::function<void()> idle_;
  platform::display::LiveScreen* screen_;
  std::uint64_t nextStatus_ = 0;
  bool exitChosen_ = false;
};

// Installs SIGINT / SIGTERM handlers that ask the live input to end.
void InstallStopSignals();
// Whether SIGINT or SIGTERM arrived.
bool StopRequested();
