#pragma once
// The application object and its start-up sequence: InitApplication, the
// single-instance check, InitInstance, then the message loop until quit.
#include <map>
#include <memory>
#include <optional>

#include "framework/cmd_target.h"
#include "framework/resources.h"
#include "platform/device.h"

class CWnd;

class CWinApp : public CCmdTarget {
 public:
  // The program's one application object registers itself as the current one.
  CWinApp();
  ~CWinApp() override;
  CWinApp(const CWinApp&) = delete;
  CWinApp& operator=(const CWinApp&) = delete;

  // Binds the application to a device and its resources before start-up.
  void Bind(Device& device, const ResourceSet& resources, WString commandLine);
  Device& GetDevice() { return *device_; }
  bool IsBound() const { return device_ != nullptr; }
  const ResourceSet& Resources() const { return *resources_; }

  virtual bool InitApplication() { return true; }
  // Runs before InitInstance: returns an exit code to end the process early
  // (a second instance handed over to the running one), or nullopt to go on.
  virtual std::optional<int> CheckSingleInstance() { return std::nullopt; }
  virtual bool InitInstance() { return false; }
  virtual int ExitInstance() { return exitCode_; }
  // The message loop; returns the quit message's exit code.
  virtual int Run();

  // The main window; the application owns it and destroys it after the loop.
  CWnd* m_pMainWnd = nullptr;
  void SetMainWindow(std::unique_ptr<CWnd> wnd);
  WString m_lpCmdLine;
  WString m_pszAppName;  // the title: string 57344 when the program gives none

  // Handle-to-object map of the windows this framework created or subclassed.
  void RememberWindow(HWND hwnd, CWnd* wnd) { windows_[hwnd] = wnd; }
  void ForgetWindow(HWND hwnd) { windows_.erase(hwnd); }
  CWnd* LookupWindow(HWND hwnd) const;

 private:
  Device* device_ = nullptr;
  const ResourceSet* resources_ = nullptr;
  std::unique_ptr<CWnd> mainWnd_;
  std::map<HWND, CWnd*> windows_;
  int exitCode_ = 0;
};

// The current application object (the program's one CWinApp), or null.
CWinApp* AfxGetApp();

// The framework's start-up: InitApplication, the single-instance check,
// InitInstance, the message loop. Returns the process exit code; 1 when
// InitInstance fails.
int AfxWinMain(CWinApp& app, Device& device, const ResourceSet& resources, const WString& commandLine);

// The framework's message box with the application's title as caption.
int AfxMessageBox(const WString& text, UINT type = MB_OK);
// A string resource of the running program ("" when missing).
WString AfxLoadString(UINT id);

constexpr UINT AFX_IDS_APP_TITLE = 57344;
