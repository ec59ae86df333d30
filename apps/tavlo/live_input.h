#pragma once
// The live device's input source, headless until a screen painter exists: it
// lets real time pass, prints a status line a second, shows each message box
// on standard error (and dismisses it), and chooses "Exit" at the end of the
// run length or on SIGINT / SIGTERM. When standard output goes away (a
// closed pipe) it stops printing status lines and runs on.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/device.h"

class LiveInput final : public InputSource {
 public:
  // runMs: how long to run (nullopt: until a signal). status: the line to print each second.
  LiveInput(std::optional<std::uint64_t> runMs, std::function<std::string()> status, std::function<void()> exit);
  bool Next(Device& device) override;
  // Called on every turn of the input loop (at least every 50 ms).
  void SetIdle(std::function<void()> idle) { idle_ = std::move(idle); }

 private:
  std::optional<std::uint64_t> runMs_;
  std::function<std::string()> status_;
  std::function<void()> exit_;
  std::function<void()> idle_;
  std::uint64_t nextStatus_ = 0;
  bool exitChosen_ = false;
};

// Installs SIGINT / SIGTERM handlers that ask the live input to end.
void InstallStopSignals();
