#pragma once
// The painter's pieces, one per kind of thing on the screen.
#include "platform/device.h"
#include "platform/paint/canvas.h"
#include "platform/paint/layout.h"

namespace platform::paint::parts {

struct Scene {
  Device& device;
  Canvas& canvas;
  const Layout& layout;
  Rect clip;  // what is being repainted, screen coordinates
};

void TaskBar(const Scene& s);
void MenuBar(const Scene& s, HWND bar);
void PopupMenu(const Scene& s, const ModalEntry& popup);
// A top-level window's frame and background (caption of a dialog or message box).
void TopLevelFrame(const Scene& s, HWND top);
// A window's own look by its class; children are painted by the caller.
void Control(const Scene& s, HWND hwnd);

}  // namespace platform::paint::parts
