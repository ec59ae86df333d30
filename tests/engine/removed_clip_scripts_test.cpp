// Code whose clip leaves the display list while it runs, functions whose clip
// is gone, and string paths that name clips (never variables of the scope).
#include <gtest/gtest.h>

#include <string>

#include "tests/engine/scripted_movie.h"

namespace {

using namespace scripted;

SwfTag Remove(std::uint16_t depth) {
  SwfTag t{swf::tag::RemoveObject2, {}, false};
  PutU16(t.body, depth);
  return t;
}

Asm& Call(Asm& a, const std::string& object, const std::string& method) {
  a.Num(0).Str(object).Op(act::GetVariable).Str(method).Op(act::CallMethod).Op(act::Pop);
  return a;
}

TEST(RemovedClipScripts, CodeOfARemovedClipReadsTheRootAndStopsAtItsNextCall) {
  Asm init;
  init.Str("/:v").Str("root's v").Op(act::SetVariable);
  Asm kid;
  kid.Trace("kid");
  kid.Rec(act::SetTarget, {'_', 'r', 'o', 'o', 't', 0}).Rec(act::GotoFrame, {1, 0}).Rec(act::SetTarget, {0});
  kid.Str("v").Op(act::GetVariable).Op(act::Trace);  // the root's variable: the kid is gone
  Call(kid, "nothing", "f");                         // a call on undefined goes on
  kid.Trace("still running");
  kid.Num(0).Str("missing").Op(act::CallFunction).Op(act::Pop);  // any other call stops the code
  kid.Trace("BAD");
  Asm stop;
  stop.Op(act::Stop);
  ScriptedMovie run(
      {{SpriteTag(1, {{DoAction(kid)}}), DoInitAction(1, init), PlaceClip(1, 1, "kid"), DoAction(stop)}, {Remove(1)}});
  EXPECT_EQ(run.Take(), "kid\nroot's v\nstill running\n");
}

TEST(RemovedClipScripts, AFunctionWhoseClipIsGoneRunsOnItsThisClipOrTheRoot) {
  Asm show;
  show.Str("").Num(11).Op(act::GetProperty).Op(act::Trace);  // _target
  Asm define;                                                // _root.f = function() { trace(_target); }
  define.Str("_root").Op(act::GetVariable).Str("f").Function(show).Op(act::SetMember);
  Asm calls;
  Call(calls, "other", "f");
  calls.Str("other").Op(act::GetVariable).Str("f").Str("f").Op(act::GetVariable).Op(act::SetMember);
  Call(calls, "other", "f");
  calls.Str("o").Num(0).Op(act::InitObject).Op(act::SetVariable);
  calls.Str("o").Op(act::GetVariable).Str("f").Str("f").Op(act::GetVariable).Op(act::SetMember);
  Call(calls, "o", "f");
  Asm stop;
  stop.Op(act::Stop);
  ScriptedMovie run({{SpriteTag(1, {{DoAction(define)}}), SpriteTag(2, {{}}), PlaceClip(1, 1, "definer"),
                      PlaceClip(2, 2, "other"), DoAction(calls)},
                     {Remove(1), DoAction(calls), DoAction(stop)}},
                    7);
  // While its clip lives the function runs there whatever `this` is.
  EXPECT_EQ(run.Take(), "/definer\n/definer\n");
  run.player.RunFrame();
  EXPECT_EQ(run.Take(), "/other\n/other\n/\n");
}

TEST(RemovedClipScripts, StringPathsNameClipsNotVariablesOfTheScope) {
  Asm root;
  // _global.held = kid: a variable of the scope chain, not of the target
  root.Str("_global").Op(act::GetVariable).Str("held").Str("kid").Op(act::GetVariable).Op(act::SetMember);
  root.Str("kid").Num(13).Op(act::GetProperty).Op(act::Trace);  // _name
  root.Str("held").Num(13).Op(act::GetProperty).Op(act::Trace);
  root.Str("held.x").Str("1").Op(act::SetVariable);  // dot paths do start at variables
  root.Str("kid.x").Op(act::GetVariable).Op(act::Trace);
  ScriptedMovie run({{SpriteTag(1, {{}}), PlaceClip(1, 1, "kid"), DoAction(root)}});
  EXPECT_EQ(run.Take(), "kid\nundefined\n1\n");
}

}  // namespace
