// The Options dialog and the player view's Options command.
#include "player/settings/options_box.h"

#include "framework/app.h"
#include "player/host/player_view.h"
#include "player/res/resource_ids.h"

COptionsBox::COptionsBox(CWnd* parent) : CDialog(res::IDD_OPTIONS, parent) {}

const MessageMap* COptionsBox::GetMessageMap() const {
  // A button click reaches the dialog as WM_COMMAND with the button's id.
  static const MessageMap map{nullptr, {msgmap::Command<&COptionsBox::OnAssociate>(res::IDC_ASSOCIATE)}};
  return &map;
}

void COptionsBox::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, res::IDC_BACKLIGHT, m_cbBacklight);
  DDX_CBIndex(pDX, res::IDC_BACKLIGHT, m_nBacklight);
}

bool COptionsBox::OnInitDialog() {
  CDialog::OnInitDialog();
  m_cbBacklight.AddString(AfxLoadString(res::IDS_KEEP_BACKLIGHT));
  m_cbBacklight.AddString(AfxLoadString(res::IDS_NO_BACKLIGHT));
  CreateDialogSoftKeys(*this, m_softKeys, res::IDM_DIALOG_SOFTKEYS);
  // Selects item m_nBacklight; a value outside the list leaves none selected.
  UpdateData(false);
  return true;
}

void COptionsBox::OnOK() {
  UpdateData(true);
  EndDialog(IDOK);
}

void CPlayerView::OnOptions() {
  m_bDialogOpen = 1;  // suspends the full-screen hot keys
  COptionsBox box;
  box.m_nBacklight = m_nBacklightMode;
  box.DoModal();
  // After Cancel the box still holds the value copied in, so OK and Cancel
  // are treated alike and the file is rewritten either way.
  m_nBacklightMode = box.m_nBacklight;
  m_bDialogOpen = 0;
  SaveSettings();
}
