#include "platform/services/url_opener.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "tests/support/temp_dir.h"

namespace {

TEST(UrlOpener, FindsExecutablesOnAbsolutePathEntriesOnly) {
  TempDir dir("tavlo-path");
  const std::string tool = dir.Path() + "/opener";
  std::ofstream(tool) << "#!/bin/sh\n";
  EXPECT_EQ(FindInSearchPath("opener", dir.Path()), "");  // not executable yet
  ::chmod(tool.c_str(), 0755);
  EXPECT_EQ(FindInSearchPath("opener", "relative:" + dir.Path()), tool);
  EXPECT_EQ(FindInSearchPath("opener", "relative::/nonexistent"), "");
}

TEST(UrlOpener, RefusesWhatIsNotAPlainUrl) {
  for (const char* url : {"", "-h", "javascript:alert(1)", "file:///bin/sh", "http://x/\n--help", "ftp://x/",
                          "file:///nonexistent/a.txt"})
    EXPECT_FALSE(OpenUrlOnDesktop(url)) << url;
}

}  // namespace
