// The window tree: creation and destruction, geometry, visibility, focus and activation.
#include <algorithm>

#include "platform/device.h"

// peghelp.exe is listed from the start, so CreateProcess accepts it without a file.
Device::Device(Clock& clock, FileSystem& files, Registry& registry, ScreenConfig screen)
    : clock_(clock), files_(files), registry_(registry), screen_(screen) {
  // The handheld's help viewer is part of the system.
  systemPrograms_.push_back(u"peghelp.exe");
}

Device::~Device() = default;

Window* Device::Find(HWND hwnd) {
  auto it = windows_.find(hwnd);
  return it == windows_.end() ? nullptr : &it->second;
}
const Window* Device::Find(HWND hwnd) const {
  auto it = windows_.find(hwnd);
  return it == windows_.end() ? nullptr : &it->second;
}
bool Device::IsWindow(HWND hwnd) const { return Find(hwnd) != nullptr; }

// The parent must exist. With WS_CHILD, cs.parent becomes the parent; otherwise it becomes the
// owner. The procedure is the given one, else the built-in class's procedure, else BaseDefProc.
HWND Device::CreateWindowEx(const CreateStruct& cs, WndProc proc) {
  if (cs.parent && !IsWindow(cs.parent)) return 0;
  const HWND hwnd = nextHwnd_++;
  Window w;
  w.hwnd = hwnd;
  w.parent = (cs.style & WS_CHILD) ? cs.parent : 0;
  w.owner = (cs.style & WS_CHILD) ? 0 : cs.parent;
  w.className = cs.className;
  w.text = cs.text;
  w.style = cs.style;
  w.exStyle = cs.exStyle;
  w.rect = cs.rect;
  w.id = cs.id;
  w.classProc = BuiltinProc(cs.className);
  w.proc = proc ? std::move(proc) : (w.classProc ? w.classProc : WndProc([this](HWND h, UINT m, WPARAM wp, LPARAM lp) {
    return BaseDefProc(h, m, wp, lp);
  }));
  windows_.emplace(hwnd, std::move(w));
  // Looked up again because w was moved into the map.
  if (const HWND parent = windows_[hwnd].parent) {
    auto& siblings = windows_[parent].children;
    siblings.push_back(hwnd);  // new children go to the bottom of the z-order
  } else {
    topLevel_.push_back(hwnd);
  }
  // WM_CREATE gets a pointer to a copy, so the handler cannot change the caller's CreateStruct.
  CreateStruct copy = cs;
  const LRESULT r = SendMessage(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&copy));
  // A WM_CREATE result of -1 destroys the window. The call also returns 0 if the handler destroyed
  // the window itself.
  if (r == -1) {
    DestroyWindow(hwnd);
    return 0;
  }
  return IsWindow(hwnd) ? hwnd : 0;
}

bool Device::DestroyWindow(HWND hwnd) {
  if (!IsWindow(hwnd)) return false;
  // Owned top-level windows (dialogs) go first, then this window, then its children.
  for (HWND other : TopLevelWindows()) {
    const Window* w = Find(other);
    if (w && w->owner == hwnd) DestroyWindow(other);
  }
  SendMessage(hwnd, WM_DESTROY);
  // The WM_DESTROY handler may already have destroyed the window; in that case the cleanup below
  // has been done.
  if (!IsWindow(hwnd)) return true;
  // Copied because each child's destruction erases it from this list.
  const std::vector<HWND> children = windows_[hwnd].children;
  for (HWND child : children) DestroyWindow(child);
  Window* w = Find(hwnd);
  // Destroying the children may have re-entered and removed this window.
  if (!w) return true;
  if (w->parent) {
    if (Window* p = Find(w->parent)) std::erase(p->children, hwnd);
  } else {
    std::erase(topLevel_, hwnd);
  }
  const HWND owner = w->owner;
  const bool wasForeground = foreground_ == hwnd;
  if (w->systemMenu) DestroyMenu(w->systemMenu);
  // Timers, hot keys and the hosted control go with the window, so none of them is left pointing
  // at a dead handle.
  std::erase_if(timers_, [hwnd](const Timer& t) { return t.hwnd == hwnd; });
  std::erase_if(hotKeys_, [hwnd](const auto& kv) { return kv.second.hwnd == hwnd; });
  controls_.erase(hwnd);
  windows_.erase(hwnd);
  if (focus_ == hwnd) focus_ = 0;
  if (foreground_ == hwnd) foreground_ = 0;
  // Closing a dialog gives the activation back to its owner.
  if (wasForeground && owner && IsWindow(owner)) SetForegroundWindow(owner);
  return true;
}

HWND Device::GetParent(HWND hwnd) const {
  const Window* w = Find(hwnd);
  if (!w) return 0;
  // A top-level window answers its owner.
  return w->parent ? w->parent : w->owner;
}

HWND Device::GetTopLevel(HWND hwnd) const {
  const Window* w = Find(hwnd);
  while (w && w->parent) w = Find(w->parent);
  return w ? w->hwnd : 0;
}

HWND Device::GetDlgItem(HWND parent, UINT id) const {
  const Window* p = Find(parent);
  if (!p) return 0;
  // Searches direct children only and returns the first match in z-order.
  for (HWND child : p->children) {
    const Window* c = Find(child);
    if (c && c->id == id) return child;
  }
  return 0;
}

Rect Device::GetWindowRect(HWND hwnd) const {
  const Window* w = Find(hwnd);
  if (!w) return {};
  Rect r = w->rect;
  // Each ancestor's rectangle is relative to its own parent, so adding their offsets gives screen
  // coordinates. A child at {5,5,25,15} inside a top-level window at {10,20,...} yields
  // {15,25,35,35}.
  for (const Window* p = Find(w->parent); p; p = Find(p->parent)) {
    r.left += p->rect.left;
    r.right += p->rect.left;
    r.top += p->rect.top;
    r.bottom += p->rect.top;
  }
  return r;
}

Rect Device::GetClientRect(HWND hwnd) const {
  const Window* w = Find(hwnd);
  if (!w) return {};
  // Only the size matters here; nothing is subtracted for borders or a caption.
  return {0, 0, w->rect.Width(), w->rect.Height()};
}

bool Device::MoveWindow(HWND hwnd, int x, int y, int width, int height, bool) {
  Window* w = Find(hwnd);
  if (!w) return false;
  // WM_SIZE is sent only when the size changes; a move alone sends nothing. The last argument is
  // ignored.
  const bool resized = w->rect.Width() != width || w->rect.Height() != height;
  w->rect = {x, y, x + width, y + height};
  if (resized)
    SendMessage(hwnd, WM_SIZE, 0, MakeLong(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height)));
  return true;
}

bool Device::SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
  Window* w = Find(hwnd);
  if (!w) return false;
  // Only HWND_TOP changes the z-order, by moving the window to the front of its siblings.
  if (!(flags & SWP_NOZORDER) && insertAfter == HWND_TOP) {
    auto& siblings = w->parent ? windows_[w->parent].children : topLevel_;
    std::erase(siblings, hwnd);
    siblings.insert(siblings.begin(), hwnd);
  }
  const Rect r = w->rect;
  const int nx = (flags & SWP_NOMOVE) ? r.left : x;
  const int ny = (flags & SWP_NOMOVE) ? r.top : y;
  const int nw = (flags & SWP_NOSIZE) ? r.Width() : cx;
  const int nh = (flags & SWP_NOSIZE) ? r.Height() : cy;
  // Goes through MoveWindow, so WM_SIZE follows the same rule.
  return MoveWindow(hwnd, nx, ny, nw, nh);
}

bool Device::ShowWindow(HWND hwnd, int cmd) {
  Window* w = Find(hwnd);
  if (!w) return false;
  const bool was = (w->style & WS_VISIBLE) != 0;
  // Any command other than SW_HIDE shows the window. The return value is the previous visibility.
  if (cmd == SW_HIDE) {
    w->style &= ~WS_VISIBLE;
  } else {
    w->style |= WS_VISIBLE;
  }
  return was;
}

bool Device::IsWindowVisible(HWND hwnd) const {
  // The window is visible only if it and every ancestor have WS_VISIBLE. Owners are not
  // considered.
  for (const Window* w = Find(hwnd); w; w = Find(w->parent)) {
    if (!(w->style & WS_VISIBLE)) return false;
  }
  return IsWindow(hwnd);
}

bool Device::EnableWindow(HWND hwnd, bool enable) {
  Window* w = Find(hwnd);
  if (!w) return false;
  const bool wasDisabled = (w->style & WS_DISABLED) != 0;
  if (enable) {
    w->style &= ~WS_DISABLED;
  } else {
    w->style |= WS_DISABLED;
  }
  // wasDisabled == enable means the state really changed. For a disabled window with enable true,
  // WM_ENABLE 1 is sent. The return value is the previous disabled state.
  if (wasDisabled == enable) SendMessage(hwnd, WM_ENABLE, enable ? 1 : 0);
  return wasDisabled;
}

bool Device::IsWindowEnabled(HWND hwnd) const {
  const Window* w = Find(hwnd);
  return w && !(w->style & WS_DISABLED);
}

HWND Device::SetFocus(HWND hwnd) {
  const HWND old = focus_;
  // An unknown window changes nothing and returns 0. A handle of 0 clears the focus.
  if (hwnd && !IsWindow(hwnd)) return 0;
  if (old == hwnd) return old;
  // Focus is set before either message, so handlers see the new focus. WM_SETFOCUS is skipped if
  // the WM_KILLFOCUS handler moved the focus elsewhere.
  focus_ = hwnd;
  if (old && IsWindow(old)) SendMessage(old, WM_KILLFOCUS, hwnd);
  if (hwnd && focus_ == hwnd) SendMessage(hwnd, WM_SETFOCUS, old);
  return old;
}

bool Device::SetForegroundWindow(HWND hwnd) {
  // Any window brings its top-level ancestor to the foreground.
  const HWND top = GetTopLevel(hwnd);
  if (!top) return false;
  const HWND old = foreground_;
  if (old == top) return true;
  foreground_ = top;
  if (old && IsWindow(old)) SendMessage(old, WM_ACTIVATE, WA_INACTIVE, static_cast<LPARAM>(top));
  // The activation is skipped if the deactivation handler already changed the foreground.
  if (foreground_ == top && IsWindow(top)) SendMessage(top, WM_ACTIVATE, WA_ACTIVE, static_cast<LPARAM>(old));
  return true;
}

HWND Device::CreateOtherProgramWindow() {
  CreateStruct cs;
  cs.className = wndclass::OtherProgram;
  cs.style = WS_POPUP | WS_VISIBLE;
  cs.rect = {0, 0, screen_.width, screen_.height};
  const HWND hwnd = CreateWindowEx(cs);
  // process 1 keeps this window out of TopLevelWindows, so owner cleanup and rotation resizing
  // pass it by.
  if (Window* w = Find(hwnd)) w->process = 1;
  return hwnd;
}

// Returns the previous procedure so the caller can chain to it. An unknown window gives an empty
// procedure.
WndProc Device::SetWindowProc(HWND hwnd, WndProc proc) {
  Window* w = Find(hwnd);
  if (!w) return {};
  std::swap(w->proc, proc);
  return proc;
}

// Sets the text directly and sends no message.
bool Device::SetWindowText(HWND hwnd, const WString& text) {
  Window* w = Find(hwnd);
  if (!w) return false;
  w->text = text;
  return true;
}

WString Device::GetWindowText(HWND hwnd) const {
  const Window* w = Find(hwnd);
  return w ? w->text : WString{};
}

std::vector<HWND> Device::TopLevelWindows() const {
  std::vector<HWND> result;
  for (HWND h : topLevel_) {
    const Window* w = Find(h);
    if (w && w->process == 0) result.push_back(h);
  }
  // Handles come from an increasing counter, so sorting gives creation order.
  std::sort(result.begin(), result.end());
  return result;
}
