#pragma once
// A window of the device's window tree and what creates it.
#include <any>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/types.h"

using WndProc = std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)>;

// lParam of WM_CREATE points at one of these.
struct CreateStruct {
  std::string className;
  WString text;
  std::uint32_t style = 0;
  std::uint32_t exStyle = 0;
  Rect rect;  // relative to the parent's client area; screen coordinates for top-level windows
  HWND parent = 0;
  UINT id = 0;
};

struct Window {
  HWND hwnd = 0;
  HWND parent = 0;  // 0 for top-level windows
  HWND owner = 0;   // owner of a top-level window (dialogs)
  int process = 0;  // 0: this program; other values: other programs
  std::string className;
  WString text;
  std::uint32_t style = 0;
  std::uint32_t exStyle = 0;
  Rect rect;  // relative to the parent's client area (screen for top-level)
  UINT id = 0;
  std::vector<HWND> children;  // z-order, topmost first
  WndProc proc;
  WndProc classProc;  // a built-in class's own procedure (the default of a subclassed control)
  std::any state;     // a common control's own state
  HMENU systemMenu = 0;
};

// Class names of the built-in windows.
namespace wndclass {
inline constexpr char Static[] = "STATIC";
inline constexpr char Edit[] = "EDIT";
inline constexpr char Button[] = "BUTTON";
inline constexpr char ComboBox[] = "COMBOBOX";
inline constexpr char TrackBar[] = "msctls_trackbar32";
inline constexpr char MenuBar[] = "menu_worker";
inline constexpr char Dialog[] = "Dialog";
inline constexpr char MessageBox[] = "MessageBox";
inline constexpr char FileDialog[] = "OpenFileDialog";
inline constexpr char ControlHost[] = "ControlHost";
// The timer id of a hosted control's frame timer (ControlSite::SetFrameInterval).
inline constexpr unsigned kControlFrameTimer = 0x7A10;
// Posted to a hosted control's window when it has fired events not yet delivered.
inline constexpr unsigned kControlEventsPending = 0x0359;
inline constexpr char OtherProgram[] = "OtherProgram";
}  // namespace wndclass
