// The device screen as tavlo-sim's `snapshot` paints it, for a handful of
// screens, compared with golden pictures (tolerance and outliers, see
// tests/render/golden.h; regenerate with
//   TAVLO_UPDATE_GOLDEN=1 build/dev/tests/test_apps --gtest_filter='ScreenGolden*').
#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "tests/render/golden.h"
#include "tests/support/temp_dir.h"

namespace {

struct Screen {
  const char* name;    // the golden picture: tests/data/golden/screen_<name>.png
  const char* script;  // what happens before the snapshot
  const char* after;   // what ends it (closing a dialog)
};

const Screen kScreens[] = {
    {"startup", "start\n", ""},
    // The "Menu" pop-up with its "Seek" sub-menu open (Down three times, then Right).
    {"menu_open", "start\nsoftkey menu\nkey 0x28\nkey 0x28\nkey 0x28\nkey 0x27\n", "close\n"},
    {"about", "start\ncommand 57664\n", "ok\n"},
    {"options", "start\ncommand 32782\n", "cancel\n"},
    {"landscape", "screen 320 240\nstart\n", ""},
    {"vga", "screen 480 640 menubar 52 dpi 192\nstart\n", ""},
    {"open", "start\ncommand 57600\n", "cancel\n"},
    {"jump_to", "start\nset ReadyState 4\nset TotalFrames 40\nset FrameNum 3\ncommand 32776\n", "cancel\n"},
    {"message_box", "start\ncommand 32776\n", "msgbox-ok\n"},
    // Full screen over a one-frame movie with a blue stage.
    {"fullscreen",
     "control engine\nfilehex \\blue.swf 465753061e00000080000096000000c800000c0100430233669940000000\n"
     "start \\blue.swf\nadvance 200\ncommand 32777\nadvance 200\n",
     ""},
    {"installer", "screen 640 480\nprogram installer\nstart\n", "cancel\n"},
};

TEST(ScreenGolden, SnapshotsMatchTheirPictures) {
  TempDir dir("tavlo-screen-golden");
  for (const Screen& s : kScreens) {
    SCOPED_TRACE(s.name);
    const std::string script = dir.Path() + "/" + s.name + ".tavlo", png = dir.Path() + "/" + s.name + ".png";
    std::ofstream(script) << s.script << "snapshot \"" << png << "\"\n" << s.after;
    const std::string run = std::string(TAVLO_BINARY_DIR) + "/apps/tavlo-sim " + script + " >/dev/null";
    ASSERT_EQ(std::system(run.c_str()), 0);
    cairo_surface_t* shot = cairo_image_surface_create_from_png(png.c_str());
    ASSERT_EQ(cairo_surface_status(shot), CAIRO_STATUS_SUCCESS);
    cairo_surface_flush(shot);
    const PixelSurface pixels{cairo_image_surface_get_data(shot), cairo_image_surface_get_width(shot),
                              cairo_image_surface_get_height(shot), cairo_image_surface_get_stride(shot)};
    EXPECT_TRUE(MatchesGolden(pixels, std::string("screen_") + s.name));
    cairo_surface_destroy(shot);
  }
}

}  // namespace
