// One running player per executable: a second start asks the running one to
// come to the front and ends, or runs on its own when nobody answers.
#include "platform/services/single_instance.h"

#include <cstdio>
#include <memory>
#include <string>

#include "framework/wnd.h"
#include "platform/text.h"
#include "player/shell/player_app.h"

namespace {
constexpr int kActivationAttempts = 40;
constexpr int kAttemptSpacingMs = 250;
constexpr int kHandedOverExitCode = -1;
constexpr int kInterruptedExitCode = 130;  // as a shell reports a program ended by SIGINT
}  // namespace

std::optional<int> CPlayerApp::CheckSingleInstance() {
  Device& d = GetDevice();
  const std::string root = d.Files().HostRoot();
  const std::string module = ToUtf8(d.ModulePath());

  m_instance.reset();  // a new start of this app object: an earlier run's claim is over
  std::string lockError;
  if (std::optional<InstanceServer> server = InstanceServer::Acquire(root, module, &lockError)) {
    m_instance = std::make_shared<InstanceServer>(std::move(*server));
    // Each pump that runs dry answers waiting second starts and brings the
    // main window forward once for each.
    d.AddIdlePoller([this, &d, weak = std::weak_ptr<InstanceServer>(m_instance)] {
      const std::shared_ptr<InstanceServer> held = weak.lock();
      if (!held) return;
      for (int n = held->PollActivations(); n > 0; --n) {
        if (m_pMainWnd && m_pMainWnd->m_hWnd) d.SetForegroundWindow(m_pMainWnd->m_hWnd);
      }
    });
    return std::nullopt;
  }
  if (!lockError.empty()) {
    // No lock can be had here (an unwritable device root), so no other instance
    // can hold one either: asking around would only stall the start.
    std::fprintf(stderr, "tavlo: %s; running as a lone instance\n", lockError.c_str());
    return std::nullopt;
  }

  // The specified retry: 40 attempts, each starting 250 ms after the one
  // before. An attempt waits for the answer no longer than the spacing, so a
  // running instance that is frozen costs the same ten seconds as an absent one.
  std::function<bool(int)> request = requestActivation;
  if (!request) request = [&root, &module](int timeoutMs) { return RequestActivation(root, module, timeoutMs); };
  const std::uint64_t start = d.GetClock().NowMs();
  for (int attempt = 0; attempt < kActivationAttempts; ++attempt) {
    const std::uint64_t due = start + static_cast<std::uint64_t>(attempt) * kAttemptSpacingMs;
    if (d.GetClock().NowMs() < due) d.Sleep(due - d.GetClock().NowMs());
    if (request(kAttemptSpacingMs)) return kHandedOverExitCode;
    if (attempt == 0) {
      std::fprintf(stderr,
                   "tavlo: another instance is running on this device root but does not answer; "
                   "trying for %d s more (Ctrl+C ends)\n",
                   kActivationAttempts * kAttemptSpacingMs / 1000);
    }
    if (d.StopRequested()) {
      std::fprintf(stderr, "tavlo: stopped while waiting for the running instance\n");
      return kInterruptedExitCode;
    }
  }
  std::fprintf(stderr, "tavlo: the running instance never answered; running as a second instance\n");
  return std::nullopt;
}

int CPlayerApp::ExitInstance() {
  m_instance.reset();
  return CWinApp::ExitInstance();
}
