/*
 * Creates the frame window, routes commands from it to the application, and turns accelerator keys
 * into commands. LoadFrame reads the accelerator table and the title string under the same
 * resource number, then creates a window the size of the screen. PreTranslateMessage turns a
 * matching key-down into WM_COMMAND sent to the frame itself, which reaches OnCmdMsg through
 * CWnd::WindowProc.
 */
#include "framework/frame_wnd.h"

#include "framework/app.h"

bool CFrameWnd::LoadFrame(UINT resourceId, std::uint32_t, CWnd* parent) {
  const ResourceSet& res = AfxGetApp()->Resources();
  // Without a table the accelerator list is left as it was.
  if (auto it = res.accelerators.find(resourceId); it != res.accelerators.end()) accelerators_ = it->second;
  const WString title = res.String(resourceId).value_or(u"");
  // On the handheld a frame is a visible top-level window without caption or border.
  const Device& d = Dev();
  const Rect screen{0, 0, d.GetSystemMetrics(SM_CXSCREEN), d.GetSystemMetrics(SM_CYSCREEN)};
  // The style argument is ignored, and the window gets only WS_VISIBLE.
  return CreateEx(0, "Frame", title, WS_VISIBLE, screen, parent ? parent->m_hWnd : 0, 0);
}

bool CFrameWnd::OnCmdMsg(UINT id) {
  if (CWnd::OnCmdMsg(id)) return true;
  CWinApp* app = AfxGetApp();
  // A command that this frame's own map does not handle goes to the application's map.
  return app && app->OnCmdMsg(id);
}

bool CFrameWnd::PreTranslateMessage(Msg& msg) {
  if (msg.message != WM_KEYDOWN) return false;
  const bool ctrl = Dev().IsKeyDown(VK_CONTROL);
  for (const Accelerator& a : accelerators_) {
    // The Ctrl state must match exactly, so a plain accelerator does not fire while Ctrl is held.
    // The first match wins.
    if (a.vk == msg.wParam && a.ctrl == ctrl) {
      SendMessage(WM_COMMAND, a.command, 0);
      return true;
    }
  }
  return false;
}

LRESULT CFrameWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // Normal handling runs first, and the quit message is posted after it.
  const LRESULT r = CWnd::WindowProc(message, wParam, lParam);
  // Losing the main window ends the message loop.
  if (message == WM_DESTROY && AfxGetApp() && AfxGetApp()->m_pMainWnd == this) Dev().PostQuitMessage(0);
  return r;
}
