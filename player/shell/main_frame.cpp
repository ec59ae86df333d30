/*
 * Creates the main frame with the view, a tool bar and a hidden menu bar, and swaps between the
 * two bars on request. The view's m_hwndShownToolbar names whichever bar is shown: the frame sets
 * it, and the full-screen layout and the menu check marks read it. Commands reach the view before
 * the frame. The frame saves the view's settings when it is destroyed.
 */
#include "player/shell/main_frame.h"

#include "framework/app.h"
#include "player/res/resource_ids.h"

using namespace res;

const MessageMap* CMainFrame::GetMessageMap() const {
  static const MessageMap map{nullptr,
                              {
                                  msgmap::OnCreate<&CMainFrame::OnCreate>(),
                                  msgmap::OnSetFocus<&CMainFrame::OnSetFocus>(),
                                  msgmap::OnActivate<&CMainFrame::OnActivate>(),
                                  msgmap::Raw<&CMainFrame::OnHotKey>(WM_HOTKEY),
                                  msgmap::OnInitMenuPopup<&CMainFrame::OnInitMenuPopup>(),
                                  msgmap::OnSize<&CMainFrame::OnSize>(),
                                  msgmap::Command<&CMainFrame::OnExit>(ID_EXIT),
                                  msgmap::Command<&CMainFrame::OnShowToolbar>(ID_SHOW_TOOLBAR),
                                  msgmap::Plain<&CMainFrame::OnDestroy>(WM_DESTROY),
                              }};
  return &map;
}

bool CMainFrame::PreCreateWindow(CreateStruct& cs) {
  if (!CFrameWnd::PreCreateWindow(cs)) return false;
  cs.className = "TavloFrame";  // a fresh class: no class style, cursor, brush or icon
  return true;
}

bool CMainFrame::OnCmdMsg(UINT id) {
  // The view gets the first chance at each command once its window exists.
  if (m_wndView.m_hWnd && m_wndView.OnCmdMsg(id)) return true;
  return CFrameWnd::OnCmdMsg(id);
}

LRESULT CMainFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The help viewer is started, and the message still goes on to the default handling.
  if (message == WM_HELP) Dev().CreateProcess(u"peghelp.exe", u"file:tavlo.htm#Main_Contents");
  return CFrameWnd::WindowProc(message, wParam, lParam);
}

int CMainFrame::OnCreate(CreateStruct* cs) {
  if (CWnd::OnCreate(cs) == -1) return -1;
  if (!m_wndView.Create(nullptr, u"", 0x50800000u, Rect{}, this, AFX_IDW_PANE_FIRST)) return -1;
  if (!CreateBars()) return -1;
  // The pause button starts hidden on the tool bar.
  Dev().SendMessage(m_wndToolBar.m_hWnd, TB_HIDEBUTTON, ID_PAUSE, 1);
  Dev().RegisterHotKey(m_hWnd, 104, 0, VK_ACTION);
  Dev().SendMessage(m_wndView.m_hwndShownToolbar, SHCMBM_OVERRIDEKEY, VK_ACTION, 0x00030003);
  ApplyScreenMode(false);
  // CreateBars leaves the tool bar shown, so a saved check of 0 switches to the menu bar.
  if (m_wndView.m_nToolbarCheck == 0) OnShowToolbar();
  return 0;
}

bool CMainFrame::CreateBars() {
  constexpr std::uint32_t kBarStyle = 0x50002800u;
  if (!m_wndToolBar.Create(this, kBarStyle, AFX_IDW_TOOLBAR)) return false;
  if (!m_wndToolBar.InsertMenuBar(IDR_MAINFRAME)) return false;
  // Screens wider than 320 pixels get the large tool bar.
  const UINT toolBar = Dev().GetSystemMetrics(SM_CXSCREEN) > 320 ? IDR_TOOLBAR_LARGE : IDR_MAINFRAME;
  if (!m_wndToolBar.LoadToolBar(toolBar)) return false;
  if (!m_wndToolBar.AddAdornments(0)) return false;
  if (!m_wndMenuBar.Create(this, kBarStyle, AFX_IDW_TOOLBAR)) return false;
  if (!m_wndMenuBar.InsertMenuBar(IDR_MAINFRAME)) return false;
  if (!m_wndMenuBar.AddAdornments(0)) return false;
  // The menu bar starts hidden, and the tool bar is recorded as the shown one.
  m_wndMenuBar.ShowWindow(SW_HIDE);
  m_wndView.m_hwndShownToolbar = m_wndToolBar.m_hWnd;
  return true;
}

void CMainFrame::OnShowToolbar() {
  if (m_wndView.m_hwndShownToolbar == m_wndToolBar.m_hWnd) {
    m_wndView.m_hwndShownToolbar = m_wndMenuBar.m_hWnd;
    m_wndMenuBar.ShowWindow(SW_SHOW);
    m_wndToolBar.ShowWindow(SW_HIDE);
    m_wndView.m_nToolbarCheck = 0;
  } else {
    m_wndView.m_hwndShownToolbar = m_wndToolBar.m_hWnd;
    m_wndMenuBar.ShowWindow(SW_HIDE);
    m_wndToolBar.ShowWindow(SW_SHOW);
    // The settings file keeps 0 or 8 here as the tool-bar check.
    m_wndView.m_nToolbarCheck = 8;
  }
}

void CMainFrame::OnInitMenuPopup(HMENU popup, UINT index, bool systemMenu) {
  Device& d = Dev();
  const HMENU screen = d.GetSubMenu(popup, 5);
  const HMENU zoom = d.GetSubMenu(popup, 6);
  // Only a popup with submenus at positions 5 and 6 is treated as the main menu.
  if (screen && zoom) {
    const auto scale = static_cast<UINT>(m_wndView.m_nScaleMode);
    d.CheckMenuRadioItem(d.GetSubMenu(screen, 3), 0, 3, scale, MF_BYPOSITION);
    const bool shown = m_wndView.m_hwndShownToolbar == m_wndToolBar.m_hWnd;
    d.CheckMenuItem(screen, ID_SHOW_TOOLBAR, MF_BYCOMMAND | (shown ? MF_CHECKED : MF_UNCHECKED));
    // Zoom 100 to 150 in steps of 5 maps to positions 0 to 10; a zoom of 125 checks position 5.
    d.CheckMenuRadioItem(zoom, 0, 10, static_cast<UINT>((m_wndView.m_nZoom - 100) / 5), MF_BYPOSITION);
  }
  CWnd::OnInitMenuPopup(popup, index, systemMenu);
}

void CMainFrame::OnSize(UINT type, int cx, int cy) {
  CWnd::OnSize(type, cx, cy);
  const Rect r = GetClientRect();
  // The view fills the whole client area.
  m_wndView.MoveWindow(r.left, r.top, r.Width(), r.Height(), true);
}

void CMainFrame::OnSetFocus(HWND) { m_wndView.SetFocus(); }

void CMainFrame::OnExit() {
  DestroyWindow();
  Dev().PostQuitMessage(0);
}

void CMainFrame::OnDestroy() {
  // Settings are saved while the view still holds its values.
  m_wndView.SaveSettings();
  CWnd::OnDestroy();
}

void CMainFrame::OpenStartupMovie(WString path) {
  ShowWindow(SW_SHOW);
  UpdateWindow();
  SetForegroundWindow();
  Dev().Sleep(50);
  m_wndView.OpenMovieUrl(u"file://" + path);
}
