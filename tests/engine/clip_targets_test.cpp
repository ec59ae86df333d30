// How scripts name and wait for clips: tellTarget of a clip object, frames a
// movie counts as loaded, one stack across a frame's action lists, and what
// Object.registerClass accepts.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tests/engine/scripted_movie.h"

namespace {

using namespace scripted;

// `name = _root.createEmptyMovieClip(clip, depth); name.x = name;`
Asm MakeClip(const std::string& name, const std::string& clip, int depth) {
  Asm a;
  a.Str(name).Num(depth).Str(clip).Num(2).Str("_root").Op(act::GetVariable).Str("createEmptyMovieClip");
  a.Op(act::CallMethod).Op(act::SetVariable);
  a.Str(name).Op(act::GetVariable).Str("x").Str(name).Op(act::SetMember);
  return a;
}

TEST(ClipTargets, TellTargetOfAClipFindsTheFirstClipAtItsPath) {
  Asm a = MakeClip("a", "twin", 1);
  Asm b = MakeClip("b", "twin", 2);
  a.b.insert(a.b.end(), b.b.begin(), b.b.end());
  a.Str("b").Op(act::GetVariable).Op(act::SetTarget2);
  a.Str("x").Op(act::GetVariable).Op(act::Trace);
  a.Rec(act::SetTarget, {0});
  ScriptedMovie run({{DoAction(a)}});
  EXPECT_EQ(run.Take(), "a\n");
}

TEST(ClipTargets, WaitForFrameCountsAWholeMovieAsLoadedUpToTheLargestFrameCount) {
  const std::vector<std::pair<std::string, bool>> cases = {
      {"0", true},     {"-43", true},         {"16001", true},       {"16002", false},     {"16002.5", true},
      {"label", true}, {"2147483647", false}, {"2147483648", false}, {"2147483649", true},
  };
  Asm a;
  for (const auto& c : cases) {
    const std::string& frame = c.first;
    if (frame == "label")
      a.Str(frame);
    else
      a.Num(std::stod(frame));
    a.Rec(act::WaitForFrame2, {2}).Str(frame).Op(act::Trace);
  }
  ScriptedMovie run({{DoAction(a)}});
  std::string want;
  for (const auto& [frame, loaded] : cases) want += loaded ? frame + "\n" : "";
  EXPECT_EQ(run.Take(), want);
}

TEST(ClipTargets, ActionListsOfOneFrameShareTheStack) {
  Asm leave, take;
  leave.Str("left over");
  take.Op(act::Trace);
  ScriptedMovie run({{DoAction(leave), DoAction(take), DoAction(leave)}, {DoAction(take)}});
  EXPECT_EQ(run.Take(), "left over\n");
  run.player.RunFrame();  // the next frame starts with an empty stack
  EXPECT_EQ(run.Take(), "undefined\n");
}

TEST(ClipTargets, RegisterClassTakesAFunctionOrNothing) {
  Asm a;
  auto registerClass = [&a](const std::function<void()>& pushClass) {
    pushClass();
    a.Str("symbol").Num(2).Str("Object").Op(act::GetVariable).Str("registerClass").Op(act::CallMethod);
    a.Op(act::Trace);
  };
  registerClass([&a] { a.Str("Object").Op(act::GetVariable); });  // a function
  registerClass([&a] { a.Rec(act::Push, {2}); });                 // null forgets it
  registerClass([&a] { a.Num(12); });
  registerClass([&a] { a.Str("text"); });
  registerClass([&a] { a.Num(0).Op(act::InitObject); });
  a.Num(0).Str("Object").Op(act::GetVariable).Str("registerClass").Op(act::CallMethod).Op(act::Trace);
  ScriptedMovie run({{DoAction(a)}}, 7);
  EXPECT_EQ(run.Take(), "true\ntrue\nfalse\nfalse\nfalse\nfalse\n");
}

}  // namespace
