/*
 * Builds the player's resources in code: strings, the Control menu, the soft-key menu bar, two
 * tool bars, an accelerator, an icon and five dialog templates. Build runs on the first call of
 * PlayerResources. Its result stays in a function-local static for the rest of the process, and
 * callers share it through a const reference.
 */
#include "player/res/player_resources.h"

#include "platform/messages.h"
#include "player/res/resource_ids.h"
#include "player/res/tool_images.h"

using namespace res;

namespace {

// Item makes a command entry with no children. Popup makes an entry with id 0 that holds a
// submenu.
MenuResourceItem Item(const char16_t* text, UINT id) { return {text, id, false, {}}; }
MenuResourceItem Popup(const char16_t* text, std::vector<MenuResourceItem> items) {
  return {text, 0, false, std::move(items)};
}
MenuResourceItem Sep() { return MenuResourceItem::Separator(); }

MenuResource ControlMenu() {
  std::vector<MenuResourceItem> zoom;
  const char16_t* zoomTexts[] = {u"100%", u"105%", u"110%", u"115%", u"120%", u"125%",
                                 u"130%", u"135%", u"140%", u"145%", u"150%"};
  // The bound 10 matches the 11 texts. The entry with id ID_ZOOM_FIRST + k reads 100 + 5k percent,
  // so k = 4 gives "120%".
  for (UINT k = 0; k <= 10; ++k) zoom.push_back(Item(zoomTexts[k], ID_ZOOM_FIRST + k));
  // The menu has a single top-level popup, which is why the movie window opens submenu 0 as the
  // Control menu.
  return {{Popup(
      u"Control",
      {Item(u"Play/Pause", ID_PLAY_PAUSE), Item(u"Stop", ID_STOP), Sep(),
       Popup(u"Seek", {Item(u"Forward", ID_FORWARD), Item(u"Back", ID_BACK), Item(u"Jump to...", ID_JUMP_TO)}), Sep(),
       Popup(u"Screen",
             {Item(u"Toggle Fullscreen", ID_TOGGLE_FULLSCREEN), Item(u"Rotate Left", ID_ROTATE_LEFT),
              Item(u"Rotate Right", ID_ROTATE_RIGHT),
              Popup(u"Scale Mode", {Item(u"Show All", ID_SCALE_SHOW_ALL), Item(u"No Border", ID_SCALE_NO_BORDER),
                                    Item(u"Exact Fit", ID_SCALE_EXACT_FIT), Item(u"No Scale", ID_SCALE_NO_SCALE)}),
              Sep(), Item(u"Show Toolbar", ID_SHOW_TOOLBAR)}),
       Popup(u"Zoom", std::move(zoom)), Sep(), Item(u"Options...", ID_OPTIONS), Sep(), Item(u"About", ID_APP_ABOUT),
       Item(u"Exit", ID_EXIT)})}};
}

// Id -1 marks a label that no code addresses. The statics filled by data exchange pass their own
// id.
DialogItem Text(const char16_t* text, int x, int y, int w, int h, int id = -1) {
  return {DialogItemKind::Static, id, text, x, y, w, h, WS_VISIBLE};
}

ResourceSet Build() {
  ResourceSet r;
  r.strings = {
      {IDR_MAINFRAME, u"Tavlo"},
      {IDS_NOT_LOADED, u"Flash Movie not loaded"},
      {IDS_KEEP_BACKLIGHT, u"Keep Backlight"},
      {IDS_NO_BACKLIGHT, u"Do not keep backlight"},
      {IDS_NO_FLASH, u"Macromedia Flash ActiveX not installed!"},
      {IDS_VOLUME, u"Volume"},
      {IDS_OPEN, u"Open"},
      {IDS_MENU, u"Menu"},
      {IDS_APP_TITLE, u"Tavlo"},
  };
  r.menus[IDR_MAINFRAME] = ControlMenu();
  r.menus[IDM_DIALOG_SOFTKEYS] = {{Item(u"OK", IDOK), Item(u"Cancel", IDCANCEL)}};
  // The Open soft key sends the same command as the 'N' accelerator below. The second soft key
  // refers to IDR_MAINFRAME, the Control menu built above.
  r.menuBars[IDR_MAINFRAME] = {
      {{IDS_OPEN, ID_FILE_OPEN, false, 0, 0}, {IDS_MENU, ID_MENU_SOFTKEY, true, IDR_MAINFRAME, 0}}};
  // Both tool bars share this button list and the same images. They differ only in the size
  // numbers passed with them.
  const std::vector<UINT> buttons{ID_PLAY_PAUSE,        ID_PAUSE,          ID_STOP, 0, ID_TOGGLE_VOLUME_BAR,
                                  ID_TOGGLE_FULLSCREEN, ID_TOGGLE_SEEK_BAR};
  r.toolBars[IDR_MAINFRAME] = {1, 16, 15, buttons, ToolBarImages()};
  r.toolBars[IDR_TOOLBAR_LARGE] = {1, 32, 31, buttons, ToolBarImages()};
  r.accelerators[IDR_MAINFRAME] = {{true, 'N', ID_FILE_OPEN}};
  r.icons[IDR_MAINFRAME] = {{32, 16}};

  constexpr std::uint32_t kPopupCaptionSysMenu = WS_POPUP | WS_CAPTION | WS_SYSMENU;
  constexpr std::uint32_t kEditStyle = WS_VISIBLE | WS_BORDER | WS_TABSTOP | 0x0080u;  // scrolls horizontally
  // IDC_LOCATION is the edit COpenSWFDialog exchanges, and IDC_BROWSE is wired to its OnBrowse.
  // The edit comes first and has WS_TABSTOP, while the labels do not, so it takes the first focus.
  r.dialogs[IDD_OPEN] = {u"Dialog",
                         163,
                         95,
                         kPopupCaptionSysMenu,
                         0,
                         u"Microsoft Sans Serif",
                         9,
                         {{DialogItemKind::Edit, IDC_LOCATION, u"", 48, 15, 76, 14, kEditStyle},
                          {DialogItemKind::Static, -1, u"Location:", 7, 18, 39, 8, WS_VISIBLE | WS_GROUP},
                          {DialogItemKind::Button, IDC_BROWSE, u"Browse...", 7, 46, 74, 14, WS_VISIBLE | WS_TABSTOP},
                          {DialogItemKind::Static, -1, u"Enter a URL or", 7, 34, 59, 8, WS_VISIBLE | WS_GROUP}}};
  // The statics IDC_LENGTH and IDC_FRAME show the length and current frame. The edit IDC_JUMP_TO
  // is the only tab stop, so focus lands there. The help text describes the two entry forms
  // JumpTarget accepts: "50%" and "10".
  r.dialogs[IDD_JUMP_TO] = {
      u"Jump to Position:",
      188,
      95,
      kPopupCaptionSysMenu,
      0,
      u"Microsoft Sans Serif",
      9,
      {Text(u"Length:", 7, 15, 34, 8),
       Text(u"Static", 50, 16, 61, 8, IDC_LENGTH),
       Text(u"Frame:", 7, 31, 38, 8),
       Text(u"Jump to", 7, 51, 37, 8),
       Text(u"Static", 50, 32, 46, 8, IDC_FRAME),
       {DialogItemKind::Edit, IDC_JUMP_TO, u"", 48, 50, 62, 11, kEditStyle},
       Text(u"By entering 50%, you can jump to the middle of a swf. By entering 10, you jump to the tenth frame of "
            u"the swf",
            7, 65, 162, 23)}};
  // The Options dialog holds the Associate button (IDC_ASSOCIATE) and the backlight combo box
  // (IDC_BACKLIGHT), next to two fixed lines of help text.
  r.dialogs[IDD_OPTIONS] = {
      u"Options",
      187,
      169,
      kPopupCaptionSysMenu,
      0,
      u"Microsoft Sans Serif",
      9,
      {Text(u"\"Toggle Fullscreen\" Hot key is \"Action\"", 7, 7, 158, 12),
       Text(u"Exit fullscreen by pressing APP1 - APP6", 7, 24, 143, 16),
       {DialogItemKind::Button, IDC_ASSOCIATE, u"Associate SWF with me!", 7, 45, 117, 14, WS_VISIBLE | WS_TABSTOP},
       Text(u"Backlight:", 7, 67, 33, 8),
       {DialogItemKind::ComboBox, IDC_BACKLIGHT, u"", 42, 64, 83, 78,
        WS_VISIBLE | WS_TABSTOP | 0x0003u | 0x00200000u}}};
  // One notice text serves both About layouts.
  const WString notice =
      u"Plays SWF movies full screen on your handheld.\nMovie playback needs the Flash control.\n"
      u"Copyright (c) 2026 the Tavlo developers.";
  // The portrait About dialog uses the same three item ids as the landscape one below. Only the
  // sizes and positions differ, plus one style flag on the name.
  r.dialogs[IDD_ABOUT] = {u"About Tavlo",
                          155,
                          153,
                          0x80C00048u,
                          0x80000000u,
                          u"MS Shell Dlg",
                          9,
                          {{DialogItemKind::Icon, IDC_ABOUT_ICON, u"", 7, 7, 20, 20, WS_VISIBLE},
                           {DialogItemKind::Static, IDC_ABOUT_NAME, u"Tavlo 1.5", 31, 7, 117, 8, WS_VISIBLE | 0x80u},
                           {DialogItemKind::Static, IDC_ABOUT_NOTICE, notice, 29, 17, 119, 33, WS_VISIBLE}}};
  r.dialogs[IDD_ABOUT_LANDSCAPE] = {u"About Tavlo",
                                    211,
                                    122,
                                    0x80C00048u,
                                    0x80000000u,
                                    u"MS Shell Dlg",
                                    9,
                                    {{DialogItemKind::Icon, IDC_ABOUT_ICON, u"", 12, 12, 20, 20, WS_VISIBLE},
                                     {DialogItemKind::Static, IDC_ABOUT_NAME, u"Tavlo 1.5", 49, 7, 138, 8, WS_VISIBLE},
                                     {DialogItemKind::Static, IDC_ABOUT_NOTICE, notice, 40, 17, 138, 26, WS_VISIBLE}}};
  return r;
}

}  // namespace

const ResourceSet& PlayerResources() {
  // The language initializes this local once, on first use, even when the first calls come from
  // several threads.
  static const ResourceSet resources = Build();
  return resources;
}
