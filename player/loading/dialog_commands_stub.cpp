// Dialog commands that later work fills.
#include "player/host/player_view.h"

void CPlayerView::OnFileOpen() {}
void CPlayerView::OnJumpTo() {}
