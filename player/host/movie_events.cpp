// The movie control's events: a movie's fscommand asks the player to quit, or
// to enter or leave full screen, as the stand-alone player answers them.
#include "platform/control/fscommand.h"
#include "platform/text.h"
#include "player/host/player_view.h"
#include "player/res/resource_ids.h"
#include "player/shell/main_frame.h"

LRESULT CPlayerView::OnControlEvent(WPARAM id, LPARAM event) {
  const auto* e = reinterpret_cast<const ControlEvent*>(event);
  if (id != res::ID_FLASH || !e) return 0;
  if (e->dispatchId == dispid::FSCommand && e->args.size() == 2)
    OnFSCommand(VariantToText(e->args[0]), VariantToText(e->args[1]));
  return 0;
}

void CPlayerView::OnFSCommand(const WString& command, const WString& args) {
  using Kind = platform::FsCommandAction::Kind;
  const platform::FsCommandAction action = platform::InterpretFsCommand(ToUtf8(command), ToUtf8(args));
  if (action.kind == Kind::Quit) {
    // The same way out as the Exit command: settings are written and the program ends.
    if (CMainFrame* frame = Frame()) frame->PostMessage(WM_COMMAND, res::ID_EXIT);
  } else if (action.kind == Kind::FullScreen) {
    // As with the hot keys, not while a dialog is open.
    if (!m_bDialogOpen && (m_bFullScreen != 0) != action.flag) ToggleFullScreen();
  }
}
