/*
 * Runs modal dialogs built from templates in the application's resources. DoModal creates the
 * hidden dialog window, then its controls, then sends WM_INITDIALOG, shows the dialog and blocks
 * in the device's modal loop until EndDialog ends it. By default WM_INITDIALOG reaches
 * OnInitDialog, which pushes the fields into the controls through DoDataExchange. OK pulls them
 * back with UpdateData(true) before ending with IDOK. The DDX helpers find each control by id in
 * the dialog window and copy a value in the direction given by the exchange.
 */
#include "framework/dialog.h"

#include <charconv>
#include <string>

#include "framework/app.h"
#include "platform/text.h"

CDialog::CDialog(UINT templateId, CWnd* parent) : m_pParentWnd(parent), templateId_(templateId) {}

namespace {
// Kinds without a case of their own, Static and Icon, become static controls, and KindStyle marks
// the icon.
const char* ClassOf(DialogItemKind kind) {
  switch (kind) {
    case DialogItemKind::Edit:
      return wndclass::Edit;
    case DialogItemKind::Button:
    case DialogItemKind::DefButton:
    case DialogItemKind::GroupBox:
      return wndclass::Button;
    case DialogItemKind::ComboBox:
      return wndclass::ComboBox;
    default:
      return wndclass::Static;
  }
}
// The style bits that tell a built-in class's kinds apart.
std::uint32_t KindStyle(DialogItemKind kind) {
  switch (kind) {
    case DialogItemKind::DefButton:
      return BS_DEFPUSHBUTTON;
    case DialogItemKind::GroupBox:
      return BS_GROUPBOX;
    case DialogItemKind::Icon:
      return SS_ICON;
    default:
      return 0;
  }
}
}  // namespace

LRESULT CDialog::DoModal() {
  CWinApp* app = AfxGetApp();
  const DialogTemplate* tmpl = app->Resources().Dialog(templateId_);
  if (!tmpl) return -1;
  Device& d = Dev();
  HWND owner = m_pParentWnd ? m_pParentWnd->m_hWnd : 0;
  // When no parent is given, the main window owns the dialog.
  if (!owner && app->m_pMainWnd) owner = app->m_pMainWnd->m_hWnd;
  // Dialogs are shown full screen on the handheld.
  const Rect rect{0, 0, d.GetSystemMetrics(SM_CXSCREEN), d.GetSystemMetrics(SM_CYSCREEN)};
  // WS_VISIBLE is cleared so the dialog appears only after its controls exist and WM_INITDIALOG
  // has run, and WS_POPUP is forced.
  if (!CreateEx(tmpl->exStyle, wndclass::Dialog, tmpl->caption, (tmpl->style | WS_POPUP) & ~WS_VISIBLE, rect, owner,
                0)) {
    return -1;
  }
  // Dispatch clears m_hWnd on WM_DESTROY, so this copy keeps the handle for the checks after the
  // modal loop.
  const HWND self = m_hWnd;
  const int dpi = d.LogPixelsY();
  HWND firstTabStop = 0;
  for (const DialogItem& item : tmpl->items) {
    CreateStruct cs;
    cs.className = ClassOf(item.kind);
    cs.text = item.text;
    cs.style = item.style | KindStyle(item.kind) | WS_CHILD | WS_VISIBLE;
    cs.rect = DialogItemRect(item, dpi);
    cs.parent = self;
    // Any negative template id, normally -1, becomes 0xFFFF.
    cs.id = item.id < 0 ? 0xFFFF : static_cast<UINT>(item.id);
    const HWND h = d.CreateWindowEx(cs);
    // The first control in template order that has WS_TABSTOP gets the focus.
    if (!firstTabStop && (item.style & WS_TABSTOP)) firstTabStop = h;
  }
  // Focus is set only when the WM_INITDIALOG handling returns nonzero, so a handler that returns 0
  // keeps whatever focus it chose.
  if (d.SendMessage(self, WM_INITDIALOG, 0, 0) && firstTabStop) d.SetFocus(firstTabStop);
  d.ShowWindow(self, SW_SHOW);
  const LRESULT result = d.RunModal(ModalKind::Dialog, self);
  // The dialog may already be gone when the loop ends, so it is destroyed only if it still exists.
  if (d.IsWindow(self)) d.DestroyWindow(self);
  return result;
}

void CDialog::EndDialog(LRESULT result) { Dev().EndModal(m_hWnd, result); }

bool CDialog::UpdateData(bool saveAndValidate) {
  CDataExchange dx{this, saveAndValidate};
  DoDataExchange(&dx);
  return true;
}

bool CDialog::OnInitDialog() {
  UpdateData(false);
  return true;
}

void CDialog::OnOK() {
  if (!UpdateData(true)) return;
  EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

bool CDialog::OnCmdMsg(UINT id) {
  // Message-map handlers for IDOK and IDCANCEL take precedence over the built-in OK and Cancel.
  if (CWnd::OnCmdMsg(id)) return true;
  if (id == IDOK) {
    OnOK();
    return true;
  }
  if (id == IDCANCEL) {
    OnCancel();
    return true;
  }
  return false;
}

LRESULT CDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    const MessageMap* map = GetMessageMap();
    // A mapped WM_INITDIALOG handler replaces OnInitDialog, so UpdateData(false) runs only if that
    // handler calls it.
    if (const MessageMapEntry* e = map ? map->FindMessage(message) : nullptr) return e->handler(*this, wParam, lParam);
    return OnInitDialog() ? 1 : 0;
  }
  if (message == WM_CLOSE) {
    // Closing counts as Cancel, and the message gets no default processing.
    OnCancel();
    return 0;
  }
  return CWnd::WindowProc(message, wParam, lParam);
}

void DDX_Text(CDataExchange* pDX, int id, WString& value) {
  Device& d = AfxGetApp()->GetDevice();
  const HWND h = d.GetDlgItem(pDX->m_pDlgWnd->m_hWnd, static_cast<UINT>(id));
  if (pDX->m_bSaveAndValidate) {
    value = d.GetWindowText(h);
  } else {
    d.SetWindowText(h, value);
  }
}

void DDX_Text(CDataExchange* pDX, int id, int& value) {
  if (pDX->m_bSaveAndValidate) {
    WString text;
    DDX_Text(pDX, id, text);
    const std::string s = ToUtf8(text);
    int parsed = 0;
    const char* begin = s.data();
    while (begin != s.data() + s.size() && *begin == ' ') ++begin;
    if (std::from_chars(begin, s.data() + s.size(), parsed).ec == std::errc{}) value = parsed;
  } else {
    WString text = FromUtf8(std::to_string(value));
    DDX_Text(pDX, id, text);
  }
}

void DDX_CBIndex(CDataExchange* pDX, int id, int& index) {
  Device& d = AfxGetApp()->GetDevice();
  const HWND h = d.GetDlgItem(pDX->m_pDlgWnd->m_hWnd, static_cast<UINT>(id));
  if (pDX->m_bSaveAndValidate) {
    index = static_cast<int>(d.SendMessage(h, CB_GETCURSEL));
  } else {
    // The index goes through uint32 first, so -1 becomes 0xFFFFFFFF rather than a sign-extended
    // 64-bit value.
    d.SendMessage(h, CB_SETCURSEL, static_cast<WPARAM>(static_cast<std::uint32_t>(index)));
  }
}

void DDX_Control(CDataExchange* pDX, int id, CWnd& control) {
  // A control that already has a handle keeps it. Attach only records the handle and installs no
  // procedure.
  if (!control.m_hWnd)
    control.Attach(AfxGetApp()->GetDevice().GetDlgItem(pDX->m_pDlgWnd->m_hWnd, static_cast<UINT>(id)));
}

bool RelayoutDialog(CWnd& dialog, UINT templateId) {
  const DialogTemplate* tmpl = AfxGetApp()->Resources().Dialog(templateId);
  if (!tmpl) return false;
  Device& d = AfxGetApp()->GetDevice();
  for (const DialogItem& item : tmpl->items) {
    // Controls without an id cannot be looked up, so they keep their current place.
    if (item.id < 0) continue;
    const HWND h = d.GetDlgItem(dialog.m_hWnd, static_cast<UINT>(item.id));
    if (!h) continue;
    const Rect r = DialogItemRect(item, d.LogPixelsY());
    d.MoveWindow(h, r.left, r.top, r.Width(), r.Height());
  }
  return true;
}
