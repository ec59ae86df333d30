/*
 * Creates control windows and device menus for the framework. CStatic only attaches the device's
 * window. CSliderCtrl goes through CreateEx, so its messages reach the object. Menus are built
 * recursively from menu resources through the application's device, and CMenu destroys the menu it
 * holds.
 */
#include "framework/controls.h"

#include "framework/app.h"

bool CStatic::Create(const WString& text, std::uint32_t style, const Rect& rect, CWnd* parent, UINT id) {
  CreateStruct cs;
  cs.className = wndclass::Static;
  cs.text = text;
  // WS_CHILD is always added, whatever style the caller passes.
  cs.style = style | WS_CHILD;
  cs.rect = rect;
  cs.parent = parent ? parent->m_hWnd : 0;
  cs.id = id;
  // Only the handle is recorded, so this object's message map never sees the control's messages.
  Attach(Dev().CreateWindowEx(cs));
  return m_hWnd != 0;
}

bool CSliderCtrl::Create(std::uint32_t style, const Rect& rect, CWnd* parent, UINT id) {
  // A framework window over the device's track bar, so a derived class sees its creation.
  return CreateEx(0, wndclass::TrackBar, u"", style | WS_CHILD, rect, parent ? parent->m_hWnd : 0, id);
}

int CComboBox::AddString(const WString& text) const {
  // The string goes by address in LPARAM, and the combo box's reply is returned as an int.
  return static_cast<int>(SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(&text)));
}

namespace {
void AppendItems(Device& d, HMENU menu, const std::vector<MenuResourceItem>& items) {
  for (const MenuResourceItem& item : items) {
    MenuItem m;
    m.text = item.text;
    m.id = item.id;
    m.separator = item.separator;
    // A pop-up item gets a fresh device menu, filled with its children before the item itself is
    // appended, so any depth of nesting is rebuilt.
    if (!item.popup.empty()) {
      m.popup = d.CreateMenu();
      AppendItems(d, m.popup, item.popup);
    }
    d.AppendMenu(menu, m);
  }
}
}  // namespace

HMENU LoadMenuResource(UINT resourceId) {
  CWinApp* app = AfxGetApp();
  const auto& menus = app->Resources().menus;
  auto it = menus.find(resourceId);
  // A missing resource returns 0 without creating any device menu.
  if (it == menus.end()) return 0;
  Device& d = app->GetDevice();
  const HMENU menu = d.CreateMenu();
  AppendItems(d, menu, it->second.items);
  return menu;
}

CMenu::~CMenu() {
  // Destruction needs a bound application, because the device is reached through it.
  if (m_hMenu && AfxGetApp() && AfxGetApp()->IsBound()) AfxGetApp()->GetDevice().DestroyMenu(m_hMenu);
}

bool CMenu::LoadMenu(UINT resourceId) {
  m_hMenu = LoadMenuResource(resourceId);
  return m_hMenu != 0;
}

HMENU CMenu::GetSubMenu(int pos) const { return AfxGetApp()->GetDevice().GetSubMenu(m_hMenu, pos); }

UINT CMenu::TrackPopupMenu(HMENU menu, UINT flags, int x, int y, HWND owner) {
  return AfxGetApp()->GetDevice().TrackPopupMenu(menu, flags, x, y, owner);
}
