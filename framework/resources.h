#pragma once
// Resources by number: strings, menus, soft-key bars, tool bars, dialog
// templates, accelerators and icons. A program supplies one ResourceSet.
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "platform/device/menus.h"
#include "platform/types.h"

struct MenuResourceItem {
  WString text;
  UINT id = 0;  // command; 0 for a separator or a pop-up
  bool separator = false;
  std::vector<MenuResourceItem> popup;  // non-empty for a pop-up
  static MenuResourceItem Separator() { return {u"", 0, true, {}}; }
};
struct MenuResource {
  std::vector<MenuResourceItem> items;
};

// A soft-key bar: each key is a command, or a drop-down opening pop-up `subMenu` of menu `menuId`.
struct SoftKeyResource {
  UINT textStringId = 0;  // text from the string table
  UINT command = 0;
  bool dropDown = false;
  UINT menuId = 0;
  int subMenu = 0;
};
struct MenuBarResource {
  std::vector<SoftKeyResource> keys;
};

struct ToolBarResource {
  int version = 1;
  int imageWidth = 16, imageHeight = 15;
  std::vector<UINT> items;         // commands in order; 0 is a separator
  std::vector<ShapeImage> images;  // one per command, in order
};

enum class DialogItemKind { Static, Edit, Button, DefButton, ComboBox, GroupBox, Icon };
struct DialogItem {
  DialogItemKind kind = DialogItemKind::Static;
  int id = -1;  // -1 for controls without an id
  WString text;
  int x = 0, y = 0, w = 0, h = 0;  // dialog units
  std::uint32_t style = 0;
};
struct DialogTemplate {
  WString caption;
  int w = 0, h = 0;  // dialog units
  std::uint32_t style = 0;
  std::uint32_t exStyle = 0;
  WString font;
  int pointSize = 0;
  std::vector<DialogItem> items;
};

struct Accelerator {
  bool ctrl = false;
  UINT vk = 0;
  UINT command = 0;
};

struct IconResource {
  std::vector<int> sizes;  // square image sizes in pixels
};

struct ResourceSet {
  std::map<UINT, WString> strings;
  std::map<UINT, MenuResource> menus;
  std::map<UINT, MenuBarResource> menuBars;
  std::map<UINT, ToolBarResource> toolBars;
  std::map<UINT, DialogTemplate> dialogs;
  std::map<UINT, std::vector<Accelerator>> accelerators;
  std::map<UINT, IconResource> icons;

  std::optional<WString> String(UINT id) const;
  const DialogTemplate* Dialog(UINT id) const;
};

// Dialog units to pixels with the device's dialog base units (6 across and 13
// down at 96 dpi, scaled by dpi / 96), rounding halves up.
int DialogUnitsToPixelsX(int du, int dpi);
int DialogUnitsToPixelsY(int du, int dpi);
Rect DialogItemRect(const DialogItem& item, int dpi);
