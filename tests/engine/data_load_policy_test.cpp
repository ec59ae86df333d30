#include "engine/loading/data_load_policy.h"

#include <gtest/gtest.h>

#include "engine/loading/url_resolve.h"

namespace {

using engine::loading::CheckDataLoad;
using engine::loading::MovieSecurity;
using engine::loading::Sandbox;

TEST(ResolveUrl, AgainstTheMovie) {
  const struct {
    const char* movie;
    const char* url;
    const char* out;
  } cases[] = {
      {"file:///home/me/a.swf", "data.txt", "file:///home/me/data.txt"},
      {"file:///home/me/a.swf", "./d/../e/x.xml", "file:///home/me/e/x.xml"},
      {"file:///home/me/a.swf", "../../../../x", "file:///x"},
      {"file:///home/me/a.swf", "/etc/x", "file:///etc/x"},
      {"file://\\Movies\\a.swf", "sub/v.txt", "file://\\Movies\\sub\\v.txt"},
      {"http://h.com:81/g/a.swf?x=1", "v.txt?y=2#f", "http://h.com:81/g/v.txt?y=2#f"},
      {"http://h.com/g/a.swf", "/root.txt", "http://h.com/root.txt"},
      {"http://h.com", "v.txt", "http://h.com/v.txt"},
      {"http://h.com/g/a.swf", "", "http://h.com/g/a.swf"},
      {"http://h.com/g/a.swf", "HTTPS://o.org/x", "HTTPS://o.org/x"},
      {"http://h.com/g/a.swf", "d/", "http://h.com/g/d/"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(engine::loading::ResolveUrl(c.movie, c.url), c.out) << c.movie << " + " << c.url;
  EXPECT_EQ(engine::loading::UrlScheme("JavaScript:x"), "javascript");
  EXPECT_EQ(engine::loading::UrlScheme("1a:x"), "");
  EXPECT_EQ(engine::loading::UrlScheme("a b:x"), "");
}

TEST(DataLoad, Sandboxes) {
  const MovieSecurity local{"file:///m/a.swf", 8, false, false};
  const MovieSecurity withFile{"file:///m/a.swf", 8, false, true};
  const MovieSecurity withNetwork{"file:///m/a.swf", 8, true, true};
  const MovieSecurity remote7{"http://www.example.com/a.swf", 7, false, false};
  const MovieSecurity remote6{"http://www.example.com/a.swf", 6, false, false};
  EXPECT_EQ(SandboxOf(local), Sandbox::LocalTrusted);
  EXPECT_EQ(SandboxOf(withFile), Sandbox::LocalWithFile);
  EXPECT_EQ(SandboxOf(withNetwork), Sandbox::LocalWithNetwork);
  EXPECT_EQ(SandboxOf(remote7), Sandbox::Remote);

  const struct {
    const MovieSecurity* movie;
    const char* target;
    bool allowed;
  } cases[] = {
      {&local, "file:///etc/hosts", true},
      {&local, "http://other.org/v.txt", true},
      {&withFile, "file:///m/v.txt", true},
      {&withFile, "http://other.org/v.txt", false},
      {&withNetwork, "file:///m/v.txt", false},
      {&remote7, "file:///etc/passwd", false},
      {&remote7, "/etc/passwd", false},
      {&remote7, "http://www.example.com/v.txt", true},
      {&remote7, "http://WWW.example.com:80/v.txt", true},
      {&remote7, "https://www.example.com/v.txt", false},
      {&remote7, "http://data.example.com/v.txt", false},
      {&remote6, "http://data.example.com/v.txt", true},
      {&remote6, "http://example.org/v.txt", false},
      {&remote7, "ftp://www.example.com/v.txt", false},
  };
  for (const auto& c : cases) {
    const auto p = CheckDataLoad(*c.movie, c.target);
    EXPECT_EQ(p.allowed, c.allowed) << c.movie->url << " v" << c.movie->swfVersion << " -> " << c.target;
    EXPECT_EQ(p.reason.empty(), c.allowed) << p.reason;
  }
}

TEST(DataLoad, BudgetStopsPastTheCap) {
  engine::loading::DataLoadBudget budget(100);
  EXPECT_TRUE(budget.Add(60));
  EXPECT_TRUE(budget.Add(40));
  EXPECT_FALSE(budget.Add(1));
  EXPECT_FALSE(budget.Add(0));  // stays stopped
  EXPECT_TRUE(budget.Exceeded());
  engine::loading::DataLoadBudget huge(100);
  EXPECT_FALSE(huge.Add(~0ull));
  EXPECT_NE(huge.Reason().find("100"), std::string::npos);
}

}  // namespace
