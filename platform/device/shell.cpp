// Shell and keyboard services: system metrics, hot keys, injected key events,
// full-screen requests, application-key association and gesture recognition.
#include "platform/device.h"

// Only three metrics are answered and the rest give 0. Width and height follow any orientation
// swap.
int Device::GetSystemMetrics(int index) const {
  switch (index) {
    case SM_CXSCREEN:
      return screen_.width;
    case SM_CYSCREEN:
      return screen_.height;
    case SM_CYMENU:
      return screen_.menuBarHeight;
    default:
      return 0;
  }
}

bool Device::RegisterHotKey(HWND hwnd, int id, UINT modifiers, UINT vk) {
  if (!IsWindow(hwnd)) return false;
  // A key combination belongs to one registration at a time; a window may
  // register the same id again (it replaces the old one).
  for (const auto& [otherId, key] : hotKeys_) {
    // MOD_KEYUP is ignored when combinations are compared, so vk with MOD_KEYUP under one id
    // conflicts with the same vk without it under another.
    if (otherId != id && key.vk == vk && (key.modifiers & ~MOD_KEYUP) == (modifiers & ~MOD_KEYUP)) return false;
  }
  auto it = hotKeys_.find(id);
  // An id held by a different window cannot be taken over.
  if (it != hotKeys_.end() && it->second.hwnd != hwnd) return false;
  hotKeys_[id] = {hwnd, id, modifiers, vk};
  return true;
}

bool Device::UnregisterHotKey(HWND hwnd, int id) {
  auto it = hotKeys_.find(id);
  if (it == hotKeys_.end() || it->second.hwnd != hwnd) return false;
  hotKeys_.erase(it);
  return true;
}

// The first registration for vk in id order answers, whatever its modifiers. A release is
// delivered only if that registration asked for MOD_KEYUP; otherwise false is returned.
bool Device::PressHotKey(UINT vk, bool release) {
  for (const auto& [id, key] : hotKeys_) {
    if (key.vk != vk) continue;
    if (release && !(key.modifiers & MOD_KEYUP)) return false;
    const UINT mods = (key.modifiers & ~MOD_KEYUP) | (release ? MOD_KEYUP : 0);
    // lParam carries the modifiers in its low word, with MOD_KEYUP set for a release, and vk in
    // its high word.
    PostMessage(key.hwnd, WM_HOTKEY, static_cast<WPARAM>(id), MakeLong(mods, vk));
    return true;
  }
  return false;
}

bool Device::IsKeyDown(UINT vk) const {
  auto it = keysDown_.find(vk);
  return it != keysDown_.end() && it->second;
}

// Keys that were never set read as up in IsKeyDown.
void Device::SetKeyDown(UINT vk, bool down) { keysDown_[vk] = down; }

void Device::KeyEvent(UINT vk, UINT, std::uint32_t flags) {
  // Injected key events are only counted for key-ups; no message is posted and keysDown_ is
  // unchanged.
  if (flags & KEYEVENTF_KEYUP) ++keyUps_[vk];
}

bool Device::SHFullScreen(HWND hwnd, std::uint32_t flags) {
  if (!IsWindow(hwnd)) return false;
  // Each show flag is applied before its hide flag, so when both are set, hide wins.
  lastFullScreen_ = flags;
  if (flags & SHFS_SHOWTASKBAR) taskBarVisible_ = true;
  if (flags & SHFS_HIDETASKBAR) taskBarVisible_ = false;
  if (flags & SHFS_SHOWSIPBUTTON) sipButtonVisible_ = true;
  if (flags & SHFS_HIDESIPBUTTON) sipButtonVisible_ = false;
  return true;
}

bool Device::SetAppKeyWindow(UINT vk, HWND hwnd) {
  // A handle of 0 stores 0, which AppKeyWindow answers just as it does for a key with no
  // association.
  if (hwnd && !IsWindow(hwnd)) return false;
  appKeys_[vk] = hwnd;
  return true;
}

HWND Device::AppKeyWindow(UINT vk) const {
  auto it = appKeys_.find(vk);
  return it == appKeys_.end() ? 0 : it->second;
}

bool Device::SHRecognizeGesture(HWND hwnd, Point pt) {
  // A pending tap-and-hold is used once, before the recognizer is asked.
  if (pendingTapAndHold_) {
    pendingTapAndHold_ = false;
    return true;
  }
  return gestureRecognizer && gestureRecognizer(hwnd, pt);
}
