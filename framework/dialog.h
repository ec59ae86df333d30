#pragma once
// Modal dialogs built from dialog templates, with data exchange between the
// dialog's fields and its controls and the standard OK / Cancel handling.
#include "framework/wnd.h"

class CDialog;

// One direction of data exchange: to the controls (false) or into the fields (true).
struct CDataExchange {
  CDialog* m_pDlgWnd = nullptr;
  bool m_bSaveAndValidate = false;
};

void DDX_Text(CDataExchange* pDX, int id, WString& value);
void DDX_Text(CDataExchange* pDX, int id, int& value);
void DDX_CBIndex(CDataExchange* pDX, int id, int& index);
void DDX_Control(CDataExchange* pDX, int id, CWnd& control);

class CDialog : public CWnd {
 public:
  explicit CDialog(UINT templateId, CWnd* parent = nullptr);
  // Creates the dialog from its template, runs it modally and destroys it.
  // Returns the value given to EndDialog (IDOK / IDCANCEL), or -1 when the
  // template is missing or the session ends while it is up.
  virtual LRESULT DoModal();
  void EndDialog(LRESULT result);
  bool UpdateData(bool saveAndValidate = true);

  UINT TemplateId() const { return templateId_; }

 protected:
  virtual void DoDataExchange(CDataExchange*) {}
  virtual bool OnInitDialog();
  virtual void OnOK();
  virtual void OnCancel();
  bool OnCmdMsg(UINT id) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  CWnd* m_pParentWnd = nullptr;

 private:
  UINT templateId_;
};

// Moves and sizes every control of `dialog` that has an id in template
// `templateId` to the template's position and size (the shell's dialog
// re-layout); false when the template is missing.
bool RelayoutDialog(CWnd& dialog, UINT templateId);
