#pragma once
// A top-level frame window: routes commands to its view, then itself, then the
// application, and translates its accelerator keys into commands.
#include <vector>

#include "framework/resources.h"
#include "framework/wnd.h"

class CFrameWnd : public CWnd {
 public:
  // Creates the frame from resource `resourceId` (its title string and accelerator table).
  bool LoadFrame(UINT resourceId, std::uint32_t style = 0x00CF8000u, CWnd* parent = nullptr);
  bool OnCmdMsg(UINT id) override;
  bool PreTranslateMessage(Msg& msg) override;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  std::vector<Accelerator> accelerators_;
};
