#pragma once
// The About box: the program's icon, name and version and a notice. On a
// screen wider than tall it takes the landscape layout.
#include "framework/dialog.h"

class CAboutDlg : public CDialog {
 public:
  CAboutDlg();

 protected:
  // The default initialisation, then one size message so that the layout
  // fits the screen from the start (the modal loop shows the box unsized).
  bool OnInitDialog() override;
  const MessageMap* GetMessageMap() const override;
  // Every size message: the landscape layout when the screen is wider than
  // tall, else the portrait one. The default size handling is not run.
  void OnAboutSize(UINT type, int cx, int cy);
};
