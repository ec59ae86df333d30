// Settings commands that later work fills.
#include "player/host/player_view.h"

void CPlayerView::OnOptions() {}
void CPlayerView::LoadSettings() {}
void CPlayerView::SaveSettings() {}
