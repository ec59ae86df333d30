#include "player/shell/player_app.h"

#include <memory>

#include "player/res/resource_ids.h"
#include "player/shell/main_frame.h"

CPlayerApp theApp;

const MessageMap* CPlayerApp::GetMessageMap() const {
  static const MessageMap map{nullptr,
                              {
                                  msgmap::Command<&CPlayerApp::OnAppAbout>(res::ID_APP_ABOUT),
                                  msgmap::Command<&CPlayerApp::OnFileOpen>(res::ID_FILE_OPEN),
                              }};
  return &map;
}

CMainFrame* CPlayerApp::MainFrame() const { return dynamic_cast<CMainFrame*>(m_pMainWnd); }

bool CPlayerApp::InitInstance() {
  Device& d = GetDevice();
  if (!d.SocketsStartup()) AfxMessageBox(u"AfxSocketInit failed.");
  auto frame = std::make_unique<CMainFrame>();
  CMainFrame* raw = frame.get();
  SetMainWindow(std::move(frame));
  raw->LoadFrame(res::IDR_MAINFRAME);
  // A frame that could not be created ends the start-up cleanly.
  if (!raw->m_hWnd) return false;
  raw->ShowWindow(SW_SHOW);
  raw->UpdateWindow();
  raw->OpenStartupMovie(m_lpCmdLine);
  return true;
}

void CPlayerApp::OnFileOpen() {
  if (CMainFrame* frame = MainFrame()) frame->m_wndView.OnFileOpen();
}
