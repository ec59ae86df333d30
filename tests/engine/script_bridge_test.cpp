// The script bridge: the order in which frame scripts, init actions, clip
// events and handler methods run, and how scripts reach clips by name and path.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/player.h"
#include "swf/stream_decoder.h"
#include "tests/engine/scripted_movie.h"

namespace {

using namespace scripted;

constexpr std::uint32_t kLoad = 0x1, kEnterFrame = 0x2;

TEST(ScriptBridge, FrameScriptsInitActionsAndClipEventsRunInTheReferenceOrder) {
  Asm kid1, kid2, root1, root2, init;
  kid1.Trace("kid frame 1");
  kid2.Trace("kid frame 2");
  init.Trace("init");
  root1.Trace("root frame 1");
  root2.Trace("root frame 2");
  Asm onLoad, onEnter;
  onLoad.Trace("kid load");
  onEnter.Trace("kid enterFrame");
  ScriptedMovie run({{SpriteTag(1, {{DoAction(kid1)}, {DoAction(kid2)}}),
                      PlaceClip(1, 1, "kid", {{kLoad, onLoad}, {kEnterFrame, onEnter}}), DoAction(root1),
                      DoInitAction(1, init), DoAction(SetHandler("kid", "onEnterFrame", "kid onEnterFrame"))},
                     {DoAction(root2)}});
  // Init actions first, then the frame's scripts in tag order (the clip's
  // first frame runs as it is placed), its load event after its first frame.
  EXPECT_EQ(run.Take(), "init\nkid frame 1\nkid load\nroot frame 1\n");
  run.player.RunFrame();
  // Children before their parent; a clip's enterFrame blocks, then its handler, then its frame.
  EXPECT_EQ(run.Take(), "kid enterFrame\nkid onEnterFrame\nkid frame 2\nroot frame 2\n");
  run.player.RunFrame();  // the root loops back; the kid stays and loops on its own
  EXPECT_EQ(run.Take(), "kid enterFrame\nkid onEnterFrame\nkid frame 1\nroot frame 1\n");
}

TEST(ScriptBridge, ClipsAreReachedByInstanceNameSlashAndDotPathsAndTellTarget) {
  Asm kid1;
  kid1.Str("x").Str("kid's x").Op(act::SetVariable);
  Asm root2;
  root2.Str("/kid:x").Op(act::GetVariable).Op(act::Trace);
  root2.Str("_root.kid.x").Op(act::GetVariable).Op(act::Trace);
  root2.Str("kid").Op(act::GetVariable).Op(act::Trace);  // a clip prints as its path
  root2.Rec(act::SetTarget, {'/', 'k', 'i', 'd', 0});
  root2.Str("").Num(11).Op(act::GetProperty).Op(act::Trace);  // _target
  root2.Str("_parent").Op(act::GetVariable).Op(act::Trace);
  root2.Rec(act::SetTarget, {0});
  root2.Str("kid").Num(13).Op(act::GetProperty).Op(act::Trace);  // _name
  root2.Str("nothing/there").Op(act::GetVariable).Op(act::Trace);
  ScriptedMovie run({{SpriteTag(1, {{DoAction(kid1)}}), PlaceClip(1, 1, "kid")}, {DoAction(root2)}});
  run.player.RunFrame();
  EXPECT_EQ(run.Take(), "kid's x\nkid's x\n_level0.kid\n/kid\n_level0\nkid\nundefined\n");
}

TEST(ScriptBridge, RemovedClipsWithUnloadHandlersStayReachableForTheFrameThenDieAndUnloadRunsOnce) {
  Asm onUnload;
  onUnload.Trace("unload");
  Asm keep;  // keeps a reference to the clip across its removal
  keep.Str("saved").Str("kid").Op(act::GetVariable).Op(act::SetVariable);
  Asm after;
  after.Str("saved").Op(act::GetVariable).Str("_name").Op(act::GetMember).Op(act::Trace);
  after.Str("kid").Op(act::GetVariable).Op(act::TypeOf).Op(act::Trace);
  after.Str("plain").Op(act::GetVariable).Op(act::TypeOf).Op(act::Trace);  // no handler: gone at once
  SwfTag remove{swf::tag::RemoveObject2, {}, false}, removePlain{swf::tag::RemoveObject2, {}, false};
  PutU16(remove.body, 1);
  PutU16(removePlain.body, 2);
  ScriptedMovie run(
      {{SpriteTag(1, {{}}), PlaceClip(1, 1, "kid", {{0x4, onUnload}}), PlaceClip(1, 2, "plain"), DoAction(keep)},
       {remove, removePlain, DoAction(after)},
       {DoAction(after)}});
  run.Take();
  run.player.RunFrame();
  EXPECT_EQ(run.Take(), "unload\nkid\nmovieclip\nundefined\n");
  run.player.RunFrame();
  EXPECT_EQ(run.Take(), "undefined\nundefined\nundefined\n");
}

TEST(ScriptBridge, NumbersFarOutsideTheIntRangeAreHeldAtItsEnds) {
  // Property indexes, clone depths, frame numbers written as text and field
  // sizes this large must neither wrap into valid values nor overflow.
  Asm root;
  root.Str("kid").Num(-6.1e136).Op(act::GetProperty).Op(act::Trace);
  root.Str("kid").Num(1e300).Num(5).Op(act::SetProperty);
  root.Str("kid").Str("copy").Num(-1e300).Op(act::CloneSprite);
  root.Str("1e300").Num(1).Str("kid").Op(act::GetVariable).Str("gotoAndStop").Op(act::CallMethod).Op(act::Pop);
  root.Num(1e10).Num(1e10).Num(0).Num(0).Num(5).Str("t").Num(6).Str("kid").Op(act::GetVariable);
  root.Str("createTextField").Op(act::CallMethod).Op(act::Pop);
  root.Str("kid").Op(act::GetVariable).Str("_currentframe").Op(act::GetMember).Op(act::Trace);
  ScriptedMovie run({{SpriteTag(1, {{}, {}}), PlaceClip(1, 1, "kid"), DoAction(root)}});
  // The frame far past the end is the last one, as any frame past the end is.
  EXPECT_EQ(run.Take(), "undefined\n2\n");
}

// A movie whose frame recurses `calls` deep through f, then traces how deep it got.
ScriptedMovie Recursing(int calls, std::optional<SwfTag> limitsTag) {
  Asm call;
  call.Num(0).Str("f").Op(act::CallFunction).Op(act::Pop);
  Asm f;  // n = n + 1; if (n < calls) f();
  f.Str("n").Str("n").Op(act::GetVariable).Num(1).Op(act::Add2).Op(act::SetVariable);
  f.Str("n").Op(act::GetVariable).Num(calls).Op(act::Less2).Op(act::Not);
  f.Branch(act::If, static_cast<std::int16_t>(call.b.size()));
  f.b.insert(f.b.end(), call.b.begin(), call.b.end());
  Asm root;
  root.Str("n").Num(0).Op(act::SetVariable).Str("f").Function(f).Op(act::SetVariable);
  root.b.insert(root.b.end(), call.b.begin(), call.b.end());
  root.Str("n").Op(act::GetVariable).Op(act::Trace);
  std::vector<SwfTag> frame;
  if (limitsTag) frame.push_back(*limitsTag);
  frame.push_back(DoAction(root));
  return ScriptedMovie({frame});
}

SwfTag ScriptLimits(std::uint16_t depth, std::uint16_t seconds) {
  SwfTag t{swf::tag::ScriptLimits, {}, false};
  PutU16(t.body, depth);
  PutU16(t.body, seconds);
  return t;
}

TEST(ScriptBridge, TheScriptLimitsTagSetsTheCallDepthAndTimeout) {
  // 256 nested calls by default; the movie may ask for more.
  EXPECT_EQ(Recursing(250, std::nullopt).Take(), "250\n");
  EXPECT_EQ(Recursing(280, std::nullopt).Take(), "");
  EXPECT_EQ(Recursing(280, ScriptLimits(300, 0)).Take(), "280\n");
  EXPECT_EQ(Recursing(320, ScriptLimits(300, 0)).Take(), "");
  // Deeper than the native stack holds, calls stop as at the limit.
  EXPECT_EQ(Recursing(5000, ScriptLimits(60000, 0)).Take(), "");
  // The timeout it asks for, within the host's cap; 0 keeps the default.
  ScriptedMovie longer = Recursing(1, ScriptLimits(0, 30));
  EXPECT_EQ(longer.player.Scripts().Machine().limits().scriptSeconds, 30);
  EXPECT_EQ(longer.player.Scripts().Machine().limits().maxCallDepth, 256);
  longer.player.GetContext().scriptSecondsCap = 2;
  EXPECT_EQ(longer.player.Scripts().Machine().limits().scriptSeconds, 2);
}

}  // namespace
