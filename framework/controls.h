#pragma once
// Wrappers of the device's common controls and menus.
#include "framework/wnd.h"

class CStatic : public CWnd {
 public:
  bool Create(const WString& text, std::uint32_t style, const Rect& rect, CWnd* parent, UINT id);
};

class CEdit : public CWnd {};
class CButton : public CWnd {};

class CSliderCtrl : public CWnd {
 public:
  bool Create(std::uint32_t style, const Rect& rect, CWnd* parent, UINT id);
  int GetPos() const { return static_cast<int>(SendMessage(TBM_GETPOS)); }
  void SetPos(int pos, bool redraw = true) const { SendMessage(TBM_SETPOS, redraw ? 1 : 0, pos); }
  int GetRangeMax() const { return static_cast<int>(SendMessage(TBM_GETRANGEMAX)); }
  void SetRangeMax(int max, bool redraw = false) const { SendMessage(TBM_SETRANGEMAX, redraw ? 1 : 0, max); }
  void SetRange(int min, int max, bool redraw = false) const {
    SendMessage(TBM_SETRANGE, redraw ? 1 : 0,
                MakeLong(static_cast<std::uint32_t>(min), static_cast<std::uint32_t>(max)));
  }
};

class CComboBox : public CWnd {
 public:
  int AddString(const WString& text) const;
  int GetCurSel() const { return static_cast<int>(SendMessage(CB_GETCURSEL)); }
  int SetCurSel(int index) const {
    return static_cast<int>(SendMessage(CB_SETCURSEL, static_cast<WPARAM>(static_cast<std::uint32_t>(index))));
  }
};

// A menu loaded from a resource, destroyed with the object.
class CMenu {
 public:
  CMenu() = default;
  ~CMenu();
  CMenu(const CMenu&) = delete;
  CMenu& operator=(const CMenu&) = delete;

  bool LoadMenu(UINT resourceId);
  HMENU m_hMenu = 0;
  HMENU GetSubMenu(int pos) const;
  // Opens the pop-up `menu` at (x, y) with `owner` receiving its commands.
  static UINT TrackPopupMenu(HMENU menu, UINT flags, int x, int y, HWND owner);
};

// Builds a device menu from a menu resource; 0 when the resource is missing.
HMENU LoadMenuResource(UINT resourceId);
