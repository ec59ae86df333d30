#include <gtest/gtest.h>

#include "engine/host/url_policy.h"
#include "platform/control/fscommand.h"

namespace {

using engine::host::DecideGetUrl;
using engine::host::GetUrlDecision;
using platform::FsCommandAction;
using Kind = FsCommandAction::Kind;

TEST(FsCommand, StandAlonePlayerTable) {
  const struct {
    const char* command;
    const char* args;
    FsCommandAction action;
  } cases[] = {
      {"quit", "", {Kind::Quit, false}},
      {"QUIT", "true", {Kind::Quit, false}},
      {"fullscreen", "true", {Kind::FullScreen, true}},
      {"fullScreen", "TRUE", {Kind::FullScreen, true}},
      {"fullscreen", "false", {Kind::FullScreen, false}},
      {"fullscreen", "", {Kind::FullScreen, false}},
      {"fullscreen", "1", {Kind::FullScreen, true}},
      {"fullscreen", "0", {Kind::FullScreen, false}},
      {"fullscreen", "yes", {Kind::FullScreen, false}},
      {"fullscreen", "nan", {Kind::FullScreen, false}},
      {"showmenu", "false", {Kind::ShowMenu, false}},
      {"allowscale", "true", {Kind::AllowScale, true}},
      {"trapallkeys", "true", {Kind::TrapAllKeys, true}},
      {"exec", "calc.exe", {Kind::None, false}},
      {"quitter", "", {Kind::None, false}},
      {"", "", {Kind::None, false}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(platform::InterpretFsCommand(c.command, c.args), c.action) << c.command << " " << c.args;
}

TEST(GetUrl, Decisions) {
  using K = GetUrlDecision::Kind;
  constexpr const char* kLocal = "file:///home/me/movies/game.swf";
  constexpr const char* kRemote = "http://example.com/games/game.swf";
  const struct {
    const char* url;
    const char* target;
    const char* movie;
    K kind;
    const char* detail;  // url, command|args, level, or a word of the reason
  } cases[] = {
      {"FSCommand:quit", "", kLocal, K::FsCommand, "quit|"},
      {"fscommand:fullscreen", "true", kLocal, K::FsCommand, "fullscreen|true"},
      {"next.swf", "_level1", kLocal, K::LoadLevel, "file:///home/me/movies/next.swf"},
      {"../other/next.swf", "_level0", kLocal, K::LoadLevel, "file:///home/me/other/next.swf"},
      {"", "_level3", kLocal, K::UnloadLevel, "3"},
      {"http://example.org/", "_blank", kLocal, K::OpenOnDesktop, "http://example.org/"},
      {"HTTPS://example.org/a?b=c", "", kLocal, K::OpenOnDesktop, "HTTPS://example.org/a?b=c"},
      {"mailto:me@example.org", "_self", kLocal, K::OpenOnDesktop, "mailto:me@example.org"},
      {"help.html", "_blank", kRemote, K::OpenOnDesktop, "http://example.com/games/help.html"},
      {"help/index.html", "_blank", kLocal, K::OpenOnDesktop, "file:///home/me/movies/help/index.html"},
      {"../secret.txt", "_blank", kLocal, K::Refused, "outside"},
      {"file:///etc/passwd", "_blank", kLocal, K::Refused, "outside"},
      {"file:///home/me/movies/../../../etc/passwd", "_blank", kLocal, K::Refused, "outside"},
      {"file:///home/me/movies/a.txt", "_blank", kRemote, K::Refused, "outside"},
      {"javascript:alert(1)", "_self", kLocal, K::Refused, "javascript"},
      {"asfunction:f,a", "", kLocal, K::Refused, "asfunction"},
      {"ftp://example.org/", "_blank", kLocal, K::Refused, "ftp"},
      {"", "_blank", kLocal, K::Ignored, ""},
      {"x.swf", "_levelx", kRemote, K::OpenOnDesktop, "http://example.com/games/x.swf"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.url) + " -> " + c.target);
    const GetUrlDecision d = DecideGetUrl(c.url, c.target, c.movie);
    ASSERT_EQ(d.kind, c.kind);
    switch (d.kind) {
      case K::FsCommand:
        EXPECT_EQ(d.command + "|" + d.args, c.detail);
        break;
      case K::UnloadLevel:
        EXPECT_EQ(std::to_string(d.level), c.detail);
        break;
      case K::Refused:
        EXPECT_NE(d.reason.find(c.detail), std::string::npos) << d.reason;
        break;
      case K::Ignored:
        break;
      default:
        EXPECT_EQ(d.url, c.detail);
    }
  }
  EXPECT_EQ(DecideGetUrl("a.swf", "_level12", kLocal).level, 12);
}

TEST(GetUrl, AtMostOneDesktopOpenASecond) {
  engine::host::DesktopOpenThrottle throttle;
  EXPECT_TRUE(throttle.Allow(5000));
  EXPECT_FALSE(throttle.Allow(5000));
  EXPECT_FALSE(throttle.Allow(5999));
  EXPECT_TRUE(throttle.Allow(6000));
  EXPECT_FALSE(throttle.Allow(6500));
  EXPECT_TRUE(throttle.Allow(7001));
}

}  // namespace
