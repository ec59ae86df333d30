#pragma once
// Where things are on the device screen: the task bar, the menu bar at the
// bottom with its soft keys and tool buttons, windows through their client
// origins, and open pop-up menus. The painter draws by it and the stylus
// hit-tests by it, so a tap lands where the picture shows.
#include <optional>
#include <vector>

#include "platform/device.h"
#include "platform/paint/canvas.h"

namespace platform::paint {

class Layout {
 public:
  Layout(const Device& device, Canvas& measure);

  int TaskBarHeight() const;  // 0 when the task bar is hidden
  Rect TaskBar() const;
  // The menu bar shown at the bottom of the screen (the foreground window's
  // visible one), 0 when none.
  HWND ShownMenuBar() const;
  Rect MenuBarArea() const;

  struct BarItem {
    Rect rect;
    int softKey = -1;  // index of a soft key, or
    int button = -1;   // index of a tool button
  };
  std::vector<BarItem> MenuBarItems(HWND bar) const;

  // Screen position of the client area's origin of a window; a captioned
  // pop-up (dialog, message box) starts below the task bar and its caption.
  Point ClientOrigin(HWND hwnd) const;
  // A window's rectangle on the screen.
  Rect ScreenRect(HWND hwnd) const;
  // The caption line of a captioned pop-up, empty for other windows.
  Rect CaptionRect(HWND top) const;
  bool HasCaption(HWND top) const;

  struct MenuBox {
    HMENU menu = 0;
    Rect rect;
    std::vector<Rect> items;  // one per item, separators included
  };
  // The boxes of an open pop-up menu: the menu itself, then each open sub-menu.
  std::vector<MenuBox> PopupBoxes(const ModalEntry& popup) const;

  // The message box's OK button.
  Rect MessageBoxButton(HWND box) const;
  // Entry `index` of an open-file dialog's list.
  Rect FileEntryRect(HWND dialog, int index) const;
  int FileEntryHeight() const;

  // The window that a point on the screen falls on (deepest visible child), 0 for none.
  HWND WindowAt(Point screen) const;
  // Top-level windows of this program that are shown, bottom first (the foreground one last).
  std::vector<HWND> PaintOrder() const;

 private:
  MenuBox MeasureMenu(HMENU menu, Point anchor, bool alignBottom, bool alignRight) const;
  HWND ChildAt(HWND parent, Point screen) const;

  const Device& device_;
  Canvas& measure_;
};

}  // namespace platform::paint
