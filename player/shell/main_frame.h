#pragma once
// The top-level window: owns the player view and the two bars at the bottom
// of the screen, routes commands to the view first, marks the pop-up menu,
// switches the tool bar, applies the screen layout and saves on destruction.
#include "framework/command_bar.h"
#include "framework/frame_wnd.h"
#include "player/host/player_view.h"

class CMainFrame : public CFrameWnd {
 public:
  CCommandBar m_wndToolBar;
  CCommandBar m_wndMenuBar;
  CPlayerView m_wndView;

  bool OnCmdMsg(UINT id) override;
  // Full-screen (true) or normal layout; acts only while the frame is in front.
  void ApplyScreenMode(bool full);
  void OpenStartupMovie(WString path);
  bool CreateBars();
  void OnShowToolbar();

 protected:
  bool PreCreateWindow(CreateStruct& cs) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  const MessageMap* GetMessageMap() const override;
  int OnCreate(CreateStruct* cs);
  void OnSetFocus(HWND oldFocus);
  void OnActivate(UINT state, HWND other, bool minimized);
  LRESULT OnHotKey(WPARAM id, LPARAM keyWord);
  void OnInitMenuPopup(HMENU popup, UINT index, bool systemMenu);
  void OnSize(UINT type, int cx, int cy);
  void OnExit();
  void OnDestroy();
};
