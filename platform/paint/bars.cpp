// The task bar at the top and the menu bar at the bottom.
#include "platform/paint/parts.h"
#include "platform/paint/theme.h"

namespace platform::paint::parts {

void TaskBar(const Scene& s) {
  const Rect bar = s.layout.TaskBar();
  s.canvas.Fill(bar, theme::kTaskBar);
  const HWND fg = s.device.GetForegroundWindow();
  const Window* w = s.device.Find(fg);
  const int pad = s.canvas.Scale(6);
  Rect title{bar.left + pad, bar.top, bar.right - pad, bar.bottom};
  // A dialog in front offers "ok" at the right end of the task bar.
  if (s.layout.HasCaption(fg) && w && w->className == wndclass::Dialog) {
    const int okW = s.canvas.Scale(28);
    const Rect ok{bar.right - okW - pad, bar.top + s.canvas.Scale(4), bar.right - pad, bar.bottom - s.canvas.Scale(4)};
    s.canvas.Frame(ok, theme::kTaskBarText);
    s.canvas.Text(ok, u"ok", {theme::kPoints, true, Align::Center, theme::kTaskBarText});
    // The title stops short of the button, so a long title never runs under it.
    title.right = ok.left - pad;
  }
  // The program's title: its main window's, also while one of its dialogs is in front.
  while (w && w->owner && s.device.Find(w->owner)) w = s.device.Find(w->owner);
  if (w && w->process == 0) {
    s.canvas.Text(title, w->text, {theme::kCaptionPoints, true, Align::Left, theme::kTaskBarText});
  }
}

void MenuBar(const Scene& s, HWND bar) {
  const MenuBarState* m = s.device.MenuBar(bar);
  // With no state for this handle, nothing is drawn, not even the bar's background.
  if (!m) return;
  const Rect area = s.layout.MenuBarArea();
  s.canvas.Fill(area, theme::kMenuBar);
  s.canvas.Line(area.left, area.top, area.right, area.top, theme::kMenuBarLine);
  for (const Layout::BarItem& item : s.layout.MenuBarItems(bar)) {
    if (item.softKey >= 0) {
      const SoftKey& key = m->softKeys[static_cast<std::size_t>(item.softKey)];
      if (m->pressedSoftKey == item.softKey) s.canvas.Fill(item.rect, theme::kPressed);
      s.canvas.Text(item.rect, key.text, {theme::kPoints, true, Align::Center, theme::kMenuBarText});
      continue;
    }
    const ToolButton& b = m->buttons[static_cast<std::size_t>(item.button)];
    const Rect r = item.rect;
    const int inset = s.canvas.Scale(2);
    // The face is inset twice as much vertically as horizontally: where Scale(2) is 2, a 40x30
    // cell gets a 36x22 face.
    const Rect face{r.left + inset, r.top + inset * 2, r.right - inset, r.bottom - inset * 2};
    // Pressed, from the bar's pressedButton or the button's own TBSTATE_PRESSED, takes precedence
    // over checked.
    if (m->pressedButton == item.button || (b.state & TBSTATE_PRESSED)) {
      s.canvas.Fill(face, theme::kPressed);
    } else if (b.state & TBSTATE_CHECKED) {
      s.canvas.Fill(face, theme::kChecked);
    }
    // The image, centred at its own size.
    const int iw = m->imageWidth, ih = m->imageHeight;
    // Integer halves: a 40-wide cell with a 16-wide image starts 12 in, and an odd gap loses its
    // extra pixel on the left side.
    const Rect image{r.left + (r.Width() - iw) / 2, r.top + (r.Height() - ih) / 2, r.left + (r.Width() - iw) / 2 + iw,
                     r.top + (r.Height() - ih) / 2 + ih};
    // An image index outside the list draws an outlined box instead; a button without
    // TBSTATE_ENABLED draws its shape in the line colour.
    if (b.image >= 0 && b.image < static_cast<int>(m->images.size())) {
      s.canvas.Shape(image, m->images[static_cast<std::size_t>(b.image)].polygons,
                     (b.state & TBSTATE_ENABLED) ? theme::kMenuBarText : theme::kMenuBarLine);
    } else {
      s.canvas.Frame(image, theme::kMenuBarText);
    }
  }
}

}  // namespace platform::paint::parts
