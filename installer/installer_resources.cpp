/*
 * Builds the installer's resources once: the About item's text, the main icon and two dialog
 * templates, each keyed by its inst id. InstallerResources keeps the set in a function-local
 * static, so the first call builds it and every later call returns that same object. The dialog
 * code reads the entries by the same ids.
 */
#include "installer/installer_resources.h"

#include "platform/messages.h"

namespace {

using namespace inst;

constexpr std::uint32_t DS_SETFONT = 0x40, DS_MODALFRAME = 0x80;
constexpr std::uint32_t SS_NOPREFIX = 0x80;

// A visible static label with control id -1, so no handler or GetDlgItem lookup addresses it.
DialogItem Text(const char16_t* text, int x, int y, int w, int h) {
  return {DialogItemKind::Static, -1, text, x, y, w, h, WS_VISIBLE};
}

ResourceSet Build() {
  ResourceSet r;
  r.strings[IDS_ABOUTBOX] = u"&About installer...";
  r.icons[IDR_MAINFRAME] = {{32, 16}};

  // The main dialog lists its caption, size, style, font and point size, then its items; the two
  // buttons carry the ids the dialog's message map routes as commands, and WS_TABSTOP lets the
  // keyboard reach them.
  r.dialogs[IDD_INSTALLER_DIALOG] = {
      u"Tavlo Installer",
      320,
      200,
      WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | DS_SETFONT | DS_MODALFRAME,
      0,
      u"MS Shell Dlg",
      8,
      {{DialogItemKind::GroupBox, -1, u"Welcome", 16, 14, 287, 58, WS_VISIBLE},
       Text(u"This installer will guide you through the installation process of Tavlo, a standalone Flash Player "
            u"for Pocket PC.",
            21, 28, 270, 37),
       {DialogItemKind::Button, IDC_INSTALL_FLASH,
        u"1. Install Macromedia Flash Player ActiveX for Pocket PC(*required)", 20, 88, 280, 14,
        WS_VISIBLE | WS_TABSTOP},
       {DialogItemKind::Button, IDC_INSTALL_TAVLO, u"2. Install Tavlo(*required) ", 22, 124, 275, 14,
        WS_VISIBLE | WS_TABSTOP},
       Text(u"Macromedia Flash Player ActiveX for Pocket PC is required*", 24, 164, 271, 19)}};

  // The About box's OK button uses IDOK and is the default button; WS_GROUP starts a new tab group
  // at it.
  r.dialogs[IDD_ABOUTBOX] = {
      u"About installer",
      235,
      55,
      WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT | DS_MODALFRAME,
      0,
      u"MS Shell Dlg",
      8,
      {{DialogItemKind::Icon, -1, u"", 11, 17, 20, 20, WS_VISIBLE},
       {DialogItemKind::Static, -1, u"installer Version 1.0", 40, 10, 119, 8, WS_VISIBLE | SS_NOPREFIX},
       Text(u"Copyright (C) 2026", 40, 25, 119, 8),
       {DialogItemKind::DefButton, IDOK, u"OK", 178, 7, 50, 16, WS_VISIBLE | WS_TABSTOP | WS_GROUP}}};
  return r;
}

}  // namespace

const ResourceSet& InstallerResources() {
  // Initialized once on first use, even if first reached from several threads; later calls return
  // the same set.
  static const ResourceSet resources = Build();
  return resources;
}
