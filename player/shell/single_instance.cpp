// One running player per executable: a second start asks the running one to
// come to the front and ends, or runs on its own when nobody answers.
#include "platform/services/single_instance.h"

#include <memory>
#include <string>

#include "framework/wnd.h"
#include "platform/text.h"
#include "player/shell/player_app.h"

namespace {
constexpr int kActivationAttempts = 40;
constexpr int kAttemptSpacingMs = 250;
constexpr int kHandedOverExitCode = -1;
}  // namespace

std::optional<int> CPlayerApp::CheckSingleInstance() {
  Device& d = GetDevice();
  const std::string root = d.Files().HostRoot();
  const std::string module = ToUtf8(d.ModulePath());

  m_instance.reset();  // a new start of this app object: an earlier run's claim is over
  if (std::optional<InstanceServer> server = InstanceServer::Acquire(root, module)) {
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

  for (int attempt = 0; attempt < kActivationAttempts; ++attempt) {
    if (attempt > 0) d.Sleep(kAttemptSpacingMs);
    if (RequestActivation(root, module)) return kHandedOverExitCode;
  }
  return std::nullopt;  // nobody answered: run as a second instance
}

int CPlayerApp::ExitInstance() {
  m_instance.reset();
  return CWinApp::ExitInstance();
}
