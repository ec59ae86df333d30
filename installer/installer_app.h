#pragma once
// The desktop installer's application: it runs its one dialog modally and ends.
#include "framework/app.h"

class CinstallerApp : public CWinApp {
 public:
  // Runs the installer dialog as the main window until it is closed, then
  // returns false: the program ends without a message loop.
  bool InitInstance() override;
};

// The installer's application object. Start it with
// AfxWinMain(theInstallerApp, device, InstallerResources(), commandLine).
extern CinstallerApp theInstallerApp;
