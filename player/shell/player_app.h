#pragma once
// The application: start-up of the player and its two commands.
#include <cstdint>
#include <functional>
#include <memory>

#include "framework/app.h"
#include "platform/services/single_instance.h"

class CMainFrame;

class CPlayerApp : public CWinApp {
 public:
  bool InitApplication() override;
  std::optional<int> CheckSingleInstance() override;
  bool InitInstance() override;
  // Gives up the running-instance claim (the lock and its socket).
  int ExitInstance() override;
  CMainFrame* MainFrame() const;

  // How a second start asks the running instance to come forward, waiting at
  // most timeoutMs for its answer (tests replace it; default: the instance socket).
  std::function<bool(int timeoutMs)> requestActivation;
  // The start's own movie when it could not be left in the hand-off file (an
  // unwritable device root): the first poll tick plays it instead of the companion.
  WString m_unhandedMovie;

 protected:
  const MessageMap* GetMessageMap() const override;
  void OnAppAbout();
  void OnFileOpen();

 private:
  // Held while this process is the running instance; the device's idle poller
  // watches it through a weak reference, so it never outlives the app.
  std::shared_ptr<InstanceServer> m_instance;
};

extern CPlayerApp theApp;

// True until the companion movie has been tried (or a hand-off file took its
// place); set again at each application start.
extern std::uint8_t g_bCompanionPending;

// The hand-off file that a second start leaves for the running instance.
inline constexpr char16_t kHandOffPath[] = u"\\A347BD5F-BAD90-46785.txt";
