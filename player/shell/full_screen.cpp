// Full-screen mode: the toggle, its hot keys and the frame's screen layout.
#include "framework/app.h"
#include "player/res/resource_ids.h"
#include "player/shell/main_frame.h"

namespace {
struct HotKeyDef {
  int id;
  UINT vk;
};
// UnregisterHotKeys releases the same ids from this table.
constexpr HotKeyDef kHotKeys[] = {{1, 0xC1}, {2, 0xC2},  {3, 0xC3},  {4, 0xC4},   {5, 0xC5},
                                  {6, 0xC6}, {7, VK_F4}, {8, VK_F3}, {9, VK_F10}, {10, VK_RETURN}};
}  // namespace

// The flag flips first, so ApplyMovieTransform and ApplyScreenMode see the new mode; the frame
// acts only while it is the foreground window.
void CPlayerView::ToggleFullScreen() {
  m_bFullScreen = m_bFullScreen ? 0 : 1;
  if (m_bLandscape != 0) ApplyMovieTransform();
  if (CMainFrame* frame = Frame()) frame->ApplyScreenMode(m_bFullScreen != 0);
  // Playback is set again to its own current state, but only when the control window exists and
  // reports a ready state of 2 or more.
  if (!m_flash.ControlWindow() || m_flash.GetReadyState() < 2) return;
  m_flash.SetPlaying(m_flash.GetPlaying());
}

void CPlayerView::OnToggleFullScreen() { ToggleFullScreen(); }

// Arrow keys, F3 and F4 are swallowed; any other key toggles, except while a dialog is open.
void CPlayerView::OnFullScreenHotKey(UINT vk) {
  if (m_bDialogOpen) return;
  switch (vk) {
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
    case VK_F3:
    case VK_F4:
      return;
    default:
      ToggleFullScreen();
  }
}

void CPlayerView::RegisterHotKeys() {
  const HWND frame = GetParentHwnd();
  for (const HotKeyDef& k : kHotKeys) Dev().RegisterHotKey(frame, k.id, MOD_WIN | MOD_KEYUP, k.vk);
}

void CPlayerView::UnregisterHotKeys() {
  const HWND frame = GetParentHwnd();
  // The application keys are detached from any window before the ids are released.
  for (UINT vk = VK_APP1; vk <= VK_APP6; ++vk) Dev().SetAppKeyWindow(vk, 0);
  for (const HotKeyDef& k : kHotKeys) Dev().UnregisterHotKey(frame, k.id);
}

void CMainFrame::ApplyScreenMode(bool full) {
  Device& d = Dev();
  if (d.GetForegroundWindow() != m_hWnd) return;
  const int w = d.GetSystemMetrics(SM_CXSCREEN);
  const int h = d.GetSystemMetrics(SM_CYSCREEN);
  const HWND bar = m_wndView.m_hwndShownToolbar;
  if (full) {
    d.SHFullScreen(m_hWnd, SHFS_HIDETASKBAR | SHFS_HIDESIPBUTTON);
    MoveWindow(0, 0, w, h, true);
    d.ShowWindow(bar, SW_HIDE);
  } else {
    // Outside full screen the frame starts one menu height down and is two menu heights shorter: a
    // 240 by 320 screen with a 26-pixel menu gives y 26 and height 268.
    const int m = d.GetSystemMetrics(SM_CYMENU);
    d.SHFullScreen(m_hWnd, SHFS_SHOWTASKBAR | SHFS_HIDESIPBUTTON);
    d.ShowWindow(bar, SW_SHOW);
    MoveWindow(0, m, w, h - 2 * m, true);
    d.ShowWindow(bar, SW_SHOW);
  }
}

LRESULT CMainFrame::OnHotKey(WPARAM, LPARAM keyWord) {
  const auto bits = static_cast<std::uint64_t>(keyWord);
  // The low word holds the modifiers; a key-up report is ignored, so one press toggles once.
  if (LoWord(bits) & MOD_KEYUP) return 0;
  m_wndView.OnFullScreenHotKey(HiWord(bits));
  return 0;
}

void CMainFrame::OnActivate(UINT state, HWND other, bool minimized) {
  CWnd::OnActivate(state, other, minimized);
  if (state == WA_INACTIVE) {
    m_wndView.UnregisterHotKeys();
    return;
  }
  ApplyScreenMode(m_wndView.m_bFullScreen != 0);
  Dev().SHFullScreen(m_hWnd, SHFS_HIDESIPBUTTON);
  m_wndView.RegisterHotKeys();
}
