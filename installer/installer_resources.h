#pragma once
// The desktop installer's resources: its main dialog, its About box, the
// system-menu item text and the program icon.
#include "framework/resources.h"

namespace inst {
constexpr UINT IDD_ABOUTBOX = 100, IDS_ABOUTBOX = 101, IDD_INSTALLER_DIALOG = 102, IDR_MAINFRAME = 128;
constexpr int IDC_INSTALL_FLASH = 1000, IDC_INSTALL_TAVLO = 1001;
// The About item of the system menu; system commands 16..31 open the About box.
constexpr UINT IDM_ABOUTBOX = 0x0010, IDM_ABOUTBOX_LAST = 0x001F;
}  // namespace inst

const ResourceSet& InstallerResources();
