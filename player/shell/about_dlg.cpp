/*
 * Builds the About box and sizes it once at start. Each size message then lays it out again in the
 * portrait or landscape template, chosen from the screen's shape.
 */
#include "player/shell/about_dlg.h"

#include "player/res/resource_ids.h"
#include "player/shell/player_app.h"

CAboutDlg::CAboutDlg() : CDialog(res::IDD_ABOUT) {}

const MessageMap* CAboutDlg::GetMessageMap() const {
  static const MessageMap map{nullptr, {msgmap::OnSize<&CAboutDlg::OnAboutSize>()}};
  return &map;
}

bool CAboutDlg::OnInitDialog() {
  const bool result = CDialog::OnInitDialog();
  const Rect client = GetClientRect();
  const auto width = static_cast<std::uint32_t>(client.Width());
  const auto height = static_cast<std::uint32_t>(client.Height());
  // Width goes in the low word and height in the high word.
  SendMessage(WM_SIZE, 0, MakeLong(width, height));
  return result;
}

void CAboutDlg::OnAboutSize(UINT, int, int) {
  const Device& d = Dev();
  const int width = d.GetSystemMetrics(SM_CXSCREEN);
  const int height = d.GetSystemMetrics(SM_CYSCREEN);
  // The screen's metrics decide, not cx and cy: a 320 by 240 screen picks landscape.
  RelayoutDialog(*this, height < width ? res::IDD_ABOUT_LANDSCAPE : res::IDD_ABOUT);
}

void CPlayerApp::OnAppAbout() {
  CAboutDlg aboutDlg;
  aboutDlg.DoModal();
}
