// Keeping the device awake and the backlight lit while a movie plays.
#include "framework/app.h"
#include "player/host/player_view.h"

namespace {
constexpr char16_t kBacklightDevice[] = u"BKL1:";

bool Failed(HANDLE h) { return h == 0 || h == 0xFFFFFFFFu; }
}  // namespace

void CPlayerView::HoldBacklight() {
  Device& d = Dev();
  // An earlier requirement is released first, so a repeated call does not leave an older one held.
  if (m_hBacklightReq) d.ReleasePowerRequirement(m_hBacklightReq);
  const HANDLE h = d.SetPowerRequirement(kBacklightDevice, PM_D0, POWER_NAME | POWER_FORCE);
  // Both 0 and 0xFFFFFFFF count as failure and are stored as 0, the not-held value the other
  // methods test.
  m_hBacklightReq = Failed(h) ? 0 : h;
}

void CPlayerView::ReleaseBacklight() {
  if (m_hBacklightReq) Dev().ReleasePowerRequirement(m_hBacklightReq);
  m_hBacklightReq = 0;
}

void CPlayerView::KeepAwakeTick() {
  Device& d = Dev();
  d.SetSystemPowerState(POWER_STATE_ON);
  if (!m_hBacklightReq) {
    const HANDLE h = d.SetPowerRequirement(kBacklightDevice, PM_D0, POWER_NAME | POWER_FORCE);
    m_hBacklightReq = Failed(h) ? 0 : h;
    // When the requirement cannot be taken, playback stops; OnStop also releases and clears the
    // handle.
    if (!m_hBacklightReq) OnStop();
  }
  // In backlight mode 1 the requirement is given up again right after being taken.
  if (m_hBacklightReq && m_nBacklightMode == 1) ReleaseBacklight();
  d.KeyEvent(VK_F24, 0, KEYEVENTF_KEYUP | KEYEVENTF_SILENT);
}
