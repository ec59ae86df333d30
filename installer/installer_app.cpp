/*
 * Shows the installer dialog modally as the main window, then clears it and returns false to end.
 */
#include "installer/installer_app.h"

#include <memory>

#include "installer/installer_dlg.h"

CinstallerApp theInstallerApp;

bool CinstallerApp::InitInstance() {
  auto dlg = std::make_unique<CinstallerDlg>();
  CinstallerDlg* raw = dlg.get();
  SetMainWindow(std::move(dlg));
  raw->DoModal();
  SetMainWindow(nullptr);
  return false;
}
