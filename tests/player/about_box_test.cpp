// The About box takes the layout that fits the screen, from its first size
// message on and again when the display turns.
#include <gtest/gtest.h>

#include "player/res/player_resources.h"
#include "player/res/resource_ids.h"
#include "player/shell/player_app.h"
#include "tests/player/shell_rig.h"

namespace {

using shelltest::DeviceRig;

// Whether every control of the dialog in front sits where template `id` puts it.
::testing::AssertionResult LaidOutBy(Device& d, UINT id) {
  const ModalEntry* top = d.TopModal();
  if (!top || top->kind != ModalKind::Dialog) return ::testing::AssertionFailure() << "no dialog in front";
  const DialogTemplate* tmpl = PlayerResources().Dialog(id);
  for (const DialogItem& item : tmpl->items) {
    const Window* w = d.Find(d.GetDlgItem(top->hwnd, static_cast<UINT>(item.id)));
    if (!w) return ::testing::AssertionFailure() << "control " << item.id << " missing";
    const Rect want = DialogItemRect(item, d.LogPixelsY());
    if (!(w->rect == want)) {
      return ::testing::AssertionFailure() << "control " << item.id << " at " << w->rect.left << "," << w->rect.top
                                           << " " << w->rect.Width() << "x" << w->rect.Height();
    }
  }
  return ::testing::AssertionSuccess();
}

void CloseDialog(Device& d) { d.PostMessage(d.TopModal()->hwnd, WM_COMMAND, IDOK); }

struct AboutRun {
  explicit AboutRun(ScreenConfig screen) : rig(root.Path(), screen) {}
  // Opens the About box through the application's command and feeds it `steps`.
  void Run(std::vector<StepInput::Step> steps) {
    StepInput input(std::move(steps));
    rig.device.SetInputSource(&input);
    app.Bind(rig.device, PlayerResources(), u"");
    ASSERT_TRUE(app.OnCmdMsg(res::ID_APP_ABOUT));
    EXPECT_FALSE(rig.device.InputEnded());  // the box ended by its OK, not by running out of input
    EXPECT_EQ(rig.device.TopModal(), nullptr);
  }
  TempDir root{"tavlo-about"};
  DeviceRig rig;
  CPlayerApp app;
};

TEST(AboutBoxTest, FirstLayoutFollowsScreenShape) {
  struct Case {
    int width, height;
    UINT layout;
  };
  for (const Case c : {Case{320, 240, res::IDD_ABOUT_LANDSCAPE}, Case{240, 320, res::IDD_ABOUT},
                       Case{240, 240, res::IDD_ABOUT}, Case{640, 480, res::IDD_ABOUT_LANDSCAPE}}) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
    AboutRun run({c.width, c.height});
    run.Run({[&](Device& d) {
               EXPECT_EQ(d.GetWindowText(d.TopModal()->hwnd), u"About Tavlo");
               EXPECT_TRUE(LaidOutBy(d, c.layout));
             },
             CloseDialog});
  }
}

TEST(AboutBoxTest, TurningTheDisplayRelaysTheBoxOut) {
  AboutRun run({320, 240});
  run.Run({[](Device& d) { EXPECT_TRUE(LaidOutBy(d, res::IDD_ABOUT_LANDSCAPE)); },
           [](Device& d) {
             d.SetDisplayOrientation(DMDO_90);  // now 240 x 320
             EXPECT_TRUE(LaidOutBy(d, res::IDD_ABOUT));
           },
           [](Device& d) {
             d.SetDisplayOrientation(DMDO_0);
             EXPECT_TRUE(LaidOutBy(d, res::IDD_ABOUT_LANDSCAPE));
           },
           CloseDialog});
}

}  // namespace
