// The device core: timers on the injected clock, the pump and modal loops, hot
// keys, pop-up menus, display turns and window creation.
#include "platform/device.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "tests/support/sim_device.h"
#include "tests/support/step_input.h"
#include "tests/support/temp_dir.h"

namespace {

// Each test gets a fresh simulated device over a temporary directory, with StepInput as its input.
// Once the steps run out, GetMessage returns false and modal loops end.
struct DeviceRig {
  TempDir root{"tavlo-device"};
  SimDevice sim{root.Path()};
  VirtualClock& clock = sim.clock;
  Device& device = sim.device;
  StepInput input;
  std::vector<Msg> seen;  // messages reaching windows made by Window()

  DeviceRig() { device.SetInputSource(&input); }

  // Creates a 100 by 50 window whose procedure logs every message into seen, answers WM_CREATE
  // with createResult and passes the rest to DefWindowProc. A createResult of -1 makes creation
  // return 0.
  HWND Window(std::uint32_t style = WS_POPUP | WS_VISIBLE, HWND parent = 0, LRESULT createResult = 0) {
    CreateStruct cs;
    cs.className = "Test";
    cs.style = style;
    cs.parent = parent;
    cs.rect = {0, 0, 100, 50};
    return device.CreateWindowEx(cs, [this, createResult](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
      seen.push_back({h, m, w, l});
      if (m == WM_CREATE) return createResult;
      return device.DefWindowProc(h, m, w, l);
    });
  }
  // Counts logged messages of one kind, so clear seen first to count only what follows.
  int Count(UINT message) const {
    int n = 0;
    for (const Msg& m : seen) n += m.message == message;
    return n;
  }
};

// Timer 7 has a 50 ms period and timer 8 a 30 ms period, over one 120 ms advance. Each due time
// fires once, in time order, with the clock at that time: timer 8 fires at 30, 60, 90 and 120, and
// timer 7 at 50 and 100.
TEST(DeviceTimers, FireOncePerPeriodInDueOrder) {
  DeviceRig rig;
  const HWND w = rig.Window();
  rig.device.SetTimer(w, 7, 50);
  rig.device.SetTimer(w, 8, 30);
  std::vector<std::pair<UINT, std::uint64_t>> fired;
  rig.seen.clear();
  rig.input.Reset({[](Device& d) { d.AdvanceBy(120); }});
  Msg msg;
  // GetMessage returns false only after the single step has run and every due timer has been
  // taken.
  while (rig.device.GetMessage(msg)) {
    if (msg.message == WM_TIMER) fired.emplace_back(static_cast<UINT>(msg.wParam), rig.clock.NowMs());
  }
  const std::vector<std::pair<UINT, std::uint64_t>> expected{{8, 30}, {7, 50}, {8, 60}, {8, 90}, {7, 100}, {8, 120}};
  EXPECT_EQ(fired, expected);
  EXPECT_EQ(rig.clock.NowMs(), 120u);
}

// The 100 ms step fires the owner's 50 ms timer twice inside the dialog's loop. After EndModal,
// the loop must return without asking for more input, which the third step would fail.
TEST(DeviceModal, TimersKeepFiringInsideAndEndModalIsSeenAtOnce) {
  DeviceRig rig;
  const HWND owner = rig.Window();
  const HWND dialog = rig.Window(WS_POPUP | WS_VISIBLE, owner);
  rig.device.SetTimer(owner, 1, 50);
  rig.input.Reset({[](Device& d) { d.AdvanceBy(100); }, [dialog](Device& d) { d.EndModal(dialog, IDOK); },
                   [](Device&) { FAIL() << "input asked for after the dialog ended"; }});
  rig.seen.clear();
  EXPECT_EQ(rig.device.RunModal(ModalKind::Dialog, dialog), IDOK);
  EXPECT_EQ(rig.Count(WM_TIMER), 2);
  // Returning from the loop pops it, leaving the modal stack empty.
  EXPECT_TRUE(rig.device.ModalStack().empty());
  // The dialog took the activation from its owner.
  EXPECT_EQ(rig.device.GetForegroundWindow(), dialog);
}

// With no steps at all, the loop gets no input and returns -1, and the device records that its
// input ended.
TEST(DeviceModal, EndOfInputEndsEveryLoop) {
  DeviceRig rig;
  const HWND w = rig.Window();
  EXPECT_EQ(rig.device.RunModal(ModalKind::Dialog, w), -1);
  EXPECT_TRUE(rig.device.InputEnded());
}

// A WM_CREATE result of -1 cancels the window: CreateWindowEx returns 0 and no top-level window is
// left.
TEST(DeviceWindows, CreationRefusedByWmCreateLeavesNoWindow) {
  DeviceRig rig;
  EXPECT_EQ(rig.Window(WS_POPUP, 0, -1), 0u);
  EXPECT_TRUE(rig.device.TopLevelWindows().empty());
}

// Destroying the foreground dialog makes its owner the foreground window again, with exactly one
// WM_ACTIVATE logged.
TEST(DeviceWindows, ClosingADialogReactivatesItsOwner) {
  DeviceRig rig;
  const HWND owner = rig.Window();
  rig.device.SetForegroundWindow(owner);
  const HWND dialog = rig.Window(WS_POPUP | WS_VISIBLE, owner);
  rig.device.SetForegroundWindow(dialog);
  rig.seen.clear();
  rig.device.DestroyWindow(dialog);
  EXPECT_EQ(rig.device.GetForegroundWindow(), owner);
  ASSERT_EQ(rig.Count(WM_ACTIVATE), 1);
}

// Key 0xC3 is registered with MOD_KEYUP, so both its press and its release post WM_HOTKEY, and the
// release's lParam also carries MOD_KEYUP. VK_ACTION, registered without that flag, posts nothing
// on release. Registering 0xC3 a second time fails, and 0xC4 is not registered.
TEST(DeviceHotKeys, ReleasesArriveOnlyForKeysRegisteredWithTheReleaseFlag) {
  DeviceRig rig;
  const HWND w = rig.Window();
  ASSERT_TRUE(rig.device.RegisterHotKey(w, 3, MOD_WIN | MOD_KEYUP, 0xC3));
  ASSERT_TRUE(rig.device.RegisterHotKey(w, 104, 0, VK_ACTION));
  EXPECT_FALSE(rig.device.RegisterHotKey(w, 5, MOD_WIN, 0xC3)) << "the same key twice";
  struct Case {
    UINT vk;
    bool release;
    bool posted;
    LPARAM keyWord;
  };
  const Case cases[] = {{0xC3, false, true, MakeLong(MOD_WIN, 0xC3)},
                        {0xC3, true, true, MakeLong(MOD_WIN | MOD_KEYUP, 0xC3)},
                        {VK_ACTION, true, false, 0},
                        {0xC4, false, false, 0}};
  for (const Case& c : cases) {
    rig.seen.clear();
    EXPECT_EQ(rig.device.PressHotKey(c.vk, c.release), c.posted) << c.vk;
    // An empty step list lets the pump deliver what is queued and then stop.
    rig.input.Reset({});
    Msg msg;
    while (rig.device.GetMessage(msg)) rig.device.DispatchMessage(msg);
    ASSERT_EQ(rig.Count(WM_HOTKEY), c.posted ? 1 : 0) << c.vk;
    if (c.posted) {
      EXPECT_EQ(rig.seen.back().lParam, c.keyWord);
    }
  }
}

// Choosing 12 returns 12 and sends one WM_COMMAND, while choosing 0 returns 0 and sends none.
// WM_INITMENUPOPUP arrives either way.
TEST(DeviceMenus, APopupChoiceReachesItsOwner) {
  DeviceRig rig;
  const HWND owner = rig.Window();
  const HMENU menu = rig.device.CreateMenu();
  rig.device.AppendMenu(menu, {u"First", 11});
  rig.device.AppendMenu(menu, {u"Second", 12});
  for (UINT choice : {12u, 0u}) {
    rig.seen.clear();
    rig.input.Reset({[choice](Device& d) { d.ChoosePopupCommand(choice); }});
    EXPECT_EQ(rig.device.TrackPopupMenu(menu, 0, 0, 0, owner), choice);
    EXPECT_EQ(rig.Count(WM_INITMENUPOPUP), 1);
    EXPECT_EQ(rig.Count(WM_COMMAND), choice ? 1 : 0);
  }
  // Marks position 1 as the radio choice within positions 0 to 1, which leaves position 0
  // unchecked.
  ASSERT_TRUE(rig.device.CheckMenuRadioItem(menu, 0, 1, 1, MF_BYPOSITION));
  EXPECT_TRUE((*rig.device.MenuItems(menu))[1].radio);
  EXPECT_FALSE((*rig.device.MenuItems(menu))[0].checked);
}

// Starting from 240 by 320, DMDO_90 swaps the screen to 320 by 240. Only a change between portrait
// and landscape sends WM_SIZE, so going from 90 to 270 or from 0 to 180 sends none.
TEST(DeviceDisplay, TurningAcrossPortraitAndLandscapeSwapsTheScreen) {
  DeviceRig rig;
  rig.Window();
  struct Case {
    std::uint32_t orientation;
    int width, height, sizeMessages;
  };
  const Case cases[] = {
      {DMDO_90, 320, 240, 1}, {DMDO_270, 320, 240, 0}, {DMDO_0, 240, 320, 1}, {DMDO_180, 240, 320, 0}};
  for (const Case& c : cases) {
    rig.seen.clear();
    rig.device.SetDisplayOrientation(c.orientation);
    EXPECT_EQ(rig.device.GetSystemMetrics(SM_CXSCREEN), c.width) << c.orientation;
    EXPECT_EQ(rig.device.GetSystemMetrics(SM_CYSCREEN), c.height) << c.orientation;
    EXPECT_EQ(rig.Count(WM_SIZE), c.sizeMessages) << c.orientation;
  }
}

// A new track bar starts with a range maximum of 100, and positions set past the maximum are
// clamped to it.
TEST(DeviceControls, TrackBarAndToolButtonsAnswerTheirMessages) {
  DeviceRig rig;
  const HWND parent = rig.Window();
  CreateStruct cs;
  cs.className = wndclass::TrackBar;
  cs.style = WS_CHILD | WS_VISIBLE;
  cs.parent = parent;
  const HWND bar = rig.device.CreateWindowEx(cs);
  EXPECT_EQ(rig.device.SendMessage(bar, TBM_GETRANGEMAX), 100);
  rig.device.SendMessage(bar, TBM_SETRANGEMAX, 0, 1000);
  rig.device.SendMessage(bar, TBM_SETPOS, 1, 700);
  EXPECT_EQ(rig.device.SendMessage(bar, TBM_GETPOS), 700);
  rig.device.SendMessage(bar, TBM_SETPOS, 1, 5000);
  EXPECT_EQ(rig.device.SendMessage(bar, TBM_GETPOS), 1000) << "positions stay within the range";

  const HWND menuBar = rig.device.CreateMenuBar(parent, WS_VISIBLE, 1);
  // The buttons are 32772, an entry of 0 and 32825, and TB_GETBUTTONINFO answers with the index of
  // the button it finds, which is 2 for 32825.
  rig.device.MenuBar(menuBar)->buttons = {{32772}, {0}, {32825}};
  TBBUTTONINFO info;
  info.dwMask = TBIF_STATE;
  ASSERT_EQ(rig.device.SendMessage(menuBar, TB_GETBUTTONINFO, 32825, reinterpret_cast<LPARAM>(&info)), 2);
  info.fsState |= TBSTATE_CHECKED;
  rig.device.SendMessage(menuBar, TB_SETBUTTONINFO, 32825, reinterpret_cast<LPARAM>(&info));
  // Setting and hiding each change only their own flag, so TBSTATE_ENABLED stays on both buttons.
  rig.device.SendMessage(menuBar, TB_HIDEBUTTON, 32772, 1);
  EXPECT_EQ(rig.device.MenuBar(menuBar)->buttons[2].state, TBSTATE_ENABLED | TBSTATE_CHECKED);
  EXPECT_EQ(rig.device.MenuBar(menuBar)->buttons[0].state, TBSTATE_ENABLED | TBSTATE_HIDDEN);
  // With cbSize set to 28, the request is refused with -1.
  info.cbSize = 28;
  EXPECT_EQ(rig.device.SendMessage(menuBar, TB_GETBUTTONINFO, 32825, reinterpret_cast<LPARAM>(&info)), -1)
      << "a record of the wrong size is refused";
}

}  // namespace
