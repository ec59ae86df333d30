#pragma once
// The window base class: owns one device window, routes its messages through
// the message map, and gives handlers the default processing of a message.
#include <optional>

#include "framework/cmd_target.h"
#include "platform/device.h"

class CWinApp;

class CWnd : public CCmdTarget {
 public:
  CWnd() = default;
  ~CWnd() override;
  CWnd(const CWnd&) = delete;
  CWnd& operator=(const CWnd&) = delete;

  HWND m_hWnd = 0;
  HWND GetSafeHwnd() const { return m_hWnd; }

  // Creates the window; WM_CREATE reaches this object's handlers.
  bool Create(const char* className, const WString& text, std::uint32_t style, const Rect& rect, CWnd* parent, UINT id);
  bool CreateEx(std::uint32_t exStyle, const char* className, const WString& text, std::uint32_t style,
                const Rect& rect, HWND parent, UINT id);
  // Takes over an existing window: its messages reach this object first, the
  // old procedure gives the default processing.
  bool SubclassWindow(HWND hwnd);
  // Wraps an existing window without taking its messages (controls bound by data exchange).
  void Attach(HWND hwnd);
  HWND Detach();
  virtual bool DestroyWindow();

  // The window object for a handle created or subclassed by this framework, or null.
  static CWnd* FromHandlePermanent(HWND hwnd);

  // Thin wrappers over the device.
  LRESULT SendMessage(UINT msg, WPARAM w = 0, LPARAM l = 0) const;
  bool PostMessage(UINT msg, WPARAM w = 0, LPARAM l = 0) const;
  bool ShowWindow(int cmd) const;
  bool IsWindowVisible() const;
  bool EnableWindow(bool enable = true) const;
  bool MoveWindow(int x, int y, int w, int h, bool repaint = true) const;
  bool MoveWindow(const Rect& r, bool repaint = true) const;
  bool SetWindowPos(HWND insertAfter, int x, int y, int cx, int cy, UINT flags) const;
  Rect GetClientRect() const;
  Rect GetWindowRect() const;
  CWnd* GetParent() const;
  HWND GetParentHwnd() const;
  HWND SetFocus() const;
  void SetWindowText(const WString& text) const;
  WString GetWindowText() const;
  HWND GetDlgItem(UINT id) const;
  UINT SetTimer(UINT id, UINT periodMs) const;
  bool KillTimer(UINT id) const;
  void UpdateWindow() const {}
  bool SetForegroundWindow() const;

  // Lets a window filter a message before it is dispatched (accelerators).
  virtual bool PreTranslateMessage(Msg& msg);

 protected:
  virtual bool PreCreateWindow(CreateStruct& cs);
  // Every message of the window arrives here.
  virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  // WM_COMMAND: offers the command to OnCmdMsg; true when handled.
  virtual bool OnCommand(WPARAM wParam, LPARAM lParam);
  // Called after the window got WM_DESTROY and is gone.
  virtual void PostNcDestroy() {}
  // The default processing of the message being handled.
  LRESULT Default();
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);

  // Base handlers that only give the default processing.
  int OnCreate(CreateStruct*) { return static_cast<int>(Default()); }
  void OnSize(UINT, int, int) { Default(); }
  void OnDestroy() { Default(); }
  void OnKeyUp(UINT, UINT, UINT) { Default(); }
  void OnHScroll(UINT, UINT, HWND) { Default(); }
  void OnActivate(UINT, HWND, bool) { Default(); }
  void OnInitMenuPopup(HMENU, UINT, bool) { Default(); }
  void OnSetFocus(HWND) { Default(); }
  void OnTimer(UINT) { Default(); }

  static Device& Dev();

 private:
  LRESULT Dispatch(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  WndProc MakeProc();

  WndProc oldProc_;
  std::optional<Msg> current_;
};
