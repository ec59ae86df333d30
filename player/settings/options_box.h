#pragma once
// The Options dialog: the backlight choice, the full-screen key hints and the
// button that associates .swf files with the player.
#include "framework/command_bar.h"
#include "framework/dialog.h"

class COptionsBox : public CDialog {
 public:
  explicit COptionsBox(CWnd* parent = nullptr);

  // Index of the selected backlight item: 0 keep lit, 1 do not, -1 none selected.
  int m_nBacklight = 0;
  CComboBox m_cbBacklight;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  bool OnInitDialog() override;
  void OnOK() override;
  const MessageMap* GetMessageMap() const override;

  // Button "Associate SWF with me!": registers the player for .swf files.
  void OnAssociate();

 private:
  CCommandBar m_softKeys;
};
