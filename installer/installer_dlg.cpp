/*
 * Implements the installer's main dialog and its About box. The constructor takes the icon from
 * the bound application's resources. OnInitDialog, run once the window exists, adds the About item
 * to the system menu and hands the icon to the window. The message map sends system commands, the
 * drag-icon query and the two install buttons to their handlers.
 */
#include "installer/installer_dlg.h"

#include "framework/app.h"
#include "installer/installer_resources.h"

namespace {
constexpr UINT WM_QUERYDRAGICON = 0x0037, WM_SETICON = 0x0080;
constexpr WPARAM ICON_SMALL = 0, ICON_BIG = 1;
}  // namespace

CInstallerAboutDlg::CInstallerAboutDlg() : CDialog(inst::IDD_ABOUTBOX) {}

CinstallerDlg::CinstallerDlg(CWnd* parent) : CDialog(inst::IDD_INSTALLER_DIALOG, parent) {
  const CWinApp* app = AfxGetApp();
  // m_hIcon stays 0 unless an application is bound and its resources hold an icon under
  // IDR_MAINFRAME; the resource id itself then serves as the handle.
  if (app && app->IsBound() && app->Resources().icons.count(inst::IDR_MAINFRAME)) m_hIcon = inst::IDR_MAINFRAME;
}

const MessageMap* CinstallerDlg::GetMessageMap() const {
  static const MessageMap map{nullptr,
                              {
                                  msgmap::OnSysCommand<&CinstallerDlg::OnSysCommand>(),
                                  msgmap::Raw<&CinstallerDlg::OnQueryDragIcon>(WM_QUERYDRAGICON),
                                  msgmap::Command<&CinstallerDlg::OnInstallFlash>(inst::IDC_INSTALL_FLASH),
                                  msgmap::Command<&CinstallerDlg::OnInstallTavlo>(inst::IDC_INSTALL_TAVLO),
                              }};
  return &map;
}

bool CinstallerDlg::OnInitDialog() {
  // The base initialization runs first, so the window and its items exist before the menu and
  // icons are touched.
  CDialog::OnInitDialog();
  Device& d = Dev();
  if (const HMENU sysMenu = d.GetSystemMenu(m_hWnd)) {
    const WString about = AfxLoadString(inst::IDS_ABOUTBOX);
    if (!about.empty()) {
      // The empty item goes in ahead of the About entry, and neither is added when the string is
      // empty.
      d.AppendMenu(sysMenu, MenuItem{u"", 0, true});
      d.AppendMenu(sysMenu, MenuItem{about, inst::IDM_ABOUTBOX});
    }
  }
  // The same handle is used for both sizes; it is 0 when the constructor found no icon.
  SendMessage(WM_SETICON, ICON_BIG, static_cast<LPARAM>(m_hIcon));
  SendMessage(WM_SETICON, ICON_SMALL, static_cast<LPARAM>(m_hIcon));
  return true;  // the system places the focus
}

void CinstallerDlg::OnSysCommand(UINT id, LPARAM) {
  // Any id in the range counts as About: 0x0013 opens the box, while 0x0020 or any id below 0x0010
  // falls through to Default.
  if (id >= inst::IDM_ABOUTBOX && id <= inst::IDM_ABOUTBOX_LAST) {
    CInstallerAboutDlg about;
    about.DoModal();
  } else {
    Default();
  }
}

// Hands back the same icon handle as WM_SETICON, 0 when none was found.
LRESULT CinstallerDlg::OnQueryDragIcon(WPARAM, LPARAM) { return static_cast<LRESULT>(m_hIcon); }

void CinstallerDlg::OnInstallFlash() { Dev().CreateProcess(kFlashSetupProgram, u""); }

void CinstallerDlg::OnInstallTavlo() { Dev().CreateProcess(kTavloSetupProgram, u""); }
