// The screen painter on in-memory surfaces: what is drawn where, from device state.
#include <gtest/gtest.h>

#include "platform/device.h"
#include "platform/display/screen_input.h"
#include "platform/paint/screen_painter.h"
#include "platform/paint/theme.h"
#include "tests/support/sim_device.h"
#include "tests/support/temp_dir.h"

namespace {

using platform::paint::Color;
using platform::paint::ScreenPainter;
using platform::paint::Surface;
namespace theme = platform::paint::theme;

// Turns a theme colour with channels from 0 to 1 into the opaque 0xAARRGGBB value Surface::Pixel
// is compared with, rounding each channel to the nearest step; for example 0.5 gives 128.
std::uint32_t Argb(Color c) {
  auto ch = [](double v) { return static_cast<std::uint32_t>(v * 255 + 0.5); };
  return 0xFF000000u | (ch(c.r) << 16) | (ch(c.g) << 8) | ch(c.b);
}

// Builds a 240 by 320 screen with a visible foreground frame from y 26 to 294, leaving the top 26
// rows for the task bar and the bottom 26 for a menu bar with two soft keys and two tool buttons,
// the second one checked.
struct PaintRig {
  TempDir root{"tavlo-paint"};
  SimDevice sim{root.Path()};
  Device& device = sim.device;
  ScreenPainter painter;
  Surface surface{240, 320};
  HWND frame = 0, bar = 0;

  PaintRig() {
    CreateStruct cs;
    cs.className = "Frame";
    cs.text = u"Tavlo";
    cs.style = WS_POPUP | WS_VISIBLE;
    cs.rect = {0, 26, 240, 294};
    frame = device.CreateWindowEx(
        cs, [this](HWND h, UINT m, WPARAM w, LPARAM l) { return device.DefWindowProc(h, m, w, l); });
    device.SetForegroundWindow(frame);
    bar = device.CreateMenuBar(frame, WS_VISIBLE, 1);
    MenuBarState* m = device.MenuBar(bar);
    m->softKeys = {{u"Open", 100, 0}, {u"Menu", 101, 0}};
    m->imageWidth = 16;
    m->imageHeight = 15;
    m->buttons = {{200, TBSTATE_ENABLED, 0}, {201, TBSTATE_ENABLED | TBSTATE_CHECKED, 1}};
    m->images = {ShapeImage{{{{0, 0}, {1, 0}, {1, 1}, {0, 1}}}}, ShapeImage{{{{0, 0}, {1, 0}, {1, 1}, {0, 1}}}}};
  }
  // Children always get WS_CHILD and are parented to the frame; their rectangles are in frame
  // coordinates, which is why the track bar row is found at 26 + 213 on screen.
  HWND Child(const char* cls, Rect r, std::uint32_t style = WS_VISIBLE) {
    CreateStruct cs;
    cs.className = cls;
    cs.style = style | WS_CHILD;
    cs.parent = frame;
    cs.rect = r;
    return device.CreateWindowEx(cs);
  }
  void Paint() { painter.Paint(device, surface); }
};

TEST(ScreenPainter, TaskBarMenuBarAndWindowFromDeviceState) {
  PaintRig rig;
  rig.Paint();
  // Row 2 falls in the task bar, row 318 in the menu bar and row 150 in the frame.
  EXPECT_EQ(rig.surface.Pixel(120, 2), Argb(theme::kTaskBar));
  EXPECT_EQ(rig.surface.Pixel(120, 318), Argb(theme::kMenuBar));
  EXPECT_EQ(rig.surface.Pixel(120, 150), Argb(theme::kWindow));
  // Full screen: no task bar, no menu bar; the window's own colour shows there.
  rig.device.SHFullScreen(rig.frame, SHFS_HIDETASKBAR);
  rig.device.ShowWindow(rig.bar, SW_HIDE);
  // With the frame covering the whole screen, those same rows now sample the window.
  rig.device.MoveWindow(rig.frame, 0, 0, 240, 320);
  rig.Paint();
  EXPECT_EQ(rig.surface.Pixel(120, 2), Argb(theme::kWindow));
  EXPECT_EQ(rig.surface.Pixel(120, 318), Argb(theme::kWindow));
}

TEST(ScreenPainter, ToolButtonsShowImagesCheckedAndHiddenStates) {
  PaintRig rig;
  platform::paint::Surface measureSurface(1, 1);
  platform::paint::Fonts fonts;
  platform::paint::Canvas measure(measureSurface, fonts, 96);
  // A 1 by 1 surface at 96 dpi is enough for a Canvas used only to measure; Layout gives the
  // rectangles of the menu-bar items.
  const platform::paint::Layout layout(rig.device, measure);
  auto items = layout.MenuBarItems(rig.bar);
  ASSERT_EQ(items.size(), 4u);  // two soft keys, two buttons
  // Items 0 and 1 are the soft keys, so 2 and 3 are the tool buttons.
  const Rect first = items[2].rect, second = items[3].rect;
  rig.Paint();
  const int cx = (first.left + first.right) / 2, cy = (first.top + first.bottom) / 2;
  EXPECT_EQ(rig.surface.Pixel(cx, cy), Argb(theme::kMenuBarText));           // the image
  EXPECT_EQ(rig.surface.Pixel(second.left + 3, cy), Argb(theme::kChecked));  // checked face
  EXPECT_EQ(rig.surface.Pixel(first.left + 3, cy), Argb(theme::kMenuBar));   // plain face
  // Hiding the first button removes it from the layout rather than leaving a gap.
  rig.device.MenuBar(rig.bar)->buttons[0].state |= TBSTATE_HIDDEN;
  items = layout.MenuBarItems(rig.bar);
  EXPECT_EQ(items.size(), 3u);
  EXPECT_EQ(items[2].rect.left, first.left);  // the next button moves into its place
}

TEST(ScreenPainter, TrackBarThumbFollowsPositionAndClipKeepsTheRest) {
  PaintRig rig;
  const HWND track = rig.Child(wndclass::TrackBar, {0, 200, 240, 226});
  rig.device.SendMessage(track, TBM_SETRANGE, 0, MakeLong(0, 100));
  rig.Paint();
  // 213 is the middle row of the track bar's 200 to 226 span, offset by the frame's top at 26.
  const int y = 26 + 213;
  // The thumb is taken to be the first highlight-coloured pixel on that row, or -1 if there is
  // none.
  auto thumbX = [&]() {
    for (int x = 0; x < 240; ++x) {
      if (rig.surface.Pixel(x, y) == Argb(theme::kHighlight)) return x;
    }
    return -1;
  };
  const int atStart = thumbX();
  // Position 100 in the range 0 to 100 moves the thumb to the far end, more than 180 pixels right
  // of the start.
  rig.device.SendMessage(track, TBM_SETPOS, 1, 100);
  // Repaint only the task bar: the thumb stays where it was.
  rig.painter.Paint(rig.device, rig.surface, {0, 0, 240, 26});
  EXPECT_EQ(thumbX(), atStart);
  // Clipping to the track bar's screen rectangle repaints it, so the thumb now shows its new
  // place.
  rig.painter.Paint(rig.device, rig.surface, rig.device.GetWindowRect(track));
  EXPECT_GT(thumbX(), atStart + 180);
}

// TrackPopupMenu returns only when the menu ends, so the taps are made from an idle poller.
TEST(ScreenPainter, PopupMenuOpensAboveTheMenuBarAndTapsChooseAndExpand) {
  PaintRig rig;
  const HMENU root = rig.device.CreateMenu();
  const HMENU sub = rig.device.CreateMenu();
  rig.device.AppendMenu(sub, {u"Inner", 11});
  rig.device.AppendMenu(root, {u"First", 10});
  rig.device.AppendMenu(root, {u"More", 0, false, sub});
  rig.device.CheckMenuItem(root, 10, MF_CHECKED);
  UINT chosen = 0;
  platform::display::ScreenInput input(rig.device);
  // The pump runs the menu; the stylus answers it from inside.
  rig.device.AddIdlePoller([&]() {
    ModalEntry* top = rig.device.TopModal();
    // The poller is called again while the loop runs, so it acts only while a popup menu is open
    // and has not ended.
    if (!top || top->kind != ModalKind::PopupMenu || top->ended) return;
    platform::paint::Surface measureSurface(1, 1);
    platform::paint::Fonts fonts;
    platform::paint::Canvas measure(measureSurface, fonts, 96);
    const platform::paint::Layout layout(rig.device, measure);
    auto boxes = layout.PopupBoxes(*top);
    ASSERT_EQ(boxes.size(), 1u);
    // Bottom and right alignment at (240, 294) put the box's bottom right corner there, directly
    // above the 26-pixel menu bar.
    EXPECT_EQ(boxes[0].rect.bottom, 320 - 26);  // right above the menu bar
    EXPECT_EQ(boxes[0].rect.right, 240);
    const Rect more = boxes[0].items[1];
    rig.Paint();
    // Before the tap, the More item is drawn in the plain window colour.
    EXPECT_EQ(rig.surface.Pixel(more.left + 2, more.top + 2), Argb(theme::kWindow));
    // Tapping More opens its sub-menu instead of ending the menu, since More carries a sub-menu
    // and no command of its own.
    input.Stylus({platform::display::StylusEvent::Kind::Down, more.left + 5, more.top + 5});
    input.Stylus({platform::display::StylusEvent::Kind::Up, more.left + 5, more.top + 5});
    // The sub-menu is open and its parent item highlighted.
    boxes = layout.PopupBoxes(*top);
    ASSERT_EQ(boxes.size(), 2u);
    rig.Paint();
    EXPECT_EQ(rig.surface.Pixel(more.right - 3, more.top + 2), Argb(theme::kHighlight));
    const Rect inner = boxes[1].items[0];
    // Only a Down is sent on Inner; the expected result shows that this alone chooses it.
    input.Stylus({platform::display::StylusEvent::Kind::Down, inner.left + 5, inner.top + 5});
  });
  // The result is the chosen item's command, 11 for Inner.
  chosen = rig.device.TrackPopupMenu(root, TPM_RIGHTALIGN | TPM_BOTTOMALIGN, 240, 320 - 26, rig.frame);
  EXPECT_EQ(chosen, 11u);
}

}  // namespace
