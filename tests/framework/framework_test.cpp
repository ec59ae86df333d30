// The framework: command routing, dialogs from templates with data exchange,
// accelerators and dialog units.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "framework/app.h"
#include "framework/dialog.h"
#include "framework/frame_wnd.h"
#include "tests/support/sim_device.h"
#include "tests/support/step_input.h"
#include "tests/support/temp_dir.h"

namespace {

std::vector<std::string> g_calls;  // what the handlers below saw, in order

// Maps only command 3, so the routing test can show a command that the frame leaves unmapped
// falling through to the application.
class TestApp : public CWinApp {
 protected:
  const MessageMap* GetMessageMap() const override {
    static const MessageMap map{nullptr, {msgmap::Command<&TestApp::OnThree>(3)}};
    return &map;
  }
  void OnThree() { g_calls.push_back("app 3"); }
};

// Maps command 2 to OnTwo and ids 10 to 12 to OnRange, which is given the id. Ids outside both,
// such as 99, reach no handler in these tests.
class TestFrame : public CFrameWnd {
 protected:
  const MessageMap* GetMessageMap() const override {
    static const MessageMap map{
        nullptr, {msgmap::Command<&TestFrame::OnTwo>(2), msgmap::CommandRange<&TestFrame::OnRange>(10, 12)}};
    return &map;
  }
  void OnTwo() { g_calls.push_back("frame 2"); }
  void OnRange(UINT id) { g_calls.push_back("frame " + std::to_string(id)); }
};

// Members are declared in dependency order: sim is built from root's path, and clock and device
// refer into sim, so reordering them would use them before they are built. Each test makes its own
// rig, so no state carries over.
struct FrameworkRig {
  TempDir root{"tavlo-framework"};
  SimDevice sim{root.Path()};
  VirtualClock& clock = sim.clock;
  Device& device = sim.device;
  StepInput input;
  ResourceSet resources;
  TestApp app;

  FrameworkRig() {
    device.SetInputSource(&input);
    resources.strings[57344] = u"Test";
    // The single accelerator entry pairs 'N' with command 2, and the routing test shows it fires
    // only while Ctrl is down.
    resources.accelerators[1] = {{true, 'N', 2}};
    // Template 50 holds an edit (10), a static (11) and a combo box (12), which are the ids
    // ExchangeDialog exchanges. Only 10 and 12 are tab stops.
    resources.dialogs[50] = {u"Exchange",
                             100,
                             80,
                             WS_POPUP | WS_CAPTION,
                             0,
                             u"",
                             9,
                             {{DialogItemKind::Edit, 10, u"", 7, 15, 76, 14, WS_VISIBLE | WS_TABSTOP},
                              {DialogItemKind::Static, 11, u"", 7, 40, 30, 8, WS_VISIBLE},
                              {DialogItemKind::ComboBox, 12, u"", 7, 50, 60, 40, WS_VISIBLE | WS_TABSTOP}}};
    // Bind runs after the resources are filled in, and g_calls is cleared afterwards so each test
    // starts from an empty log.
    app.Bind(device, resources, u"");
    g_calls.clear();
  }
};

// 11 falls inside OnRange's span of 10 to 12, and 99 has no handler in the frame or the app, so it
// logs nothing.
TEST(FrameworkRouting, CommandsGoToTheFrameThenTheApplication) {
  FrameworkRig rig;
  auto frame = std::make_unique<TestFrame>();
  TestFrame* f = frame.get();
  // The app owns the frame after this move, so the raw pointer f is kept to reach it.
  rig.app.SetMainWindow(std::move(frame));
  ASSERT_TRUE(f->LoadFrame(1));
  for (UINT id : {2u, 3u, 11u, 99u}) rig.device.SendMessage(f->m_hWnd, WM_COMMAND, id);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"frame 2", "app 3", "frame 11"}));
  // Ctrl+N through the frame's accelerator table.
  g_calls.clear();
  rig.device.SetKeyDown(VK_CONTROL, true);
  Msg key{f->m_hWnd, WM_KEYDOWN, 'N', 0};
  // True means the key matched the accelerator and its command was routed, which logs "frame 2"
  // once.
  EXPECT_TRUE(f->PreTranslateMessage(key));
  rig.device.SetKeyDown(VK_CONTROL, false);
  EXPECT_FALSE(f->PreTranslateMessage(key)) << "N without Ctrl is no accelerator";
  EXPECT_EQ(g_calls, (std::vector<std::string>{"frame 2"}));
}

// Binds text to edit 10, number to static 11 as decimal text, and index to the selection of combo
// box 12. DoModal puts the fields into the controls at the start, and only OK copies them back.
class ExchangeDialog : public CDialog {
 public:
  ExchangeDialog() : CDialog(50) {}
  WString text = u"start";
  int number = 42;
  int index = 1;

 protected:
  void DoDataExchange(CDataExchange* dx) override {
    DDX_Text(dx, 10, text);
    DDX_Text(dx, 11, number);
    DDX_CBIndex(dx, 12, index);
  }
  // The two items are added before the base OnInitDialog runs, so by the time the first step
  // checks, the combo box shows index 1 as selected.
  bool OnInitDialog() override {
    const HWND list = GetDlgItem(12);
    for (const char16_t* item : {u"zero", u"one"}) {
      WString s = item;
      // CB_ADDSTRING is given the address of a WString here, and s lives until SendMessage
      // returns.
      Dev().SendMessage(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(&s));
    }
    return CDialog::OnInitDialog();
  }
};

// Returns 0 when no modal loop is running.
HWND FrontDialog(Device& d) { return d.TopModal() ? d.TopModal()->hwnd : 0; }

// Runs once with OK and once with Cancel, each with its own rig. The first step checks the
// starting values and edits the controls, and the second posts the command that ends the dialog.
TEST(FrameworkDialog, OkExchangesTheControlsIntoTheFieldsAndCancelDoesNot) {
  for (const bool ok : {true, false}) {
    FrameworkRig rig;
    ExchangeDialog dlg;
    rig.input.Reset({[](Device& d) {
                       const HWND front = FrontDialog(d);
                       EXPECT_EQ(d.GetWindowText(d.GetDlgItem(front, 10)), u"start");
                       EXPECT_EQ(d.GetWindowText(d.GetDlgItem(front, 11)), u"42");
                       EXPECT_EQ(d.Combo(d.GetDlgItem(front, 12))->selection, 1);
                       EXPECT_EQ(d.GetFocus(), d.GetDlgItem(front, 10)) << "the first tab stop takes the focus";
                       d.SetWindowText(d.GetDlgItem(front, 10), u"typed");
                       d.SetWindowText(d.GetDlgItem(front, 11), u"-7");
                       // Passing WPARAM -1 clears the combo box selection, which OK then stores as
                       // index -1.
                       d.SendMessage(d.GetDlgItem(front, 12), CB_SETCURSEL, static_cast<WPARAM>(-1));
                     },
                     [ok](Device& d) { d.PostMessage(FrontDialog(d), WM_COMMAND, ok ? IDOK : IDCANCEL); }});
    EXPECT_EQ(dlg.DoModal(), ok ? IDOK : IDCANCEL);
    EXPECT_EQ(dlg.text, ok ? u"typed" : u"start");
    EXPECT_EQ(dlg.number, ok ? -7 : 42);
    EXPECT_EQ(dlg.index, ok ? -1 : 1);
    // Both outcomes must destroy the dialog window before DoModal returns.
    EXPECT_TRUE(rig.device.TopLevelWindows().empty()) << "the dialog window is gone";
  }
}

// At 96 dpi, x gives 1.5 pixels per unit (48 to 72) and y gives 1.625 (48 to 78), and halves round
// up. So 7 gives 10.5, then 11, while -7 gives -10.5, then -10. A dpi of 192 doubles the results,
// and -1 behaves as 96.
TEST(FrameworkDialog, DialogUnitsBecomePixelsRoundingHalvesUp) {
  struct Case {
    int du, dpi, x, y;
  };
  const Case cases[] = {{0, 96, 0, 0},    {7, 96, 11, 11},     {48, 96, 72, 78}, {15, 96, 23, 24},  {1, 96, 2, 2},
                        {7, 192, 21, 23}, {48, 192, 144, 156}, {7, -1, 11, 11},  {-7, 96, -10, -11}};
  for (const Case& c : cases) {
    EXPECT_EQ(DialogUnitsToPixelsX(c.du, c.dpi), c.x) << c.du << " at " << c.dpi;
    EXPECT_EQ(DialogUnitsToPixelsY(c.du, c.dpi), c.y) << c.du << " at " << c.dpi;
  }
}

}  // namespace
