#pragma once
// The open dialog: asks for the movie to open, as a location typed into an
// edit box (a device path or a URL) or a file picked through "Browse...".
#include "framework/command_bar.h"
#include "framework/dialog.h"

class COpenSWFDialog : public CDialog {
 public:
  COpenSWFDialog();

  // The location, exchanged with edit 1009; empty until the user enters one.
  // After DoModal returns IDOK it holds the edit box's text as the user left it.
  WString m_strLocation;

 protected:
  const MessageMap* GetMessageMap() const override;
  void DoDataExchange(CDataExchange* pDX) override;
  bool OnInitDialog() override;
  void OnOK() override;
  // Button 1010: the system's open-file dialog; a picked path replaces the
  // edit box's text, a cancelled pick changes nothing.
  void OnBrowse();

 private:
  CCommandBar m_softKeys;
};
