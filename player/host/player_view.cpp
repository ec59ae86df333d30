// The player view's window: creation, layout, the two bars and the load operation.
#include "player/host/player_view.h"

#include <cstdlib>

#include "framework/app.h"
#include "player/res/resource_ids.h"
#include "player/shell/main_frame.h"

using namespace res;

// Rounds n × num / den half away from zero by working on the magnitude; den must be positive.
// MulDivRound(-25, 120, 96) = -((3000 + 48) / 96) = -31.
int MulDivRound(int n, int num, int den) {
  const long long magnitude = (std::llabs(static_cast<long long>(n)) * num + den / 2) / den;
  return static_cast<int>(n < 0 ? -magnitude : magnitude);
}

// Null when the parent is not a CMainFrame; callers check it before use.
CMainFrame* CPlayerView::Frame() const { return dynamic_cast<CMainFrame*>(GetParent()); }

const MessageMap* CPlayerView::GetMessageMap() const {
  // Built once on first use; ID_FILE_OPEN and ID_FILE_OPEN_ALT both reach OnFileOpen, and scale
  // and zoom each take a whole range of command IDs.
  static const MessageMap map{
      nullptr,
      {
          msgmap::OnCreate<&CPlayerView::OnCreate>(),
          msgmap::OnSize<&CPlayerView::OnSize>(),
          msgmap::Plain<&CPlayerView::OnPaint>(WM_PAINT),
          msgmap::OnTimer<&CPlayerView::OnPollTimer>(),
          msgmap::OnHScroll<&CPlayerView::OnHScroll>(),
          msgmap::OnKey<&CPlayerView::OnKeyUp>(WM_KEYUP),
          msgmap::Plain<&CPlayerView::OnDestroy>(WM_DESTROY),
          msgmap::Raw<&CPlayerView::OnControlEvent>(WM_CONTROLEVENT),
          msgmap::Command<&CPlayerView::OnPlayPause>(ID_PLAY_PAUSE),
          msgmap::Command<&CPlayerView::OnPause>(ID_PAUSE),
          msgmap::Command<&CPlayerView::OnStop>(ID_STOP),
          msgmap::Command<&CPlayerView::OnForward>(ID_FORWARD),
          msgmap::Command<&CPlayerView::OnBack>(ID_BACK),
          msgmap::Command<&CPlayerView::OnJumpTo>(ID_JUMP_TO),
          msgmap::Command<&CPlayerView::OnToggleFullScreen>(ID_TOGGLE_FULLSCREEN),
          msgmap::Command<&CPlayerView::OnRotateLeft>(ID_ROTATE_LEFT),
          msgmap::Command<&CPlayerView::OnRotateRight>(ID_ROTATE_RIGHT),
          msgmap::CommandRange<&CPlayerView::OnScaleMode>(ID_SCALE_EXACT_FIT, ID_SCALE_NO_SCALE),
          msgmap::CommandRange<&CPlayerView::OnZoom>(ID_ZOOM_FIRST, ID_ZOOM_LAST),
          msgmap::Command<&CPlayerView::OnOptions>(ID_OPTIONS),
          msgmap::Command<&CPlayerView::OnFileOpen>(ID_FILE_OPEN),
          msgmap::Command<&CPlayerView::OnFileOpen>(ID_FILE_OPEN_ALT),
          msgmap::Command<&CPlayerView::OnToggleSeekBar>(ID_TOGGLE_SEEK_BAR),
          msgmap::Command<&CPlayerView::OnToggleVolumeBar>(ID_TOGGLE_VOLUME_BAR),
      }};
  return &map;
}

bool CPlayerView::PreCreateWindow(CreateStruct& cs) {
  if (!CWnd::PreCreateWindow(cs)) return false;
  cs.style &= ~WS_BORDER;
  cs.className = "PlayerView";  // class styles 0x0B, arrow cursor, window colour, no icon
  return true;
}

// Builds the control, the hot keys and the three hidden bottom bars, starts the poll timer, and
// loads settings last, once every child exists.
int CPlayerView::OnCreate(CreateStruct* cs) {
  if (CWnd::OnCreate(cs) == -1) return -1;
  Device& d = Dev();
  const int w = d.GetSystemMetrics(SM_CXSCREEN);
  const int m = d.GetSystemMetrics(SM_CYMENU);
  const Rect client = GetClientRect();
  const int b = client.bottom;

  // A failed control only shows a message; creation goes on and the rest of the view is still
  // built.
  if (!m_flash.CreateControl(u"Tavlo", WS_CHILD | WS_VISIBLE, client, this, ID_FLASH)) {
    AfxMessageBox(AfxLoadString(IDS_NO_FLASH));
  }
  d.EnableWindow(m_flash.ControlWindow(), true);
  RegisterHotKeys();

  m_seekBar.Create(WS_CHILD | WS_VISIBLE, {0, b - m, w, b}, this, ID_SEEK_BAR);
  // Raised to the top of its siblings, then hidden until toggled.
  m_seekBar.SetWindowPos(HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  m_seekBar.ShowWindow(SW_HIDE);

  m_volumeBar.Create(WS_CHILD | WS_VISIBLE, {0, b - m, w, b}, this, ID_VOLUME_BAR);
  // The bar spans 20% to 80% of the screen width, and the label the first 20%: on 480 pixels the
  // bar starts at 96 and is 288 wide.
  m_volumeBar.MoveWindow(w * 20 / 100, b - m, w * 80 / 100 - w * 20 / 100, m);
  m_volumeBar.ShowWindow(SW_HIDE);

  m_volumeLabel.Create(AfxLoadString(IDS_VOLUME), WS_CHILD, {0, b - m, w * 20 / 100, b}, this, ID_VOLUME_LABEL);
  m_volumeLabel.MoveWindow(0, b - m, w * 20 / 100, m);
  m_volumeLabel.ShowWindow(SW_HIDE);

  // The poll timer fires every 50 ms for the life of the window.
  SetTimer(ID_POLL_TIMER, 50);
  // Subclassing is skipped when the control has no window.
  if (m_flash.ControlWindow()) m_flash.SubclassWindow(m_flash.ControlWindow());
  LoadSettings();
  return 0;
}

void CPlayerView::OnSize(UINT type, int cx, int cy) {
  CWnd::OnSize(type, cx, cy);
  Device& d = Dev();
  // The pixels per inch are read once, at the first resize, and reused afterwards.
  if (!dpiRead_) {
    dpi_ = d.LogPixelsY();
    dpiRead_ = true;
  }
  // Where the resolution cannot be read the bars keep the unscaled menu-bar height.
  const int m = d.GetSystemMetrics(SM_CYMENU);
  // The menu-bar height is scaled from 96 dpi: 26 at 192 dpi gives 52; a result of 100 or more is
  // halved.
  int h = dpi_ > 0 ? MulDivRound(m, dpi_, 96) : m;
  if (h >= 100) h /= 2;
  const int height = GetClientRect().Height();
  if (m_seekBar.IsWindowVisible() || m_volumeBar.IsWindowVisible()) {
    // With a bar shown the control ends at the bar's top; either way it is one pixel larger on
    // each axis.
    d.MoveWindow(m_flash.ControlWindow(), 0, 0, cx + 1, height - h + 1);
  } else {
    d.MoveWindow(m_flash.ControlWindow(), 0, 0, cx + 1, cy + 1);
  }
  // All three bars are placed in the bottom h pixels whether they are shown or not.
  m_seekBar.MoveWindow(0, height - h, cx, h);
  m_volumeBar.MoveWindow(cx * 20 / 100, height - h, cx * 80 / 100, h);
  m_volumeLabel.MoveWindow(0, height - h, cx * 20 / 100, h);
}

void CPlayerView::OnKeyUp(UINT vk, UINT repeat, UINT flags) {
  CWnd::OnKeyUp(vk, repeat, flags);
  // Settings are written on every key release, not only at exit.
  SaveSettings();
}

void CPlayerView::OnDestroy() {
  SaveSettings();
  CWnd::OnDestroy();
}

// The two bars are exclusive: a visible volume bar is hidden first. The call back into this method
// cannot repeat, because the seek bar is then hidden.
void CPlayerView::OnToggleSeekBar() {
  if (m_volumeBar.IsWindowVisible()) OnToggleVolumeBar();
  const bool show = !m_seekBar.IsWindowVisible();
  m_seekBar.ShowWindow(show ? SW_SHOW : SW_HIDE);
  if (show) m_seekBar.SetFocus();
  SetButtonCheck(ID_TOGGLE_SEEK_BAR, show);
  const Rect r = GetClientRect();
  OnSize(0, r.Width(), r.Height());
}

void CPlayerView::OnToggleVolumeBar() {
  if (m_seekBar.IsWindowVisible()) OnToggleSeekBar();
  const bool show = !m_volumeBar.IsWindowVisible();
  m_volumeBar.ShowWindow(show ? SW_SHOW : SW_HIDE);
  m_volumeLabel.ShowWindow(show ? SW_SHOW : SW_HIDE);
  SetButtonCheck(ID_TOGGLE_VOLUME_BAR, show);
  const Rect r = GetClientRect();
  OnSize(0, r.Width(), r.Height());
  // The bar is reset to the current volume on every toggle, hiding included.
  m_volumeBar.SetPos(CVolumeSlider::GetVolume(), true);
}

void CPlayerView::OpenMovieUrl(WString url) {
  m_flash.SetMovie(url);
  m_flash.SetMenu(true);
  m_flash.SetQuality2(u"high");
  // After a new movie the frame reapplies the screen mode for the current full-screen flag.
  if (CMainFrame* frame = Frame()) frame->ApplyScreenMode(m_bFullScreen != 0);
}

namespace {
HWND ToolBarOf(const CPlayerView& view) {
  CMainFrame* frame = view.Frame();
  // Returns 0 when the parent is not the main frame.
  return frame ? frame->m_wndToolBar.m_hWnd : 0;
}
}  // namespace

void CPlayerView::ShowPlayingLook() {
  Device& d = Dev();
  const HWND bar = ToolBarOf(*this);
  d.SendMessage(bar, TB_HIDEBUTTON, ID_PLAY_PAUSE, 1);
  d.SendMessage(bar, TB_HIDEBUTTON, ID_PAUSE, 0);
}

void CPlayerView::ShowPausedLook() {
  Device& d = Dev();
  const HWND bar = ToolBarOf(*this);
  d.SendMessage(bar, TB_HIDEBUTTON, ID_PLAY_PAUSE, 0);
  d.SendMessage(bar, TB_HIDEBUTTON, ID_PAUSE, 1);
}

// Reads the button's state, sets or clears only the checked bit and writes it back, so its other
// state bits keep their values.
void CPlayerView::SetButtonCheck(UINT command, bool checked) {
  Device& d = Dev();
  const HWND bar = ToolBarOf(*this);
  TBBUTTONINFO info;
  info.cbSize = sizeof info;
  info.dwMask = TBIF_STATE;
  d.SendMessage(bar, TB_GETBUTTONINFO, command, reinterpret_cast<LPARAM>(&info));
  if (checked) {
    info.fsState |= TBSTATE_CHECKED;
  } else {
    info.fsState &= static_cast<std::uint8_t>(~TBSTATE_CHECKED);
  }
  d.SendMessage(bar, TB_SETBUTTONINFO, command, reinterpret_cast<LPARAM>(&info));
}
