// The display list as scripts and the timeline share it: clip event flags,
// placement on an occupied depth, depth swaps and the properties of SWF 8.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/engine/scripted_movie.h"

namespace {

using namespace scripted;
namespace ev = swf::clip_event;

// Pushes `path.method(args...)` where each arg is pushed by `push`; the result stays on the stack.
Asm& CallOn(Asm& a, const std::string& path, const std::string& method, const std::vector<Asm>& args = {}) {
  for (auto it = args.rbegin(); it != args.rend(); ++it) a.b.insert(a.b.end(), it->b.begin(), it->b.end());
  a.Num(static_cast<double>(args.size())).Str(path).Op(act::GetVariable).Str(method).Op(act::CallMethod);
  return a;
}

Asm Number(double n) { return Asm().Num(n); }
Asm Text(const std::string& s) { return Asm().Str(s); }

SwfTag Remove(std::uint16_t depth) {
  SwfTag t{swf::tag::RemoveObject2, {}, false};
  PutU16(t.body, depth);
  return t;
}

// PlaceObject2 moving what is at `depth` to x = `twips`.
SwfTag MoveX(std::uint16_t depth, std::uint8_t twips) {
  SwfTag t{swf::tag::PlaceObject2, {}, false};
  t.body.push_back(0x01 | 0x04);
  PutU16(t.body, depth);
  // Matrix: no scale or rotation, 8-bit translate fields.
  const std::uint32_t bits = 0b0'0'01000u;  // hasScale 0, hasRotate 0, nTranslateBits 8
  std::uint32_t word = bits << 27 | static_cast<std::uint32_t>(twips) << 19;
  for (int i = 3; i >= 1; --i) t.body.push_back(static_cast<std::uint8_t>(word >> (8 * i)));
  return t;
}

TEST(ClipDisplayList, EveryEventWordGatesClipActionsAndConstructRunsAfterAllInitializeBlocks) {
  auto records = [](const std::string& name) {
    return std::vector<std::pair<std::uint32_t, Asm>>{
        {ev::Initialize | ev::Construct, Asm().Trace(name + " both")},
        {ev::Initialize, Asm().Trace(name + " initialize")},
        {ev::Construct, Asm().Trace(name + " construct")},
        {ev::EnterFrame, Asm().Trace(name + " enterFrame")},
    };
  };
  ScriptedMovie run({{SpriteTag(1, {{}}), PlaceClip(1, 1, "a", records("a")),
                      PlaceClip(2, 1, "b", records("b"), ev::Initialize), PlaceClip(3, 1, "c", records("c"), 0)},
                     {}},
                    8);
  EXPECT_EQ(run.Take(), "a both\na initialize\nb both\nb initialize\na both\na construct\n");
  run.player.RunFrame();
  EXPECT_EQ(run.Take(), "a enterFrame\n");
}

TEST(ClipDisplayList, PlacingOnAnOccupiedDepthWarnsAndKeepsWhatIsThere) {
  Asm check;
  check.Str("first").Op(act::GetVariable).Op(act::Trace).Str("second").Op(act::GetVariable).Op(act::Trace);
  ScriptedMovie run({{SpriteTag(1, {{}}), PlaceClip(1, 1, "first"), PlaceClip(1, 1, "second"), DoAction(check)}});
  EXPECT_EQ(run.Take(), "Warning: Failed to place object at depth 1.\n_level0.first\nundefined\n");
}

TEST(ClipDisplayList, SwapDepthsTakesNumbersClipsAndPaths) {
  struct Case {
    const char* what;
    Asm arg;
    const char* depths;  // a's depth, then b's, after a.swapDepths(arg)
  };
  const std::vector<Case> cases = {
      {"a number", Number(999.7), "999 -16382"},
      {"a negative fraction", Number(-1.5), "-1 -16382"},
      {"a number past 2^32", Number(4294967297.0), "1 -16382"},
      {"NaN", Text("x"), "0 -16382"},
      {"undefined", Asm().Undef(), "-16383 -16382"},
      {"below the timeline", Number(-16385), "-16383 -16382"},
      {"above the script range", Number(2130690045), "-16383 -16382"},
      {"the last depth", Number(2130690044), "2130690044 -16382"},
      {"a sibling's path", Text("../b"), "-16382 -16383"},
      {"a sibling", Asm().Str("b").Op(act::GetVariable), "-16382 -16383"},
  };
  for (const Case& c : cases) {
    Asm script;
    CallOn(script, "a", "swapDepths", {c.arg}).Op(act::Pop);
    CallOn(script, "a", "getDepth").Str(" ").Op(act::StringAdd);
    CallOn(script, "b", "getDepth").Op(act::StringAdd).Op(act::Trace);
    ScriptedMovie run({{SpriteTag(1, {{}}), PlaceClip(1, 1, "a"), PlaceClip(2, 1, "b"), DoAction(script)}}, 8);
    EXPECT_EQ(run.Take(), std::string(c.depths) + "\n") << c.what;
  }
}

TEST(ClipDisplayList, TheTimelineNoLongerMovesASwappedClipButStillRemovesIt) {
  Asm swap;
  CallOn(swap, "a", "swapDepths", {Text("../b")}).Op(act::Pop);
  Asm check;
  check.Str("a").Op(act::GetVariable).Str("_x").Op(act::GetMember).Op(act::Trace);
  check.Str("b").Op(act::GetVariable).Op(act::Trace);
  ScriptedMovie run({{SpriteTag(1, {{}}), PlaceClip(1, 1, "a"), PlaceClip(2, 1, "b"), DoAction(swap)},
                     {MoveX(2, 100), Remove(1), DoAction(check)}},
                    8);
  run.Take();
  run.player.RunFrame();
  EXPECT_EQ(run.Take(), "0\nundefined\n");
}

TEST(ClipDisplayList, BlendModeReadsAsANameAndTakesNamesAndNumbers) {
  struct Case {
    Asm value;
    const char* reads;  // after setting "invert", then the value
  };
  const std::vector<Case> cases = {
      {Text("layer"), "layer"},
      {Text("LAYER"), "invert"},
      {Number(3), "multiply"},
      {Number(259), "multiply"},
      {Number(3.5), "multiply"},
      {Number(-1), "invert"},
      {Asm().Undef(), "normal"},
      {Asm().Rec(act::Push, {2}), "normal"},     // null
      {Asm().Rec(act::Push, {5, 1}), "invert"},  // true
  };
  for (const Case& c : cases) {
    Asm script;
    script.Str("a").Op(act::GetVariable).Str("blendMode").Str("invert").Op(act::SetMember);
    script.Str("a").Op(act::GetVariable).Str("blendMode");
    script.b.insert(script.b.end(), c.value.b.begin(), c.value.b.end());
    script.Op(act::SetMember);
    script.Str("a").Op(act::GetVariable).Str("blendMode").Op(act::GetMember).Op(act::Trace);
    ScriptedMovie run({{SpriteTag(1, {{}}), PlaceClip(1, 1, "a"), DoAction(script)}}, 8);
    EXPECT_EQ(run.Take(), std::string(c.reads) + "\n") << c.reads;
  }
}

}  // namespace
