/*
 * Computes screen geometry from the device's window and menu state, measuring text with the shared
 * canvas so sizes follow its dpi and typeface. A child window is placed by adding each parent's
 * offset up to a top-level window's client origin; for a captioned pop-up that origin lies below
 * the task bar and caption. PaintOrder gives the stacking of top-level windows, and ShownMenuBar
 * and WindowAt both read it, with hit tests walking it from the top down. Pop-up menus are
 * measured box by box, each open sub-menu anchored to the open item of the box before it.
 */
#include "platform/paint/layout.h"

#include <algorithm>

#include "platform/paint/theme.h"

namespace platform::paint {

Layout::Layout(const Device& device, Canvas& measure) : device_(device), measure_(measure) {}

// The task bar takes the screen's menu bar height.
int Layout::TaskBarHeight() const { return device_.TaskBarVisible() ? device_.Screen().menuBarHeight : 0; }

Rect Layout::TaskBar() const { return {0, 0, device_.Screen().width, TaskBarHeight()}; }

HWND Layout::ShownMenuBar() const {
  const std::vector<HWND> order = PaintOrder();
  // Only the last window in paint order is examined, and its first visible menu-bar child is
  // returned.
  if (order.empty()) return 0;
  const Window* top = device_.Find(order.back());
  if (!top) return 0;
  for (HWND child : top->children) {
    const Window* c = device_.Find(child);
    if (c && c->className == wndclass::MenuBar && device_.IsWindowVisible(child)) return child;
  }
  return 0;
}

Rect Layout::MenuBarArea() const {
  const ScreenConfig& s = device_.Screen();
  return {0, s.height - s.menuBarHeight, s.width, s.height};
}

std::vector<Layout::BarItem> Layout::MenuBarItems(HWND bar) const {
  std::vector<BarItem> items;
  const MenuBarState* m = device_.MenuBar(bar);
  if (!m) return items;
  const Rect area = MenuBarArea();
  // Soft keys: the first at the left end, the second at the right end.
  int left = area.left, right = area.right;
  // At most two soft keys are laid out, each as wide as its text plus padding on both sides. The
  // first takes space from the left end and the second from the right, narrowing the room left for
  // tool buttons.
  for (std::size_t i = 0; i < m->softKeys.size() && i < 2; ++i) {
    const int w = static_cast<int>(measure_.TextWidth(m->softKeys[i].text, theme::kPoints, false)) +
                  2 * measure_.Scale(theme::kSoftKeyPad);
    if (i == 0) {
      items.push_back({{left, area.top, left + w, area.bottom}, static_cast<int>(i), -1});
      left += w;
    } else {
      items.push_back({{right - w, area.top, right, area.bottom}, static_cast<int>(i), -1});
      right -= w;
    }
  }
  // Tool buttons follow the left soft key.
  const int bw = m->imageWidth + measure_.Scale(theme::kToolButtonPad);
  int x = left;
  for (std::size_t i = 0; i < m->buttons.size(); ++i) {
    const ToolButton& b = m->buttons[i];
    // Hidden buttons take no room, and a command of 0 only adds a separator gap. Layout stops at
    // the first button that would cross into the right soft key. Each item records its index in
    // m->buttons, so hidden buttons still count toward the indices.
    if (b.state & TBSTATE_HIDDEN) continue;
    if (b.command == 0) {
      x += measure_.Scale(theme::kToolSeparator);
      continue;
    }
    if (x + bw > right) break;
    items.push_back({{x, area.top, x + bw, area.bottom}, -1, static_cast<int>(i)});
    x += bw;
  }
  return items;
}

bool Layout::HasCaption(HWND top) const {
  const Window* w = device_.Find(top);
  return w && !w->parent && (w->style & WS_CAPTION) == WS_CAPTION &&
         (w->className == wndclass::Dialog || w->className == wndclass::MessageBox ||
          w->className == wndclass::FileDialog);
}

Rect Layout::CaptionRect(HWND top) const {
  if (!HasCaption(top)) return {};
  const Window* w = device_.Find(top);
  // The caption starts no higher than the task bar's bottom, so a window placed at the top of the
  // screen still shows its caption below the bar.
  const int y = std::max(w->rect.top, TaskBarHeight());
  return {w->rect.left, y, w->rect.right, y + measure_.Scale(theme::kCaptionHeight)};
}

Point Layout::ClientOrigin(HWND hwnd) const {
  const Window* w = device_.Find(hwnd);
  if (!w) return {};
  if (!w->parent) {
    if (HasCaption(hwnd)) return {w->rect.left, CaptionRect(hwnd).bottom};
    return {w->rect.left, w->rect.top};
  }
  // A child's rectangle is relative to its parent's client origin, so the recursion adds each
  // ancestor's offset until it reaches a top-level window.
  const Point p = ClientOrigin(w->parent);
  return {p.x + w->rect.left, p.y + w->rect.top};
}

Rect Layout::ScreenRect(HWND hwnd) const {
  const Window* w = device_.Find(hwnd);
  if (!w) return {};
  if (!w->parent) return w->rect;
  const Point p = ClientOrigin(w->parent);
  return {p.x + w->rect.left, p.y + w->rect.top, p.x + w->rect.right, p.y + w->rect.bottom};
}

std::vector<HWND> Layout::PaintOrder() const {
  std::vector<HWND> order;
  const HWND fg = device_.GetForegroundWindow();
  for (HWND h : device_.TopLevelWindows()) {
    if (h != fg && device_.IsWindowVisible(h)) order.push_back(h);
  }
  // Modal windows stay above their owners, in the order they were shown.
  std::stable_sort(order.begin(), order.end(), [this](HWND a, HWND b) {
    const Window* wa = device_.Find(a);
    const Window* wb = device_.Find(b);
    // Windows without an owner sort first. stable_sort keeps the device's order within each group,
    // so owned windows follow all unowned ones in their listed order.
    return (wa->owner == 0) > (wb->owner == 0);
  });
  // The foreground window is appended after the sort, so it is painted above owned windows too.
  if (fg && device_.IsWindowVisible(fg)) order.push_back(fg);
  return order;
}

Layout::MenuBox Layout::MeasureMenu(HMENU menu, Point anchor, bool alignBottom, bool alignRight) const {
  MenuBox box;
  box.menu = menu;
  const std::vector<MenuItem>* items = device_.MenuItems(menu);
  if (!items) return box;
  const int itemH = measure_.Scale(theme::kMenuItemHeight), sepH = measure_.Scale(theme::kSeparatorHeight);
  const int pad = measure_.Scale(theme::kMenuPadding), mark = measure_.Scale(theme::kMenuMarkWidth);
  double textW = 0;
  // The 2 leaves one pixel above and below the items, which start at y+1 and are inset one pixel
  // on each side.
  int height = 2;
  for (const MenuItem& item : *items) {
    if (!item.separator) textW = std::max(textW, measure_.TextWidth(item.text, theme::kPoints, false));
    height += item.separator ? sepH : itemH;
  }
  // The width fits the widest non-separator text plus a mark column and padding on both sides:
  // text 80, mark 16 and pad 4 give 120.
  const int width = static_cast<int>(textW) + 2 * mark + 2 * pad;
  const ScreenConfig& s = device_.Screen();
  int x = alignRight ? anchor.x - width : anchor.x;
  int y = alignBottom ? anchor.y - height : anchor.y;
  // Keep the menu on the screen, above the menu bar.
  const int bottom = ShownMenuBar() ? MenuBarArea().top : s.height;
  // Clamping keeps the menu within the screen's width and between the task bar and the menu bar,
  // or the screen's bottom. A menu taller than that room is pinned to the task bar and runs past
  // the bottom.
  x = std::clamp(x, 0, std::max(0, s.width - width));
  y = std::clamp(y, TaskBarHeight(), std::max(TaskBarHeight(), bottom - height));
  box.rect = {x, y, x + width, y + height};
  int iy = y + 1;
  for (const MenuItem& item : *items) {
    const int h = item.separator ? sepH : itemH;
    box.items.push_back({x + 1, iy, x + width - 1, iy + h});
    iy += h;
  }
  return box;
}

std::vector<Layout::MenuBox> Layout::PopupBoxes(const ModalEntry& popup) const {
  std::vector<MenuBox> boxes;
  if (popup.kind != ModalKind::PopupMenu) return boxes;
  boxes.push_back(
      MeasureMenu(popup.menu, popup.at, (popup.flags & TPM_BOTTOMALIGN) != 0, (popup.flags & TPM_RIGHTALIGN) != 0));
  for (std::size_t level = 0; level < popup.open.size() && level < boxes.size(); ++level) {
    const MenuBox& parent = boxes[level];
    const std::vector<MenuItem>* items = device_.MenuItems(parent.menu);
    const int index = popup.open[level];
    // Each entry of popup.open names the item open in the box at that level; the walk stops at an
    // index out of range or at an item without a sub-menu.
    if (!items || index < 0 || index >= static_cast<int>(items->size())) break;
    const MenuItem& item = (*items)[static_cast<std::size_t>(index)];
    if (!item.popup) break;
    const Rect& r = parent.items[static_cast<std::size_t>(index)];
    // The sub-menu is first placed overlapping the parent's right edge by 4 scaled pixels and one
    // pixel above its item. If clamping pushed it left of that point, it is measured again
    // right-aligned at the parent's left edge.
    MenuBox sub = MeasureMenu(item.popup, {parent.rect.right - measure_.Scale(4), r.top - 1}, false, false);
    // No room on the right: open to the left of the parent instead.
    if (sub.rect.left < parent.rect.right - measure_.Scale(4)) {
      sub = MeasureMenu(item.popup, {parent.rect.left + measure_.Scale(4), r.top - 1}, false, true);
    }
    boxes.push_back(std::move(sub));
  }
  return boxes;
}

Rect Layout::MessageBoxButton(HWND box) const {
  const Window* w = device_.Find(box);
  if (!w) return {};
  const int bw = measure_.Scale(60), bh = measure_.Scale(22), margin = measure_.Scale(10);
  // The button is scaled 60 by 22, centred horizontally and 10 above the window's bottom, or above
  // the menu bar when one is shown.
  const int bottom = (ShownMenuBar() ? MenuBarArea().top : w->rect.bottom) - margin;
  const int cx = (w->rect.left + w->rect.right) / 2;
  return {cx - bw / 2, bottom - bh, cx - bw / 2 + bw, bottom};
}

int Layout::FileEntryHeight() const { return measure_.Scale(theme::kMenuItemHeight); }

Rect Layout::FileEntryRect(HWND dialog, int index) const {
  const Window* w = device_.Find(dialog);
  if (!w) return {};
  const Point origin = ClientOrigin(dialog);
  // Row 0 holds the folder line, so entry index sits one row lower.
  const int top = origin.y + FileEntryHeight() * (index + 1);
  return {w->rect.left, top, w->rect.right, top + FileEntryHeight()};
}

HWND Layout::ChildAt(HWND parent, Point p) const {
  const Window* w = device_.Find(parent);
  if (!w) return 0;
  for (HWND child : w->children) {  // topmost first
    const Window* c = device_.Find(child);
    // Hidden children and menu bars are skipped; on a hit the search recurses for the deepest
    // child and falls back to this one.
    if (!c || !(c->style & WS_VISIBLE) || c->className == wndclass::MenuBar) continue;
    const Rect r = ScreenRect(child);
    if (p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom) {
      const HWND deeper = ChildAt(child, p);
      return deeper ? deeper : child;
    }
  }
  return 0;
}

HWND Layout::WindowAt(Point p) const {
  const std::vector<HWND> order = PaintOrder();
  // The walk runs from the topmost window down, so the first rectangle containing the point wins;
  // right and bottom edges are exclusive.
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    const Rect r = ScreenRect(*it);
    if (p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom) {
      const HWND child = ChildAt(*it, p);
      return child ? child : *it;
    }
  }
  return 0;
}

}  // namespace platform::paint
