// The common controls: static text, edit, push button, drop-down list, track
// bar, the shell's menu bar with soft keys and tool buttons.
#include <algorithm>

#include "platform/device.h"

namespace {
// The device's own message that presses a soft key of a menu bar.
constexpr UINT kMsgPressSoftKey = WM_USER + 0x7F01;

// Returns the window's state as T, creating a default T on first access. Returns null if the
// window is missing, belongs to another class, or its state holds another type.
template <class T>
T* StateOf(Window* w, const char* className) {
  if (!w || w->className != className) return nullptr;
  if (!w->state.has_value()) w->state = T{};
  return std::any_cast<T>(&w->state);
}
// A control that never had its state touched reads as the state's defaults.
template <class T>
const T* StateOf(const Window* w, const char* className) {
  // The const lookup must not create state, so an untouched control points at one shared default
  // instance and nothing is stored.
  static const T kDefault{};
  if (!w || w->className != className) return nullptr;
  const T* state = std::any_cast<T>(&w->state);
  return state ? state : &kDefault;
}
}  // namespace

// Each accessor ties one state type to one window class, so Edit on a button window returns null.
MenuBarState* Device::MenuBar(HWND hwnd) { return StateOf<MenuBarState>(Find(hwnd), wndclass::MenuBar); }
TrackBarState* Device::TrackBar(HWND hwnd) { return StateOf<TrackBarState>(Find(hwnd), wndclass::TrackBar); }
ComboState* Device::Combo(HWND hwnd) { return StateOf<ComboState>(Find(hwnd), wndclass::ComboBox); }
EditState* Device::Edit(HWND hwnd) { return StateOf<EditState>(Find(hwnd), wndclass::Edit); }
ButtonState* Device::Button(HWND hwnd) { return StateOf<ButtonState>(Find(hwnd), wndclass::Button); }
FileDialogState* Device::FileDialog(HWND hwnd) { return StateOf<FileDialogState>(Find(hwnd), wndclass::FileDialog); }
const MenuBarState* Device::MenuBar(HWND hwnd) const { return StateOf<MenuBarState>(Find(hwnd), wndclass::MenuBar); }
const TrackBarState* Device::TrackBar(HWND hwnd) const {
  return StateOf<TrackBarState>(Find(hwnd), wndclass::TrackBar);
}
const ComboState* Device::Combo(HWND hwnd) const { return StateOf<ComboState>(Find(hwnd), wndclass::ComboBox); }
const EditState* Device::Edit(HWND hwnd) const { return StateOf<EditState>(Find(hwnd), wndclass::Edit); }
const ButtonState* Device::Button(HWND hwnd) const { return StateOf<ButtonState>(Find(hwnd), wndclass::Button); }
const FileDialogState* Device::FileDialog(HWND hwnd) const {
  return StateOf<FileDialogState>(Find(hwnd), wndclass::FileDialog);
}

// Returns the message procedure for a built-in class, and any other class gets one that only calls
// BaseDefProc. Each lambda captures this and looks its state up again on every message.
WndProc Device::BuiltinProc(const std::string& className) {
  if (className == wndclass::TrackBar) {
    return [this](HWND h, UINT msg, WPARAM wp, LPARAM lp) -> LRESULT {
      TrackBarState* t = TrackBar(h);
      if (!t) return 0;
      switch (msg) {
        case TBM_GETPOS:
          return t->pos;
        case TBM_GETRANGEMIN:
          return t->min;
        case TBM_GETRANGEMAX:
          return t->max;
        case TBM_SETPOS:
          // The upper bound max(min, max) keeps clamp valid when max is below min, pinning pos to
          // min. With range 10..5, any position becomes 10.
          t->pos = std::clamp(static_cast<int>(lp), t->min, std::max(t->min, t->max));
          return 0;
        case TBM_SETRANGE:
          // Min comes from the low word and max from the high word of lparam, both read unsigned.
          // The position is then pulled into the new range.
          t->min = static_cast<int>(LoWord(static_cast<std::uint64_t>(lp)));
          t->max = static_cast<int>(HiWord(static_cast<std::uint64_t>(lp)));
          t->pos = std::clamp(t->pos, t->min, std::max(t->min, t->max));
          return 0;
        // Setting one bound alone leaves pos where it was, unlike TBM_SETRANGE.
        case TBM_SETRANGEMIN:
          t->min = static_cast<int>(lp);
          return 0;
        case TBM_SETRANGEMAX:
          t->max = static_cast<int>(lp);
          return 0;
        default:
          return BaseDefProc(h, msg, wp, lp);
      }
    };
  }
  if (className == wndclass::ComboBox) {
    return [this](HWND h, UINT msg, WPARAM wp, LPARAM lp) -> LRESULT {
      ComboState* c = Combo(h);
      if (!c) return 0;
      // Count is read before the switch, so CB_ADDSTRING returns the new item's index: adding to a
      // list of two returns 2.
      const int count = static_cast<int>(c->items.size());
      switch (msg) {
        case CB_ADDSTRING:
          // Lparam points to a WString, and a null lparam adds an empty item.
          c->items.push_back(lp ? *reinterpret_cast<const WString*>(lp) : WString{});
          return count;
        case CB_GETCOUNT:
          return count;
        case CB_GETCURSEL:
          return c->selection;
        case CB_SETCURSEL: {
          // Wparam is cut to 32 bits and sign-extended, so -1 or any out-of-range index clears the
          // selection and returns CB_ERR.
          const auto index = static_cast<std::int64_t>(static_cast<std::int32_t>(wp));
          c->selection = (index >= 0 && index < count) ? static_cast<int>(index) : -1;
          return c->selection >= 0 ? c->selection : CB_ERR;
        }
        case CB_GETLBTEXT: {
          const auto index = static_cast<std::int64_t>(static_cast<std::int32_t>(wp));
          // Copies the item into the WString at lparam and returns its length in characters.
          if (index < 0 || index >= count || !lp) return CB_ERR;
          *reinterpret_cast<WString*>(lp) = c->items[static_cast<std::size_t>(index)];
          return static_cast<LRESULT>(c->items[static_cast<std::size_t>(index)].size());
        }
        case CB_RESETCONTENT:
          c->items.clear();
          c->selection = -1;
          return 0;
        default:
          return BaseDefProc(h, msg, wp, lp);
      }
    };
  }
  if (className == wndclass::Button) {
    return [this](HWND h, UINT msg, WPARAM wp, LPARAM lp) -> LRESULT {
      ButtonState* b = Button(h);
      if (!b) return 0;
      switch (msg) {
        // BM_CLICK goes through ClickButton, which updates the check for auto types and posts
        // BN_CLICKED.
        case BM_CLICK:
          ClickButton(h);
          return 0;
        case BM_GETCHECK:
          return b->checked ? BST_CHECKED : BST_UNCHECKED;
        case BM_SETCHECK:
          // Any value other than BST_CHECKED unchecks the button.
          b->checked = wp == static_cast<WPARAM>(BST_CHECKED);
          return 0;
        default:
          return BaseDefProc(h, msg, wp, lp);
      }
    };
  }
  if (className == wndclass::ControlHost) {
    return [this](HWND h, UINT msg, WPARAM wp, LPARAM lp) -> LRESULT { return ControlHostProc(h, msg, wp, lp); };
  }
  if (className == wndclass::Edit) {
    return [this](HWND h, UINT msg, WPARAM wp, LPARAM lp) -> LRESULT { return EditProc(h, msg, wp, lp); };
  }
  if (className == wndclass::MenuBar) {
    return [this](HWND h, UINT msg, WPARAM wp, LPARAM lp) -> LRESULT {
      MenuBarState* m = MenuBar(h);
      if (!m) return 0;
      // Finds a tool button by command id. Command 0 never matches, so a button with id 0 can't be
      // addressed by any of these messages.
      auto find = [m](UINT command) -> ToolButton* {
        auto it = std::find_if(m->buttons.begin(), m->buttons.end(),
                               [command](const ToolButton& b) { return b.command == command && command != 0; });
        return it == m->buttons.end() ? nullptr : &*it;
      };
      switch (msg) {
        case TB_HIDEBUTTON: {
          ToolButton* b = find(static_cast<UINT>(wp));
          if (!b) return 0;
          // A nonzero low word of lparam hides the button and zero shows it. Returns 1 when the
          // button exists, else 0.
          if (LoWord(static_cast<std::uint64_t>(lp))) {
            b->state |= TBSTATE_HIDDEN;
          } else {
            b->state &= static_cast<std::uint8_t>(~TBSTATE_HIDDEN);
          }
          return 1;
        }
        case TB_ISBUTTONHIDDEN: {
          ToolButton* b = find(static_cast<UINT>(wp));
          return b && (b->state & TBSTATE_HIDDEN) ? 1 : 0;
        }
        case TB_GETBUTTONINFO:
        case TB_SETBUTTONINFO: {
          ToolButton* b = find(static_cast<UINT>(wp));
          auto* info = reinterpret_cast<TBBUTTONINFO*>(lp);
          // The caller's struct must give its exact size in cbSize. Otherwise, or for an unknown
          // command, -1 is returned.
          if (!b || !info || info->cbSize != sizeof(TBBUTTONINFO)) return -1;
          if (info->dwMask & TBIF_STATE) {
            if (msg == TB_GETBUTTONINFO) {
              info->fsState = b->state;
            } else {
              b->state = info->fsState;
            }
          }
          // IdCommand is filled whatever dwMask asks for.
          info->idCommand = static_cast<std::int32_t>(b->command);
          // A get returns the button's index in the list, found by address, and a set returns 1.
          return msg == TB_GETBUTTONINFO
                     ? static_cast<LRESULT>(std::find_if(m->buttons.begin(), m->buttons.end(),
                                                         [b](const ToolButton& x) { return &x == b; }) -
                                            m->buttons.begin())
                     : 1;
        }
        // Posted by PostSoftKeyPress, so the press runs later from the message queue.
        case kMsgPressSoftKey:
          PressSoftKey(h, static_cast<int>(wp));
          return 0;
        case SHCMBM_OVERRIDEKEY:
          // Only the latest override request is kept, and nothing here acts on it.
          m->lastOverride = std::make_pair(wp, lp);
          return 1;
        default:
          return BaseDefProc(h, msg, wp, lp);
      }
    };
  }
  return [this](HWND h, UINT msg, WPARAM wp, LPARAM lp) { return BaseDefProc(h, msg, wp, lp); };
}

// Creates the bar as a child of owner with rect {0, 0, screen width, menuBarHeight}. The owner is
// stored in its state so soft keys and tool buttons can send their commands to it.
HWND Device::CreateMenuBar(HWND owner, std::uint32_t style, UINT id) {
  CreateStruct cs;
  cs.className = wndclass::MenuBar;
  cs.style = style | WS_CHILD;
  cs.parent = owner;
  cs.id = id;
  const int h = screen_.menuBarHeight;
  cs.rect = {0, 0, screen_.width, h};
  const HWND bar = CreateWindowEx(cs);
  if (MenuBarState* m = MenuBar(bar)) m->owner = owner;
  return bar;
}

// Returns false for a missing bar or an out-of-range index. A key with a pop-up opens it modally;
// otherwise the key's command goes to the owner as WM_COMMAND with the bar in lparam.
bool Device::PressSoftKey(HWND menuBar, int index) {
  MenuBarState* m = MenuBar(menuBar);
  if (!m || index < 0 || index >= static_cast<int>(m->softKeys.size())) return false;
  const SoftKey key = m->softKeys[static_cast<std::size_t>(index)];
  if (key.popup) {
    // The menu bar is shown along the bottom of the screen; its pop-ups open above it, at the right.
    TrackPopupMenu(key.popup, TPM_RIGHTALIGN | TPM_BOTTOMALIGN, screen_.width, screen_.height - screen_.menuBarHeight,
                   m->owner);
  } else {
    // Sent rather than posted, so the owner has handled the command before PressSoftKey returns.
    SendMessage(m->owner, WM_COMMAND, key.command, static_cast<LPARAM>(menuBar));
  }
  return true;
}

// Only the bar's existence is checked here; the index is checked when the posted message is
// handled, and a bad one does nothing.
bool Device::PostSoftKeyPress(HWND menuBar, int index) {
  if (!MenuBar(menuBar)) return false;
  return PostMessage(menuBar, kMsgPressSoftKey, static_cast<WPARAM>(index));
}

// Unlike a soft key, the command is posted to the owner. The button's hidden state is not
// consulted.
bool Device::ClickToolButton(HWND menuBar, UINT command) {
  MenuBarState* m = MenuBar(menuBar);
  if (!m) return false;
  for (const ToolButton& b : m->buttons) {
    if (b.command == command && command != 0) {
      PostMessage(m->owner, WM_COMMAND, command, static_cast<LPARAM>(menuBar));
      return true;
    }
  }
  return false;
}

// The position is clamped as in TBM_SETPOS. The parent is then sent WM_HSCROLL with SB_THUMBTRACK
// in the low word and the clamped position in the high word.
bool Device::DragTrackBar(HWND trackBar, int pos) {
  TrackBarState* t = TrackBar(trackBar);
  if (!t) return false;
  t->pos = std::clamp(pos, t->min, std::max(t->min, t->max));
  SendMessage(GetParent(trackBar), WM_HSCROLL, MakeLong(SB_THUMBTRACK, static_cast<std::uint32_t>(t->pos)),
              static_cast<LPARAM>(trackBar));
  return true;
}

// Group boxes can't be clicked. Auto check boxes toggle and an auto radio button becomes checked;
// BN_CLICKED is then posted with the id in the low word.
bool Device::ClickButton(HWND button) {
  const Window* w = Find(button);
  if (!w || w->className != wndclass::Button) return false;
  const std::uint32_t type = w->style & BS_TYPEMASK;
  if (type == BS_GROUPBOX) return false;
  // Button() can't return null here, since the class was just checked and the non-const StateOf
  // creates missing state.
  if (type == BS_AUTOCHECKBOX) Button(button)->checked = !Button(button)->checked;
  if (type == BS_AUTORADIOBUTTON) Button(button)->checked = true;
  PostMessage(GetParent(button), WM_COMMAND, MakeLong(w->id, BN_CLICKED), static_cast<LPARAM>(button));
  return true;
}
