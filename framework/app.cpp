#include "framework/app.h"

#include "framework/wnd.h"

namespace {
// The application object of this process: the framework's one piece of process state.
CWinApp* g_currentApp = nullptr;
}  // namespace

CWinApp* AfxGetApp() { return g_currentApp; }

CWinApp::CWinApp() { g_currentApp = this; }

CWinApp::~CWinApp() {
  mainWnd_.reset();
  if (g_currentApp == this) g_currentApp = nullptr;
}

void CWinApp::Bind(Device& device, const ResourceSet& resources, WString commandLine) {
  g_currentApp = this;
  device_ = &device;
  resources_ = &resources;
  m_lpCmdLine = std::move(commandLine);
  if (m_pszAppName.empty()) m_pszAppName = resources.String(AFX_IDS_APP_TITLE).value_or(u"");
}

void CWinApp::SetMainWindow(std::unique_ptr<CWnd> wnd) {
  mainWnd_ = std::move(wnd);
  m_pMainWnd = mainWnd_.get();
}

CWnd* CWinApp::LookupWindow(HWND hwnd) const {
  auto it = windows_.find(hwnd);
  return it == windows_.end() ? nullptr : it->second;
}

int CWinApp::Run() {
  Msg msg;
  while (device_->GetMessage(msg)) {
    if (m_pMainWnd && m_pMainWnd->m_hWnd && m_pMainWnd->PreTranslateMessage(msg)) continue;
    device_->DispatchMessage(msg);
  }
  exitCode_ = msg.message == WM_QUIT ? static_cast<int>(msg.wParam) : 0;
  // The main window is gone (or the session ended): release it.
  m_pMainWnd = nullptr;
  mainWnd_.reset();
  return ExitInstance();
}

int AfxWinMain(CWinApp& app, Device& device, const ResourceSet& resources, const WString& commandLine) {
  app.Bind(device, resources, commandLine);
  if (!app.InitApplication()) return 1;
  if (const std::optional<int> code = app.CheckSingleInstance()) return *code;
  if (!app.InitInstance()) {
    app.SetMainWindow(nullptr);
    return 1;
  }
  return app.Run();
}

int AfxMessageBox(const WString& text, UINT type) {
  CWinApp* app = AfxGetApp();
  if (!app || !app->IsBound()) return IDCANCEL;
  const HWND owner = app->m_pMainWnd ? app->m_pMainWnd->m_hWnd : 0;
  return app->GetDevice().MessageBox(owner, text, app->m_pszAppName, type);
}

WString AfxLoadString(UINT id) {
  CWinApp* app = AfxGetApp();
  if (!app || !app->IsBound()) return {};
  return app->Resources().String(id).value_or(u"");
}
