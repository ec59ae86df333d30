#pragma once
// Message maps: tables that bind messages and command ids to member handlers.
// A class builds its table once (a function-local static) and names its base
// class's table, so lookup walks from the most derived class up.
#include <functional>
#include <vector>

#include "platform/device.h"
#include "platform/messages.h"
#include "platform/types.h"

class CCmdTarget;

struct MessageMapEntry {
  UINT message = 0;              // a window message, or WM_COMMAND for a command entry
  UINT idFirst = 0, idLast = 0;  // command id range of a WM_COMMAND entry
  std::function<LRESULT(CCmdTarget&, WPARAM, LPARAM)> handler;
};

struct MessageMap {
  const MessageMap* base = nullptr;
  std::vector<MessageMapEntry> entries;

  // The handler for a window message (not WM_COMMAND) or null.
  const MessageMapEntry* FindMessage(UINT message) const;
  // The handler for a command id or null.
  const MessageMapEntry* FindCommand(UINT id) const;
};

namespace msgmap {

template <class F>
struct Owner;
template <class C, class R, class... A>
struct Owner<R (C::*)(A...)> {
  using type = C;
};
template <auto Fn>
using OwnerOf = typename Owner<decltype(Fn)>::type;

template <auto Fn>
OwnerOf<Fn>& Self(CCmdTarget& target) {
  return static_cast<OwnerOf<Fn>&>(target);
}

// Commands: void Handler().
template <auto Fn>
MessageMapEntry Command(UINT id) {
  return {WM_COMMAND, id, id, [](CCmdTarget& t, WPARAM, LPARAM) -> LRESULT {
            (Self<Fn>(t).*Fn)();
            return 0;
          }};
}
// A range of commands: void Handler(UINT id).
template <auto Fn>
MessageMapEntry CommandRange(UINT first, UINT last) {
  return {WM_COMMAND, first, last, [](CCmdTarget& t, WPARAM w, LPARAM) -> LRESULT {
            (Self<Fn>(t).*Fn)(LoWord(w));
            return 0;
          }};
}
// Any message with its raw parameters: LRESULT Handler(WPARAM, LPARAM).
template <auto Fn>
MessageMapEntry Raw(UINT message) {
  return {message, 0, 0, [](CCmdTarget& t, WPARAM w, LPARAM l) -> LRESULT { return (Self<Fn>(t).*Fn)(w, l); }};
}
// Messages without parameters: void Handler().
template <auto Fn>
MessageMapEntry Plain(UINT message) {
  return {message, 0, 0, [](CCmdTarget& t, WPARAM, LPARAM) -> LRESULT {
            (Self<Fn>(t).*Fn)();
            return 0;
          }};
}

// int OnCreate(CreateStruct*)
template <auto Fn>
MessageMapEntry OnCreate() {
  return {WM_CREATE, 0, 0, [](CCmdTarget& t, WPARAM, LPARAM l) -> LRESULT {
            return (Self<Fn>(t).*Fn)(reinterpret_cast<CreateStruct*>(l));
          }};
}
// void OnSize(UINT type, int cx, int cy)
template <auto Fn>
MessageMapEntry OnSize() {
  return {WM_SIZE, 0, 0, [](CCmdTarget& t, WPARAM w, LPARAM l) -> LRESULT {
            (Self<Fn>(t).*Fn)(static_cast<UINT>(w), static_cast<int>(LoWord(static_cast<std::uint64_t>(l))),
                              static_cast<int>(HiWord(static_cast<std::uint64_t>(l))));
            return 0;
          }};
}
// void OnTimer(UINT id)
template <auto Fn>
MessageMapEntry OnTimer() {
  return {WM_TIMER, 0, 0, [](CCmdTarget& t, WPARAM w, LPARAM) -> LRESULT {
            (Self<Fn>(t).*Fn)(static_cast<UINT>(w));
            return 0;
          }};
}
// void OnHScroll(UINT code, UINT pos, HWND scrollBar)
template <auto Fn>
MessageMapEntry OnHScroll() {
  return {WM_HSCROLL, 0, 0, [](CCmdTarget& t, WPARAM w, LPARAM l) -> LRESULT {
            (Self<Fn>(t).*Fn)(LoWord(w), HiWord(w), static_cast<HWND>(l));
            return 0;
          }};
}
// void OnKeyUp(UINT vk, UINT repeat, UINT flags) (and key down)
template <auto Fn>
MessageMapEntry OnKey(UINT message) {
  return {message, 0, 0, [](CCmdTarget& t, WPARAM w, LPARAM l) -> LRESULT {
            (Self<Fn>(t).*Fn)(static_cast<UINT>(w), LoWord(static_cast<std::uint64_t>(l)),
                              HiWord(static_cast<std::uint64_t>(l)));
            return 0;
          }};
}
// void OnSetFocus(HWND oldFocus)
template <auto Fn>
MessageMapEntry OnSetFocus() {
  return {WM_SETFOCUS, 0, 0, [](CCmdTarget& t, WPARAM w, LPARAM) -> LRESULT {
            (Self<Fn>(t).*Fn)(static_cast<HWND>(w));
            return 0;
          }};
}
// void OnActivate(UINT state, HWND other, bool minimized)
template <auto Fn>
MessageMapEntry OnActivate() {
  return {WM_ACTIVATE, 0, 0, [](CCmdTarget& t, WPARAM w, LPARAM l) -> LRESULT {
            (Self<Fn>(t).*Fn)(LoWord(w), static_cast<HWND>(l), HiWord(w) != 0);
            return 0;
          }};
}
// void OnInitMenuPopup(HMENU popup, UINT index, bool systemMenu)
template <auto Fn>
MessageMapEntry OnInitMenuPopup() {
  return {WM_INITMENUPOPUP, 0, 0, [](CCmdTarget& t, WPARAM w, LPARAM l) -> LRESULT {
            (Self<Fn>(t).*Fn)(static_cast<HMENU>(w), LoWord(static_cast<std::uint64_t>(l)),
                              HiWord(static_cast<std::uint64_t>(l)) != 0);
            return 0;
          }};
}
// void OnLButtonDown(UINT flags, Point pt)
template <auto Fn>
MessageMapEntry OnLButtonDown() {
  return {WM_LBUTTONDOWN, 0, 0, [](CCmdTarget& t, WPARAM w, LPARAM l) -> LRESULT {
            const auto bits = static_cast<std::uint64_t>(l);
            (Self<Fn>(t).*Fn)(static_cast<UINT>(w),
                              Point{static_cast<std::int16_t>(LoWord(bits)), static_cast<std::int16_t>(HiWord(bits))});
            return 0;
          }};
}
// void OnSysCommand(UINT id, LPARAM)
template <auto Fn>
MessageMapEntry OnSysCommand() {
  return {WM_SYSCOMMAND, 0, 0, [](CCmdTarget& t, WPARAM w, LPARAM l) -> LRESULT {
            (Self<Fn>(t).*Fn)(static_cast<UINT>(w), l);
            return 0;
          }};
}

}  // namespace msgmap
