// The edit control: text with a caret and a selection, typed characters and editing keys.
#include <algorithm>

#include "platform/device.h"

// Stored positions are pulled into the current text length before each message, since the text may
// have been set elsewhere. The caret and selStart are capped at the size, and selEnd is kept
// between selStart and the size.
LRESULT Device::EditProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  EditState* e = Edit(h);
  if (!e) return 0;
  WString text = GetWindowText(h);
  const std::size_t size = text.size();
  e->caret = std::min(e->caret, size);
  e->selStart = std::min(e->selStart, size);
  e->selEnd = std::clamp(e->selEnd, e->selStart, size);
  // Replaces the selection, puts the caret after the inserted text with an empty selection, and
  // stores the text.
  auto replaceSelection = [&](const WString& with) {
    text.replace(e->selStart, e->selEnd - e->selStart, with);
    e->caret = e->selStart + with.size();
    e->selStart = e->selEnd = e->caret;
    SetWindowText(h, text);
  };
  switch (msg) {
    case WM_SETTEXT: {
      const LRESULT r = BaseDefProc(h, msg, wp, lp);
      // New text leaves the caret and an empty selection at its end.
      e->caret = e->selStart = e->selEnd = GetWindowText(h).size();
      return r;
    }
    case WM_SETFOCUS:  // focus selects the whole text, as a dialog's first field does
      e->selStart = 0;
      e->selEnd = e->caret = size;
      return 0;
    case EM_GETSEL:
      return static_cast<LRESULT>(
          MakeLong(static_cast<std::uint32_t>(e->selStart), static_cast<std::uint32_t>(e->selEnd)));
    case EM_SETSEL: {
      const auto clampPos = [size](std::int64_t v) {
        return v < 0 ? size : std::min(static_cast<std::size_t>(v), size);
      };
      // Each end is cut to 32 bits and sign-extended, and a negative value means the end of the
      // text. So (0, -1) selects all, and ends given in reverse are swapped.
      const std::size_t a = clampPos(static_cast<std::int32_t>(wp)), b = clampPos(static_cast<std::int32_t>(lp));
      e->selStart = std::min(a, b);
      e->selEnd = e->caret = std::max(a, b);
      return 0;
    }
    case WM_CHAR: {
      const auto c = static_cast<char16_t>(wp);
      // Backspace with no selection widens it one character left and deletes it, and at position 0
      // the text stays the same. Other characters below 0x20 are ignored.
      if (c == u'\b') {
        if (e->selStart == e->selEnd && e->selStart > 0) --e->selStart;
        replaceSelection(u"");
      } else if (c >= 0x20) {
        replaceSelection(WString(1, c));
      }
      return 0;
    }
    case WM_KEYDOWN:
      switch (wp) {
        case VK_LEFT:
          e->caret = e->caret > 0 ? e->caret - 1 : 0;
          break;
        case VK_RIGHT:
          e->caret = std::min(e->caret + 1, size);
          break;
        case VK_HOME:
          e->caret = 0;
          break;
        case VK_END:
          e->caret = size;
          break;
        case VK_DELETE:
          // Delete with no selection removes the character after it.
          if (e->selStart == e->selEnd && e->selEnd < size) ++e->selEnd;
          replaceSelection(u"");
          return 0;
        default:
          return 0;
      }
      // Arrow, Home and End collapse the selection onto the new caret.
      e->selStart = e->selEnd = e->caret;
      return 0;
    default:
      return BaseDefProc(h, msg, wp, lp);
  }
}
