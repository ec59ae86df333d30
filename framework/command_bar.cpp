/*
 * Creates the shell's menu bar window and fills the device's state for that bar from the
 * application's resources. Create has to succeed first, because InsertMenuBar, InsertPlainMenu and
 * LoadToolBar look up the bar state by m_hWnd and return false when there is none. A drop-down
 * soft key loads a whole menu and keeps only one of its sub-menu handles. The loaded menu goes
 * into menus_ and is destroyed with the object.
 */
#include "framework/command_bar.h"

#include "framework/app.h"

CCommandBar::~CCommandBar() {
  // Dev() dereferences the application's device, so menus are destroyed only while an application
  // exists and is still bound.
  if (AfxGetApp() && AfxGetApp()->IsBound()) {
    for (HMENU m : menus_) Dev().DestroyMenu(m);
  }
}

bool CCommandBar::Create(CWnd* parent, std::uint32_t style, UINT id) {
  if (!parent || !parent->m_hWnd) return false;
  // Attach only records the handle, and unlike CreateEx it installs no procedure of this object.
  Attach(Dev().CreateMenuBar(parent->m_hWnd, style, id));
  return m_hWnd != 0;
}

bool CCommandBar::InsertMenuBar(UINT menuBarId) {
  const ResourceSet& res = AfxGetApp()->Resources();
  auto it = res.menuBars.find(menuBarId);
  MenuBarState* bar = Dev().MenuBar(m_hWnd);
  // A missing resource or a missing bar state fails before any key is added.
  if (it == res.menuBars.end() || !bar) return false;
  for (const SoftKeyResource& key : it->second.keys) {
    SoftKey k;
    k.text = res.String(key.textStringId).value_or(u"");
    k.command = key.command;
    if (key.dropDown) {
      const HMENU menu = LoadMenuResource(key.menuId);
      // Keys added before this one stay on the bar.
      if (!menu) return false;
      menus_.push_back(menu);
      k.popup = Dev().GetSubMenu(menu, key.subMenu);
    }
    Dev().MenuBar(m_hWnd)->softKeys.push_back(k);
  }
  return true;
}

bool CCommandBar::InsertPlainMenu(UINT menuId) {
  const ResourceSet& res = AfxGetApp()->Resources();
  auto it = res.menus.find(menuId);
  MenuBarState* bar = Dev().MenuBar(m_hWnd);
  if (it == res.menus.end() || !bar) return false;
  for (const MenuResourceItem& item : it->second.items) {
    // Separators are skipped, and every other item becomes a key without a pop-up: OK, separator,
    // Cancel gives two keys.
    if (!item.separator) bar->softKeys.push_back({item.text, item.id, 0});
  }
  return true;
}

bool CCommandBar::LoadToolBar(UINT toolBarId) {
  const ResourceSet& res = AfxGetApp()->Resources();
  auto it = res.toolBars.find(toolBarId);
  MenuBarState* bar = Dev().MenuBar(m_hWnd);
  if (it == res.toolBars.end() || !bar) return false;
  bar->imageWidth = it->second.imageWidth;
  bar->imageHeight = it->second.imageHeight;
  bar->images = it->second.images;
  int image = 0;
  for (UINT command : it->second.items) {
    ToolButton b;
    b.command = command;
    // Only commands use up an image, so items {10, 0, 11} get images 0, -1, 1.
    b.image = command ? image++ : -1;
    bar->buttons.push_back(b);
  }
  return true;
}

bool CCommandBar::AddAdornments(std::uint32_t) { return m_hWnd != 0; }

bool CreateDialogSoftKeys(CWnd& dialog, CCommandBar& bar, UINT menuId) {
  // The keys are inserted only when the bar was created.
  return bar.Create(&dialog, WS_VISIBLE, 0) && bar.InsertPlainMenu(menuId);
}
