#pragma once
// The shell's menu bar: soft keys along the bottom of the screen and, when a
// tool bar is loaded, tool buttons beside them.
#include <vector>

#include "framework/controls.h"

class CCommandBar : public CWnd {
 public:
  ~CCommandBar() override;
  bool Create(CWnd* parent, std::uint32_t style, UINT id);
  // Soft keys from a menu-bar resource.
  bool InsertMenuBar(UINT menuBarId);
  // Soft keys from a plain menu resource: its items become the keys, left to right.
  bool InsertPlainMenu(UINT menuId);
  // Tool buttons and their image size from a tool-bar resource.
  bool LoadToolBar(UINT toolBarId);
  bool AddAdornments(std::uint32_t flags);

 private:
  std::vector<HMENU> menus_;  // pop-ups opened by drop-down soft keys
};

// Creates a dialog's soft-key bar from a plain menu resource (OK / Cancel).
bool CreateDialogSoftKeys(CWnd& dialog, CCommandBar& bar, UINT menuId);
