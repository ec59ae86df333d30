/*
 * Binds framework window objects to device windows and routes their messages. CreateEx and
 * SubclassWindow install a procedure holding this object that calls Dispatch. Dispatch binds the
 * handle on the first message, keeps the current message so Default can forward it, calls the
 * virtual WindowProc, and unbinds on WM_DESTROY. WindowProc sends WM_COMMAND to OnCmdMsg and other
 * messages to the message map. Anything left falls to the replaced procedure of a subclassed
 * window or to the device's default. Dispatch, SubclassWindow and the destructor keep the
 * application's handle-to-object map in step.
 */
#include "framework/wnd.h"

#include "framework/app.h"

// This requires an application that exists and is bound.
Device& CWnd::Dev() { return AfxGetApp()->GetDevice(); }

CWnd::~CWnd() {
  if (m_hWnd && AfxGetApp() && Dev().IsWindow(m_hWnd)) {
    CWinApp* app = AfxGetApp();
    if (oldProc_) {
      // A subclassed window is not destroyed: its old procedure is restored and the window stays
      // alive.
      Dev().SetWindowProc(m_hWnd, oldProc_);  // give a subclassed window back
    } else {
      app->ForgetWindow(m_hWnd);
      Dev().DestroyWindow(m_hWnd);
    }
  }
  // The map entry is removed in both cases, even when the device window is already gone.
  if (m_hWnd && AfxGetApp()) AfxGetApp()->ForgetWindow(m_hWnd);
}

WndProc CWnd::MakeProc() {
  // The procedure holds this object, so the object has to stay alive while the device can still
  // call it.
  return [this](HWND h, UINT msg, WPARAM w, LPARAM l) { return Dispatch(h, msg, w, l); };
}

bool CWnd::PreCreateWindow(CreateStruct&) { return true; }

bool CWnd::Create(const char* className, const WString& text, std::uint32_t style, const Rect& rect, CWnd* parent,
                  UINT id) {
  return CreateEx(0, className, text, style, rect, parent ? parent->m_hWnd : 0, id);
}

bool CWnd::CreateEx(std::uint32_t exStyle, const char* className, const WString& text, std::uint32_t style,
                    const Rect& rect, HWND parent, UINT id) {
  CreateStruct cs;
  cs.className = className ? className : "";
  cs.text = text;
  cs.style = style;
  cs.exStyle = exStyle;
  cs.rect = rect;
  cs.parent = parent;
  cs.id = id;
  // A derived class may change the creation parameters or refuse creation here.
  if (!PreCreateWindow(cs)) return false;
  const HWND h = Dev().CreateWindowEx(cs, MakeProc());
  // Success also needs Dispatch to have bound m_hWnd to the new handle, which happens only if the
  // window got a message while being created and this object was not already bound.
  return h != 0 && m_hWnd == h;
}

bool CWnd::SubclassWindow(HWND hwnd) {
  if (!Dev().IsWindow(hwnd)) return false;
  m_hWnd = hwnd;
  AfxGetApp()->RememberWindow(hwnd, this);
  // The replaced procedure is kept for DefWindowProc and for the destructor to put back.
  oldProc_ = Dev().SetWindowProc(hwnd, MakeProc());
  return true;
}

void CWnd::Attach(HWND hwnd) { m_hWnd = hwnd; }

// Once the handle is detached, the destructor no longer destroys that window.
HWND CWnd::Detach() {
  const HWND h = m_hWnd;
  m_hWnd = 0;
  return h;
}

bool CWnd::DestroyWindow() { return m_hWnd && Dev().DestroyWindow(m_hWnd); }

// Only windows in the application's map are found, and any other handle gives null.
CWnd* CWnd::FromHandlePermanent(HWND hwnd) { return AfxGetApp() ? AfxGetApp()->LookupWindow(hwnd) : nullptr; }

LRESULT CWnd::Dispatch(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!m_hWnd) {
    m_hWnd = hwnd;  // the first message (WM_CREATE) binds the handle
    AfxGetApp()->RememberWindow(hwnd, this);
  }
  // The outer message is saved and restored, so messages sent from inside a handler do not change
  // what Default forwards afterwards.
  const std::optional<Msg> saved = current_;
  current_ = Msg{hwnd, message, wParam, lParam};
  const LRESULT r = WindowProc(message, wParam, lParam);
  current_ = saved;
  if (message == WM_DESTROY) {
    AfxGetApp()->ForgetWindow(hwnd);
    m_hWnd = 0;
    oldProc_ = nullptr;
    // This is the last use of the object in Dispatch, since only the local result is returned
    // after it.
    PostNcDestroy();
  }
  return r;
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND) {
    if (OnCommand(wParam, lParam)) return 0;
    // Commands that no handler takes get default processing.
    return Default();
  }
  const MessageMap* map = GetMessageMap();
  if (const MessageMapEntry* e = map ? map->FindMessage(message) : nullptr) return e->handler(*this, wParam, lParam);
  return Default();
}

bool CWnd::OnCommand(WPARAM wParam, LPARAM) { return OnCmdMsg(LoWord(wParam)); }

LRESULT CWnd::Default() {
  // Outside a dispatched message there is nothing to forward, so the result is 0.
  if (!current_) return 0;
  return DefWindowProc(current_->message, current_->wParam, current_->lParam);
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  const HWND h = current_ ? current_->hwnd : m_hWnd;
  if (oldProc_) {
    // The local copy keeps the procedure callable even if oldProc_ is cleared while it runs, as
    // Dispatch does on WM_DESTROY.
    const WndProc proc = oldProc_;
    return proc(h, message, wParam, lParam);
  }
  return Dev().DefWindowProc(h, message, wParam, lParam);
}

bool CWnd::PreTranslateMessage(Msg&) { return false; }

LRESULT CWnd::SendMessage(UINT msg, WPARAM w, LPARAM l) const { return Dev().SendMessage(m_hWnd, msg, w, l); }
bool CWnd::PostMessage(UINT msg, WPARAM w, LPARAM l) const { return Dev().PostMessage(m_hWnd, msg, w, l); }
bool CWnd::ShowWindow(int cmd) const { return Dev().ShowWindow(m_hWnd, cmd); }
bool CWnd::IsWindowVisible() const { return Dev().IsWindowVisible(m_hWnd); }
bool CWnd::EnableWindow(bool enable) const { return Dev().EnableWindow(m_hWnd, enable); }
bool CWnd::MoveWindow(int x, int y, int w, int h, bool repaint) const {
  return Dev().MoveWindow(m_hWnd, x, y, w, h, repaint);
}
bool CWnd::MoveWindow(const Rect& r, bool repaint) const {
  return MoveWindow(r.left, r.top, r.Width(), r.Height(), repaint);
}
bool CWnd::SetWindowPos(HWND insertAfter, int x, int y, int cx, int cy, UINT flags) const {
  return Dev().SetWindowPos(m_hWnd, insertAfter, x, y, cx, cy, flags);
}
Rect CWnd::GetClientRect() const { return Dev().GetClientRect(m_hWnd); }
Rect CWnd::GetWindowRect() const { return Dev().GetWindowRect(m_hWnd); }
HWND CWnd::GetParentHwnd() const { return Dev().GetParent(m_hWnd); }
// This is null when the parent has no framework object in the map.
CWnd* CWnd::GetParent() const { return FromHandlePermanent(GetParentHwnd()); }
HWND CWnd::SetFocus() const { return Dev().SetFocus(m_hWnd); }
void CWnd::SetWindowText(const WString& text) const { Dev().SetWindowText(m_hWnd, text); }
WString CWnd::GetWindowText() const { return Dev().GetWindowText(m_hWnd); }
HWND CWnd::GetDlgItem(UINT id) const { return Dev().GetDlgItem(m_hWnd, id); }
UINT CWnd::SetTimer(UINT id, UINT periodMs) const { return Dev().SetTimer(m_hWnd, id, periodMs); }
bool CWnd::KillTimer(UINT id) const { return Dev().KillTimer(m_hWnd, id); }
bool CWnd::SetForegroundWindow() const { return Dev().SetForegroundWindow(m_hWnd); }
