#pragma once
// What the stylus and the keys mean on the device screen. A tap lands where
// the picture shows (the painter's layout decides what is where): on a
// pop-up menu, the menu bar's soft keys and tool buttons, the task bar's
// "ok", a message box or the open-file dialog, a control, or the window
// beneath. Keys: arrows are the d-pad, Enter the action key, F1/F2 the soft
// keys, F5-F8 the application keys, Escape cancels, typed text goes to the
// focused edit control.
#include <optional>

#include "platform/device.h"
#include "platform/display/display_backend.h"
#include "platform/paint/canvas.h"
#include "platform/paint/layout.h"

namespace platform::display {

class ScreenInput {
 public:
  explicit ScreenInput(Device& device);

  void Stylus(const StylusEvent& e);
  void Key(const KeyEvent& e);
  void Text(const TextEvent& e);

 private:
  paint::Layout MakeLayout();
  bool PopupTap(const paint::Layout& layout, Point p);
  bool MenuBarTap(const paint::Layout& layout, Point p, StylusEvent::Kind kind);
  bool PopupKey(UINT vk);
  bool ModalKey(UINT vk);
  void WindowStylus(const paint::Layout& layout, Point p, StylusEvent::Kind kind);
  void TrackTo(const paint::Layout& layout, HWND track, Point p);

  Device& device_;
  paint::Surface measureSurface_{1, 1};
  paint::Fonts fonts_;
  paint::Canvas measure_;
  HWND captured_ = 0;  // the window that got the stylus down keeps it until it goes up
};

}  // namespace platform::display
