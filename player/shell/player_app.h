#pragma once
// The application: start-up of the player and its two commands.
#include "framework/app.h"

class CMainFrame;

class CPlayerApp : public CWinApp {
 public:
  bool InitApplication() override;
  std::optional<int> CheckSingleInstance() override;
  bool InitInstance() override;
  CMainFrame* MainFrame() const;

 protected:
  const MessageMap* GetMessageMap() const override;
  void OnAppAbout();
  void OnFileOpen();
};

extern CPlayerApp theApp;

// The hand-off file that a second start leaves for the running instance.
inline constexpr char16_t kHandOffPath[] = u"\\A347BD5F-BAD90-46785.txt";
