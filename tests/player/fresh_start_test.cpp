// Every start of the application begins from fresh process state, also a
// second run of it in one process (as the poll-tick benchmark does).
#include <gtest/gtest.h>

#include <memory>

#include "framework/app.h"
#include "player/res/player_resources.h"
#include "player/res/resource_ids.h"
#include "player/shell/main_frame.h"
#include "player/shell/player_app.h"
#include "tests/player/shell_rig.h"
#include "tests/support/scripted_control.h"

namespace {

// Runs the player once with no command line for a few poll ticks; the movies the control was given.
std::vector<WString> MoviesOfOneRun() {
  TempDir root("tavlo-fresh");
  shelltest::DeviceRig rig(root.Path());
  rig.device.SetModulePath(u"\\Apps\\Player.exe");
  auto control = std::make_shared<ScriptedState>();
  rig.device.RegisterControl(kFlashClassId, ScriptedControlFactory(control));
  StepInput input({[](Device& d) { d.AdvanceBy(200); },
                   [](Device& d) {
                     if (CMainFrame* frame = theApp.MainFrame()) d.PostMessage(frame->m_hWnd, WM_COMMAND, res::ID_EXIT);
                   }});
  rig.device.SetInputSource(&input);
  AfxWinMain(theApp, rig.device, PlayerResources(), u"");
  std::vector<WString> movies;
  for (const auto& args : control->log["Movie"]) {
    if (!args.empty()) movies.push_back(VariantToText(args[0]));
  }
  return movies;
}

TEST(FreshStartTest, EachRunTriesTheCompanionMovie) {
  const std::vector<WString> expected = {u"file://", u"file://\\Apps\\Player.exe.swf"};
  EXPECT_EQ(MoviesOfOneRun(), expected);
  EXPECT_EQ(MoviesOfOneRun(), expected) << "the second run started with the companion already tried";
}

}  // namespace
