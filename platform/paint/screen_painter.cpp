/*
 * Paints the device screen in layers on one canvas limited to the repaint rectangle. The layers go
 * in this order: the desktop colour, then each top-level window's frame followed by its visible
 * child controls, then a grey cover when the foreground window's process is not 0, then the shown
 * menu bar, the task bar and any pop-up menus still open. Each later layer draws over the earlier
 * ones, so this order is what keeps bars and menus on top.
 */
#include "platform/paint/screen_painter.h"

#include "platform/paint/canvas.h"
#include "platform/paint/layout.h"
#include "platform/paint/parts.h"
#include "platform/paint/theme.h"

namespace platform::paint {

namespace {

// Paints one window and then its subtree. A hidden window skips its whole subtree. Menu-bar
// windows are left out here because Paint draws the shown menu bar in its own later layer.
void PaintTree(const parts::Scene& s, HWND hwnd) {
  const Window* w = s.device.Find(hwnd);
  if (!w || !(w->style & WS_VISIBLE) || w->className == wndclass::MenuBar) return;
  parts::Control(s, hwnd);
  const std::vector<HWND> children = w->children;
  // Children are kept topmost first: paint from the bottom up.
  for (auto it = children.rbegin(); it != children.rend(); ++it) PaintTree(s, *it);
}

}  // namespace

void ScreenPainter::Paint(Device& device, Surface& surface, const Rect& clip) {
  Canvas canvas(surface, fonts_, device.LogPixelsY());
  const Layout layout(device, canvas);
  const parts::Scene scene{device, canvas, layout, clip};
  // Every fill and draw below, the full-surface fills included, is limited to this clip; PopClip
  // at the end matches it.
  canvas.PushClip(clip);
  canvas.Fill({0, 0, surface.Width(), surface.Height()}, theme::kDesktop);
  for (HWND top : layout.PaintOrder()) {
    parts::TopLevelFrame(scene, top);
    const Window* w = device.Find(top);
    if (!w) continue;
    const std::vector<HWND> children = w->children;
    for (auto it = children.rbegin(); it != children.rend(); ++it) PaintTree(scene, *it);
  }
  // Another program in front covers the player.
  if (const Window* fg = device.Find(device.GetForegroundWindow()); fg && fg->process != 0) {
    canvas.Fill({0, 0, surface.Width(), surface.Height()}, theme::kOtherProgram);
  }
  if (const HWND bar = layout.ShownMenuBar()) parts::MenuBar(scene, bar);
  if (layout.TaskBarHeight() > 0) parts::TaskBar(scene);
  for (const auto& entry : device.ModalStack()) {
    if (entry->kind == ModalKind::PopupMenu && !entry->ended) parts::PopupMenu(scene, *entry);
  }
  canvas.PopClip();
  // Flushes cairo's pending drawing so that anything reading the surface's pixel memory sees it.
  cairo_surface_flush(surface.Get());
}

}  // namespace platform::paint
