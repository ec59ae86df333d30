#include "player/loading/open_swf_dialog.h"

#include <cstddef>
#include <optional>

#include "player/res/resource_ids.h"

namespace {
constexpr std::size_t kMaxPath = 1024;  // result buffer, in wide characters with its terminator
}  // namespace

COpenSWFDialog::COpenSWFDialog() : CDialog(res::IDD_OPEN) {}

const MessageMap* COpenSWFDialog::GetMessageMap() const {
  static const MessageMap map{nullptr, {msgmap::Command<&COpenSWFDialog::OnBrowse>(res::IDC_BROWSE)}};
  return &map;
}

void COpenSWFDialog::DoDataExchange(CDataExchange* pDX) { DDX_Text(pDX, res::IDC_LOCATION, m_strLocation); }

bool COpenSWFDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  CreateDialogSoftKeys(*this, m_softKeys, res::IDM_DIALOG_SOFTKEYS);
  return true;  // focus to the first tab stop, the location box
}

void COpenSWFDialog::OnOK() {
  UpdateData(true);
  CDialog::OnOK();
}

void COpenSWFDialog::OnBrowse() {
  OpenFileRequest request;
  request.owner = m_hWnd;
  request.filters = {{u"Flash Movies(*.swf)", u"*.swf"}, {u"All files(*.*)", u"*.*"}};
  request.filterIndex = 1;
  request.maxFile = kMaxPath;
  request.title = u"Browse Flash Movies";
  request.defaultExt = u"swf";
  std::optional<WString> picked = Dev().GetOpenFileName(request);
  if (!picked) return;

  UpdateData(true);
  // The picker fills a zero-terminated buffer: the path ends at the first zero.
  m_strLocation = picked->substr(0, picked->find(u'\0'));
  UpdateData(false);
}
