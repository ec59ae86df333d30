#pragma once
// The installer's main dialog: two buttons that start the setup programs
// shipped in folders beside it, and an About item in the system menu.
#include "framework/dialog.h"

// The setup programs, relative to the current directory.
inline constexpr char16_t kFlashSetupProgram[] = u".\\install_flash_player_activex\\install_flash_player_activex.exe";
inline constexpr char16_t kTavloSetupProgram[] = u".\\install_tavlo\\install_tavlo.exe";

class CinstallerDlg : public CDialog {
 public:
  explicit CinstallerDlg(CWnd* parent = nullptr);

  // The program icon (icon resource 128), 0 when the resources have none.
  HANDLE Icon() const { return m_hIcon; }

 protected:
  // Adds the About item to the system menu when its text is present, then
  // gives the dialog its big and small icon.
  bool OnInitDialog() override;
  const MessageMap* GetMessageMap() const override;
  // System commands 16..31 open the About box; the rest get the default handling.
  void OnSysCommand(UINT id, LPARAM lParam);
  LRESULT OnQueryDragIcon(WPARAM, LPARAM);
  // Each press starts a new setup process by a path relative to the current
  // directory; whether it starts is not looked at.
  void OnInstallFlash();
  void OnInstallTavlo();

 private:
  HANDLE m_hIcon = 0;
};

// The installer's About box (template 100, closed by its OK button).
class CInstallerAboutDlg : public CDialog {
 public:
  CInstallerAboutDlg();
};
