/*
 * FindInSearchPath finds an executable through a colon-separated list of directories, and
 * OpenUrlOnDesktop turns down inputs that are not plain URLs. The last test shows that a hosted
 * control's OpenUrl reaches the device's hostUrlOpener.
 */
#include "platform/services/url_opener.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "platform/control/dispatch.h"
#include "tests/support/sim_device.h"
#include "tests/support/temp_dir.h"

namespace {

TEST(UrlOpener, FindsExecutablesOnAbsolutePathEntriesOnly) {
  TempDir dir("tavlo-path");
  const std::string tool = dir.Path() + "/opener";
  std::ofstream(tool) << "#!/bin/sh\n";
  // The file exists but has no execute bit, so it is not found.
  EXPECT_EQ(FindInSearchPath("opener", dir.Path()), "");  // not executable yet
  ::chmod(tool.c_str(), 0755);
  // The relative entry is skipped, and the match is returned as its full path.
  EXPECT_EQ(FindInSearchPath("opener", "relative:" + dir.Path()), tool);
  // Neither the empty entry between the colons nor the missing directory yields a match.
  EXPECT_EQ(FindInSearchPath("opener", "relative::/nonexistent"), "");
}

TEST(UrlOpener, RefusesWhatIsNotAPlainUrl) {
  // The cases cover empty input, option-like text, other schemes, an embedded newline, a missing
  // file and a file URL with a fragment.
  for (const char* url : {"", "-h", "javascript:alert(1)", "file:///bin/sh", "http://x/\n--help", "ftp://x/",
                          "file:///nonexistent/a.txt", "file:///bin/sh#top"})
    EXPECT_FALSE(OpenUrlOnDesktop(url)) << url;
}

}  // namespace

namespace {

// A control that asks its site to open one URL as soon as it is made.
class OpeningControl final : public DispatchControl {
 public:
  // The request is made while the control is being built, that is, during CreateControl.
  explicit OpeningControl(ControlSite& site) { site.OpenUrl("https://example.org/"); }
  Variant Invoke(std::int32_t, InvokeKind, std::span<const Variant>) override { return {}; }
};

TEST(UrlOpener, HostedControlsReachTheDeviceOpener) {
  TempDir dir("tavlo-open");
  SimDevice sim(dir.Path());
  std::vector<std::string> handed;
  sim.device.hostUrlOpener = [&](const std::string& url) {
    handed.push_back(url);
    return true;
  };
  sim.device.RegisterControl(u"{test}", [](ControlSite& site) { return std::make_unique<OpeningControl>(site); });
  ASSERT_NE(sim.device.CreateControl(u"{test}", u"", 0, {0, 0, 10, 10}, 0, 1), 0u);
  EXPECT_EQ(sim.device.OpenedUrls(), std::vector<std::string>{"https://example.org/"});
  // The hook received exactly the URLs that the device recorded, in the same order.
  EXPECT_EQ(handed, sim.device.OpenedUrls());
}

}  // namespace
