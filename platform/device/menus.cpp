// Menus: building them, check and radio marks, tracking a pop-up, the system menu.
#include "platform/device.h"

// Handles count up from nextMenu_, and each new handle gets an empty item list.
HMENU Device::CreateMenu() {
  const HMENU h = nextMenu_++;
  menus_[h];
  return h;
}

// Removes the menu, then its pop-ups recursively. The items are copied first because erasing frees
// the list being walked.
bool Device::DestroyMenu(HMENU menu) {
  auto it = menus_.find(menu);
  if (it == menus_.end()) return false;
  const std::vector<MenuItem> items = it->second;
  menus_.erase(it);
  for (const MenuItem& item : items) {
    if (item.popup) DestroyMenu(item.popup);
  }
  return true;
}

bool Device::AppendMenu(HMENU menu, const MenuItem& item) {
  auto* items = MenuItems(menu);
  if (!items) return false;
  items->push_back(item);
  return true;
}

std::vector<MenuItem>* Device::MenuItems(HMENU menu) {
  auto it = menus_.find(menu);
  return it == menus_.end() ? nullptr : &it->second;
}

const std::vector<MenuItem>* Device::MenuItems(HMENU menu) const {
  auto it = menus_.find(menu);
  return it == menus_.end() ? nullptr : &it->second;
}

HMENU Device::GetSubMenu(HMENU menu, int pos) {
  auto* items = MenuItems(menu);
  if (!items || pos < 0 || pos >= static_cast<int>(items->size())) return 0;
  return (*items)[static_cast<std::size_t>(pos)].popup;
}

// Returns the item's previous mark, MF_CHECKED or MF_UNCHECKED, or -1 if not found. By position it
// looks only in this menu; by id it tries this menu's plain items, then each pop-up depth-first.
// Either way the radio mark is cleared.
int Device::CheckMenuItem(HMENU menu, UINT idOrPos, UINT flags) {
  auto* items = MenuItems(menu);
  if (!items) return -1;
  const bool check = (flags & MF_CHECKED) != 0;
  if (flags & MF_BYPOSITION) {
    if (idOrPos >= items->size()) return -1;
    MenuItem& item = (*items)[idOrPos];
    const int was = item.checked ? MF_CHECKED : MF_UNCHECKED;
    item.checked = check;
    item.radio = false;
    return was;
  }
  for (MenuItem& item : *items) {
    if (!item.separator && !item.popup && item.id == idOrPos) {
      const int was = item.checked ? MF_CHECKED : MF_UNCHECKED;
      item.checked = check;
      item.radio = false;
      return was;
    }
  }
  for (const MenuItem& item : *items) {
    if (item.popup) {
      const int r = CheckMenuItem(item.popup, idOrPos, flags);
      if (r != -1) return r;
    }
  }
  return -1;
}

// By position, last must exist and check must lie in [first, last], and each item in the range is
// marked only if it is check. By id, every non-separator item in range in this menu is updated,
// and false means none was.
bool Device::CheckMenuRadioItem(HMENU menu, UINT first, UINT last, UINT check, UINT flags) {
  auto* items = MenuItems(menu);
  if (!items || first > last) return false;
  if (flags & MF_BYPOSITION) {
    if (last >= items->size() || check < first || check > last) return false;
    for (UINT i = first; i <= last; ++i) {
      (*items)[i].checked = i == check;
      (*items)[i].radio = i == check;
    }
    return true;
  }
  bool found = false;
  for (MenuItem& item : *items) {
    if (!item.separator && item.id >= first && item.id <= last) {
      item.checked = item.id == check;
      item.radio = item.id == check;
      found = true;
    }
  }
  return found;
}

// Sends WM_INITMENUPOPUP first so the owner can update its marks, then runs the pop-up modally.
// Only a positive result counts as a choice, and it is sent to the owner as WM_COMMAND if the
// owner still exists. Returns the command, or 0.
UINT Device::TrackPopupMenu(HMENU menu, UINT flags, int x, int y, HWND owner) {
  if (!MenuItems(menu) || !IsWindow(owner)) return 0;
  SendMessage(owner, WM_INITMENUPOPUP, menu, 0);
  const LRESULT result = RunModal(ModalKind::PopupMenu, owner, menu, Point{x, y}, flags);
  const UINT choice = result > 0 ? static_cast<UINT>(result) : 0;
  if (choice && IsWindow(owner)) SendMessage(owner, WM_COMMAND, choice, 0);
  return choice;
}

// Ends the top pop-up with the command as its result; a command of 0 makes TrackPopupMenu report
// no choice.
bool Device::ChoosePopupCommand(UINT command) {
  ModalEntry* top = TopModal();
  if (!top || top->kind != ModalKind::PopupMenu) return false;
  top->ended = true;
  top->result = command;
  return true;
}

// Only windows with WS_SYSMENU have one. It is created on first request with a single Close item
// (SC_CLOSE) and kept on the window.
HMENU Device::GetSystemMenu(HWND hwnd) {
  Window* w = Find(hwnd);
  if (!w || !(w->style & WS_SYSMENU)) return 0;
  if (!w->systemMenu) {
    const HMENU m = CreateMenu();
    AppendMenu(m, MenuItem{u"Close", SC_CLOSE});
    Find(hwnd)->systemMenu = m;
  }
  return Find(hwnd)->systemMenu;
}
