// Start-up hooks of the application that later work fills.
#include "player/shell/player_app.h"

bool CPlayerApp::InitApplication() { return CWinApp::InitApplication(); }
std::optional<int> CPlayerApp::CheckSingleInstance() { return std::nullopt; }
void CPlayerApp::OnAppAbout() {}
