#include "platform/display/screen_input.h"

#include <algorithm>

namespace platform::display {

namespace {
bool Inside(const Rect& r, Point p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }
LPARAM PointParam(Point p) {
  return MakeLong(static_cast<std::uint32_t>(static_cast<std::uint16_t>(p.x)),
                  static_cast<std::uint32_t>(static_cast<std::uint16_t>(p.y)));
}
}  // namespace

ScreenInput::ScreenInput(Device& device) : device_(device), measure_(measureSurface_, fonts_, device.LogPixelsY()) {}

paint::Layout ScreenInput::MakeLayout() { return paint::Layout(device_, measure_); }

bool ScreenInput::PopupTap(const paint::Layout& layout, Point p) {
  ModalEntry* top = device_.TopModal();
  if (!top || top->kind != ModalKind::PopupMenu) return false;
  const auto boxes = layout.PopupBoxes(*top);
  for (std::size_t level = boxes.size(); level-- > 0;) {
    const auto& box = boxes[level];
    if (!Inside(box.rect, p)) continue;
    const std::vector<MenuItem>* items = device_.MenuItems(box.menu);
    for (std::size_t i = 0; items && i < box.items.size() && i < items->size(); ++i) {
      if (!Inside(box.items[i], p)) continue;
      const MenuItem& item = (*items)[i];
      if (item.separator) return true;
      top->open.resize(level);
      top->open.push_back(static_cast<int>(i));
      if (!item.popup) device_.ChoosePopupCommand(item.id);
      return true;
    }
    return true;
  }
  device_.ChoosePopupCommand(0);  // a tap beside the menu closes it
  return true;
}

bool ScreenInput::MenuBarTap(const paint::Layout& layout, Point p, StylusEvent::Kind kind) {
  const HWND bar = layout.ShownMenuBar();
  MenuBarState* m = device_.MenuBar(bar);
  if (!m) return false;
  if (kind != StylusEvent::Kind::Down && m->pressedSoftKey < 0 && m->pressedButton < 0) return false;
  if (kind == StylusEvent::Kind::Down && !Inside(layout.MenuBarArea(), p)) return false;
  int softKey = -1, button = -1;
  for (const auto& item : layout.MenuBarItems(bar)) {
    if (Inside(item.rect, p)) {
      softKey = item.softKey;
      button = item.button;
    }
  }
  if (kind == StylusEvent::Kind::Up) {
    // The press counts where it started and ended on the same key.
    if (softKey >= 0 && softKey == m->pressedSoftKey) device_.PostSoftKeyPress(bar, softKey);
    if (button >= 0 && button == m->pressedButton) {
      device_.ClickToolButton(bar, m->buttons[static_cast<std::size_t>(button)].command);
    }
    m->pressedSoftKey = m->pressedButton = -1;
    device_.Invalidate(layout.MenuBarArea());
    return true;
  }
  if (kind == StylusEvent::Kind::Down) {
    m->pressedSoftKey = softKey;
    m->pressedButton = button;
    device_.Invalidate(layout.MenuBarArea());
  }
  return true;
}

void ScreenInput::TrackTo(const paint::Layout& layout, HWND track, Point p) {
  const TrackBarState* t = device_.TrackBar(track);
  if (!t) return;
  const Rect r = layout.ScreenRect(track);
  const int pad = measure_.Scale(7);
  const int span = std::max(1, r.Width() - 2 * pad);
  const int x = std::clamp(p.x - r.left - pad, 0, span);
  const int pos = t->min + static_cast<int>((static_cast<long long>(x) * (t->max - t->min) + span / 2) / span);
  if (pos != t->pos) device_.DragTrackBar(track, pos);
}

void ScreenInput::WindowStylus(const paint::Layout& layout, Point p, StylusEvent::Kind kind) {
  HWND target = captured_;
  if (kind == StylusEvent::Kind::Down) target = captured_ = layout.WindowAt(p);
  if (kind == StylusEvent::Kind::Up) captured_ = 0;
  const Window* w = device_.Find(target);
  if (!w) return;
  const Rect r = layout.ScreenRect(target);
  const bool over = Inside(r, p);
  const std::string& cls = w->className;
  if (cls == wndclass::Button) {
    ButtonState* b = device_.Button(target);
    const bool pressed = kind != StylusEvent::Kind::Up && over;
    if (b->pressed != pressed) device_.Invalidate(r);
    b->pressed = pressed;
    if (kind == StylusEvent::Kind::Up && over) device_.ClickButton(target);
    return;
  }
  if (cls == wndclass::TrackBar) {
    TrackTo(layout, target, p);
    return;
  }
  if (cls == wndclass::Edit && kind == StylusEvent::Kind::Down) {
    device_.SetFocus(target);
    return;
  }
  if (cls == wndclass::ComboBox && kind == StylusEvent::Kind::Up && over) {
    // A tap moves the drop-down list to its next item.
    const ComboState* c = device_.Combo(target);
    if (!c->items.empty()) {
      const int next = (c->selection + 1) % static_cast<int>(c->items.size());
      device_.SendMessage(target, CB_SETCURSEL, static_cast<WPARAM>(next));
      device_.PostMessage(device_.GetParent(target), WM_COMMAND, MakeLong(w->id, CBN_SELCHANGE),
                          static_cast<LPARAM>(target));
    }
    return;
  }
  if (cls == wndclass::Static || cls == wndclass::Dialog) return;
  // Any other window (the view, the control) gets the stylus in its client coordinates.
  const Point local{p.x - r.left, p.y - r.top};
  const UINT msg = kind == StylusEvent::Kind::Down ? WM_LBUTTONDOWN
                   : kind == StylusEvent::Kind::Up ? WM_LBUTTONUP
                                                   : WM_MOUSEMOVE;
  device_.PostMessage(target, msg, 0, PointParam(local));
}

void ScreenInput::Stylus(const StylusEvent& e) {
  const paint::Layout layout = MakeLayout();
  const Point p{e.x, e.y};
  if (e.kind == StylusEvent::Kind::Down && PopupTap(layout, p)) return;
  if (MenuBarTap(layout, p, e.kind)) return;
  ModalEntry* top = device_.TopModal();
  if (e.kind == StylusEvent::Kind::Down && top) {
    const Window* w = device_.Find(top->hwnd);
    if (top->kind == ModalKind::MessageBox) {
      if (Inside(layout.MessageBoxButton(top->hwnd), p)) device_.EndModal(top->hwnd, IDOK);
      return;
    }
    if (top->kind == ModalKind::FileDialog) {
      const FileDialogState* f = device_.FileDialog(top->hwnd);
      for (int i = 0; f && i < static_cast<int>(f->entries.size()); ++i) {
        if (Inside(layout.FileEntryRect(top->hwnd, i), p)) {
          device_.PickFileDialogEntry(i);
          return;
        }
      }
      return;
    }
    // The task bar's "ok" of a dialog.
    const Rect bar = layout.TaskBar();
    if (w && top->kind == ModalKind::Dialog && Inside(bar, p) && p.x >= bar.right - measure_.Scale(40)) {
      device_.PostMessage(top->hwnd, WM_COMMAND, IDOK);
      return;
    }
  }
  WindowStylus(layout, p, e.kind);
}

bool ScreenInput::PopupKey(UINT vk) {
  ModalEntry* top = device_.TopModal();
  if (!top || top->kind != ModalKind::PopupMenu) return false;
  if (top->open.empty()) top->open.push_back(-1);
  // The deepest open level's items.
  HMENU menu = top->menu;
  for (std::size_t level = 0; level + 1 < top->open.size(); ++level) {
    const auto* items = device_.MenuItems(menu);
    menu = (*items)[static_cast<std::size_t>(top->open[level])].popup;
  }
  const std::vector<MenuItem>* items = device_.MenuItems(menu);
  if (!items || items->empty()) return true;
  int& index = top->open.back();
  const int count = static_cast<int>(items->size());
  auto step = [&](int dir) {
    for (int n = 0; n < count; ++n) {
      index = (index + dir + count) % count;
      if (!(*items)[static_cast<std::size_t>(index)].separator) return;
    }
  };
  switch (vk) {
    case VK_DOWN:
      step(1);
      break;
    case VK_UP:
      step(index < 0 ? 0 : -1);
      break;
    case VK_LEFT:
      if (top->open.size() > 1) top->open.pop_back();
      break;
    case VK_RIGHT:
    case VK_RETURN:
      if (index >= 0) {
        const MenuItem& item = (*items)[static_cast<std::size_t>(index)];
        if (item.popup) {
          top->open.push_back(-1);
        } else if (vk == VK_RETURN) {
          device_.ChoosePopupCommand(item.id);
        }
      }
      break;
    case VK_ESCAPE:
      device_.ChoosePopupCommand(0);
      break;
    default:
      break;
  }
  device_.Invalidate({0, 0, device_.Screen().width, device_.Screen().height});
  return true;
}

bool ScreenInput::ModalKey(UINT vk) {
  ModalEntry* top = device_.TopModal();
  if (!top) return false;
  if (top->kind == ModalKind::MessageBox && (vk == VK_RETURN || vk == VK_ESCAPE)) {
    device_.EndModal(top->hwnd, IDOK);
    return true;
  }
  if (top->kind == ModalKind::FileDialog) {
    FileDialogState* f = device_.FileDialog(top->hwnd);
    const int count = f ? static_cast<int>(f->entries.size()) : 0;
    if (vk == VK_ESCAPE) device_.AnswerFileDialog(std::nullopt);
    if (vk == VK_DOWN && count) f->selection = std::min(f->selection + 1, count - 1);
    if (vk == VK_UP && count) f->selection = std::max(f->selection - 1, 0);
    if (vk == VK_RETURN && f && f->selection >= 0) device_.PickFileDialogEntry(f->selection);
    device_.Invalidate({0, 0, device_.Screen().width, device_.Screen().height});
    return true;
  }
  if (top->kind == ModalKind::Dialog && (vk == VK_RETURN || vk == VK_ESCAPE)) {
    device_.PostMessage(top->hwnd, WM_COMMAND, vk == VK_RETURN ? IDOK : IDCANCEL);
    return true;
  }
  return false;
}

void ScreenInput::Key(const KeyEvent& e) {
  if (e.down && PopupKey(e.vk)) return;
  if (e.down && ModalKey(e.vk)) return;
  const paint::Layout layout = MakeLayout();
  if (e.vk == VK_F1 || e.vk == VK_F2) {
    if (e.down) device_.PostSoftKeyPress(layout.ShownMenuBar(), e.vk == VK_F1 ? 0 : 1);
    return;
  }
  UINT hardware = e.vk;
  if (e.vk >= VK_F5 && e.vk <= VK_F8) hardware = VK_APP1 + (e.vk - VK_F5);
  if (e.vk == VK_RETURN) hardware = VK_ACTION;
  device_.SetKeyDown(hardware, e.down);
  if (device_.PressHotKey(hardware, !e.down)) return;
  if (e.vk >= VK_F5 && e.vk <= VK_F8) return;
  const HWND focus = device_.GetFocus();
  if (!focus) return;
  const TrackBarState* t = device_.TrackBar(focus);
  if (t && e.down && (e.vk == VK_LEFT || e.vk == VK_RIGHT)) {
    device_.DragTrackBar(focus, t->pos + (e.vk == VK_LEFT ? -1 : 1));
    return;
  }
  device_.PostMessage(focus, e.down ? WM_KEYDOWN : WM_KEYUP, e.vk, 0);
  if (e.down && e.vk == VK_BACK) device_.PostMessage(focus, WM_CHAR, u'\b', 0);
}

void ScreenInput::Text(const TextEvent& e) {
  const HWND focus = device_.GetFocus();
  if (!focus) return;
  for (char16_t c : e.text) device_.PostMessage(focus, WM_CHAR, c, 0);
}

}  // namespace platform::display
