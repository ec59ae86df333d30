// What a movie asks of its host through getURL and fscommand: pages for the
// desktop, refusals, the player's commands, and the stage's scale mode.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/player.h"
#include "swf/stream_decoder.h"
#include "tests/engine/scripted_movie.h"

namespace {

using avm1test::Asm;
namespace act = swf::action;

struct HostRun {
  explicit HostRun(const Asm& script) : player([this](std::string_view line) { log += std::string(line) + "\n"; }) {
    engine::Context& c = player.GetContext();
    c.movieUrl = "file:///movies/game/main.swf";
    c.openUrl = [this](const std::string& url) { opened.push_back(url); };
    c.fsCommand = [this](std::string_view command, std::string_view args) {
      commands.push_back(std::string(command) + "|" + std::string(args));
    };
    player.SetMovie(std::make_shared<LoadResult>(DecodeSwf(scripted::ScriptMovieBytes(script))));
    player.Start(0);
  }
  std::string log;
  std::vector<std::string> opened, commands;
  engine::Player player;
};

Asm& GetUrl(Asm& a, const std::string& url, const std::string& target) {
  Bytes payload(url.begin(), url.end());
  payload.push_back(0);
  payload.insert(payload.end(), target.begin(), target.end());
  payload.push_back(0);
  return a.Rec(act::GetUrl, payload);
}

TEST(HostRequests, GetUrlOpensPagesAndFilesBesideTheMovieAndRefusesTheRest) {
  Asm a;
  GetUrl(a, "http://example.com/a", "_blank");
  GetUrl(a, "javascript:alert(1)", "_self");
  GetUrl(a, "help.html", "_blank");
  GetUrl(a, "file:///etc/passwd", "_blank");
  // MovieClip.getURL takes the same road, fscommands included.
  a.Str("mailto:me@example.com").Num(1).Str("_root").Op(act::GetVariable).Str("getURL").Op(act::CallMethod);
  a.Op(act::Pop);
  a.Str("fullscreen").Str("FSCOMMAND:FullScreen").Num(2).Str("_root").Op(act::GetVariable);
  a.Str("getURL").Op(act::CallMethod).Op(act::Pop);
  HostRun run(a);
  EXPECT_EQ(run.opened, (std::vector<std::string>{"http://example.com/a", "file:///movies/game/help.html",
                                                  "mailto:me@example.com"}));
  EXPECT_EQ(run.commands, (std::vector<std::string>{"FullScreen|fullscreen"}));
}

// A browser window can only be handed a URL, so the variables a method sends
// go in its query, for POST too.
TEST(HostRequests, APageAskedForWithAMethodGetsTheClipsVariablesInItsQuery) {
  Asm a;
  a.Str("q").Str("a&b").Op(act::SetVariable);
  a.Str("http://example.com/find").Str("_blank").Rec(act::GetUrl2, {0x01});
  a.Str("POST").Str("_blank").Str("http://example.com/p?x=1").Num(3).Str("_root").Op(act::GetVariable);
  a.Str("getURL").Op(act::CallMethod).Op(act::Pop);
  a.Str("http://example.com/plain").Str("_blank").Rec(act::GetUrl2, {0x00});
  HostRun run(a);
  EXPECT_EQ(run.opened, (std::vector<std::string>{"http://example.com/find?q=a%26b", "http://example.com/p?x=1&q=a%26b",
                                                  "http://example.com/plain"}));
}

TEST(HostRequests, FsCommandsReachTheHostAndScalingFollowsAllowScale) {
  Asm a;
  GetUrl(a, "FSCommand:allowscale", "false");
  a.Str("Stage").Op(act::GetVariable).Str("scaleMode").Op(act::GetMember).Op(act::Trace);
  GetUrl(a, "fscommand:quit", "");
  HostRun run(a);
  EXPECT_EQ(run.log, "noScale\n");
  EXPECT_EQ(run.commands, (std::vector<std::string>{"allowscale|false", "quit|"}));
  EXPECT_TRUE(run.player.GetContext().quitRequested);
  EXPECT_EQ(run.player.GetStage().GetScaleMode(), engine::ScaleMode::NoScale);
}

TEST(HostRequests, StageScaleModeIsHowTheStageIsLaidOnTheView) {
  Asm a;
  a.Str("Stage").Op(act::GetVariable).Str("scaleMode").Str("EXACTFIT").Op(act::SetMember);
  a.Str("Stage").Op(act::GetVariable).Str("scaleMode").Op(act::GetMember).Op(act::Trace);
  HostRun run(a);
  EXPECT_EQ(run.log, "exactFit\n");
  EXPECT_EQ(run.player.GetStage().GetScaleMode(), engine::ScaleMode::ExactFit);
}

TEST(HostRequests, AnUnscaledStageIsTheViewAlignedAsAskedAndHearsItsResizes) {
  Asm a;
  a.Str("Stage").Op(act::GetVariable).Str("scaleMode").Str("noScale").Op(act::SetMember);
  a.Str("Stage").Op(act::GetVariable).Str("align").Str("rb").Op(act::SetMember);
  // Stage.addListener({onResize: function () { trace(Stage.width + "x" + Stage.height); }})
  Asm body;
  body.Str("Stage").Op(act::GetVariable).Str("width").Op(act::GetMember).Str("x").Op(act::Add2);
  body.Str("Stage").Op(act::GetVariable).Str("height").Op(act::GetMember).Op(act::Add2).Op(act::Trace);
  a.Str("onResize")
      .Function(body)
      .Num(1)
      .Op(act::InitObject)
      .Num(1)
      .Str("Stage")
      .Op(act::GetVariable)
      .Str("addListener")
      .Op(act::CallMethod);
  a.Op(act::Pop);
  HostRun run(a);
  run.player.SetViewSize(240, 320);
  run.player.SetViewSize(240, 320);  // no change, no event
  run.player.GetStage().SetScaleMode(engine::ScaleMode::ShowAll);
  run.player.SetViewSize(320, 240);  // scaled: the stage keeps the movie's size
  EXPECT_EQ(run.log, "240x320\n");
  // The 100 x 100 stage sits in the view's bottom-right corner.
  run.player.GetStage().SetScaleMode(engine::ScaleMode::NoScale);
  const swf::Matrix m = run.player.GetStage().ViewMatrix(320, 240);
  EXPECT_DOUBLE_EQ(m.tx, 220);
  EXPECT_DOUBLE_EQ(m.ty, 140);
}

}  // namespace
