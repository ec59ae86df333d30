#include "apps/tavlo/live_input.h"

#include <csignal>
#include <iostream>

#include "platform/text.h"

namespace {
volatile std::sig_atomic_t g_stopRequested = 0;  // set by the signal handler only
void OnStopSignal(int) { g_stopRequested = 1; }
}  // namespace

void InstallStopSignals() {
  std::signal(SIGINT, OnStopSignal);
  std::signal(SIGTERM, OnStopSignal);
}

bool StopRequested() { return g_stopRequested != 0; }

LiveInput::LiveInput(std::optional<std::uint64_t> runMs, std::function<std::string()> status,
                     std::function<void()> exit, platform::display::LiveScreen* screen)
    : runMs_(runMs), status_(std::move(status)), exit_(std::move(exit)), screen_(screen) {}

bool LiveInput::Next(Device& device) {
  ModalEntry* top = screen_ ? nullptr : device.TopModal();  // with a window the user answers them
  if (top) {
    if (top->kind == ModalKind::MessageBox) {
      std::cerr << "tavlo: [" << ToUtf8(device.GetWindowText(top->hwnd)) << "] "
                << ToUtf8(device.Messages().back().text) << "\n";
      device.EndModal(top->hwnd, IDOK);
      return true;
    }
    if (top->kind == ModalKind::FileDialog) {
      device.AnswerFileDialog(std::nullopt);
      return true;
    }
  }
  if (idle_) idle_();
  const std::uint64_t now = device.GetClock().NowMs();
  if (!exitChosen_ && (g_stopRequested || (runMs_ && now >= *runMs_))) {
    exitChosen_ = true;
    if (onEnd) onEnd();
    // Dialogs end first, then the frame gets "Exit".
    for (const auto& entry : device.ModalStack()) {
      if (entry->kind == ModalKind::PopupMenu)
        device.ChoosePopupCommand(0);
      else
        device.EndModal(entry->hwnd, IDCANCEL);
    }
    exit_();
    return true;
  }
  if (status_ && !screen_ && now >= nextStatus_) {
    std::cout << status_() << std::endl;
    nextStatus_ = now + 1000;
    if (!std::cout) status_ = nullptr;  // EPIPE: the reader has gone
  }
  std::uint64_t wake = now + 50;
  if (const auto due = device.NextTimerDue()) wake = std::min(wake, std::max(*due, now));
  if (runMs_) wake = std::min(wake, std::max(*runMs_, now));
  if (screen_) {
    screen_->Wait(wake);
  } else if (wake > now) {
    device.GetClock().Sleep(wake - now);
  }
  return true;
}
