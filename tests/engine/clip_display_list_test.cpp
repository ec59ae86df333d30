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

// A sprite from a raw tag list (ShowFrame and End included as given) with `header` frames declared.
SwfTag RawSprite(std::uint16_t id, std::uint16_t header, const std::vector<SwfTag>& tags) {
  SwfTag t{swf::tag::DefineSprite, {}, false};
  PutU16(t.body, id);
  PutU16(t.body, header);
  for (const SwfTag& tag : tags) {
    PutU16(t.body, static_cast<std::uint16_t>(tag.code << 6 | 0x3F));
    PutU32(t.body, static_cast<std::uint32_t>(tag.body.size()));
    t.body.insert(t.body.end(), tag.body.begin(), tag.body.end());
  }
  return t;
}

TEST(ClipDisplayList, SpritesPlayTheFramesTheirTagsHoldAndLoopOnlyWhenClosedByEnd) {
  const SwfTag show = swftag::ShowFrameTag();
  const SwfTag end{swf::tag::End, {}, false};
  auto frame = [](int sprite, int n) {
    return DoAction(Asm().Trace(std::to_string(sprite) + "." + std::to_string(n)));
  };
  // 1: two frames and End, one declared: loops. 2: two frames, no End: stops.
  // 3: one frame and a second without ShowFrame, then End: plays both, stops.
  ScriptedMovie run(
      {{RawSprite(1, 1, {frame(1, 1), show, frame(1, 2), show, end}),
        RawSprite(2, 3, {frame(2, 1), show, frame(2, 2), show}), RawSprite(3, 1, {frame(3, 1), show, frame(3, 2), end}),
        PlaceClip(1, 1, "a"), PlaceClip(2, 2, "b"), PlaceClip(3, 3, "c")},
       {},
       {},
       {}});
  std::string log = run.Take();
  for (int i = 0; i < 3; ++i) {
    run.player.RunFrame();
    log += "|" + run.Take();
  }
  EXPECT_EQ(log, "1.1\n2.1\n3.1\n|3.2\n2.2\n1.2\n|1.1\n|1.2\n");
}

TEST(ClipDisplayList, TheMovieAlsoPlaysTheFramesPastItsHeadersCount) {
  auto frame = [](const std::string& text) { return std::vector<SwfTag>{DoAction(Asm().Trace(text))}; };
  ScriptedMovie run({frame("1"), frame("2"), frame("3")}, 8, 1);
  run.player.RunFrame();
  run.player.RunFrame();
  run.player.RunFrame();
  EXPECT_EQ(run.Take(), "1\n2\n3\n1\n");
}

// Frames the header counts but the file lacks: after an End tag they play as
// empty frames; a file that breaks off before its End waits on its last frame.
TEST(ClipDisplayList, AMovieThatBreaksOffWaitsOnItsLastFrame) {
  for (const bool ended : {true, false}) {
    SCOPED_TRACE(ended);
    SwfMovie m = MakeSimpleMovie(100, 100, 0);
    m.frameCount = 3;
    m.endTag = ended;
    m.tags = {DoAction(Asm().Trace("one")), swftag::ShowFrameTag()};
    std::string log;
    engine::Player player([&log](std::string_view line) { log += std::string(line) + "\n"; });
    player.SetMovie(std::make_shared<LoadResult>(DecodeSwf(WriteSwf(m))));
    player.Start(0);
    for (int i = 0; i < 3; ++i) player.RunFrame();
    EXPECT_EQ(log, ended ? "one\none\n" : "one\n");
  }
}

TEST(ClipDisplayList, GotoTakesLabelsForWhatIsNoNumberAndStopsPastTheEndWithoutScripts) {
  auto labelled = [](const std::string& label, const std::string& text) {
    SwfTag t{swf::tag::FrameLabel, {}, false};
    t.body.insert(t.body.end(), label.begin(), label.end());
    t.body.push_back(0);
    return std::vector<SwfTag>{t, DoAction(Asm().Trace(text))};
  };
  auto gotoStop = [](Asm value) {
    Asm a = value;
    a.Rec(act::GotoFrame2, {0});
    a.Str("").Num(4).Op(act::GetProperty).Op(act::Trace);  // _currentframe
    return a;
  };
  ScriptedMovie run({{DoAction(gotoStop(Asm().Undef()))},
                     labelled("undefined", "at undefined"),
                     labelled("false", "at false"),
                     {DoAction(Asm().Trace("at 4"))}},
                    8);
  EXPECT_EQ(run.Take(), "2\nat undefined\n");
  // A goto past the last frame lands there without its script.
  ScriptedMovie past({{DoAction(gotoStop(Asm().Num(99)))}, {DoAction(Asm().Trace("at 2"))}}, 8);
  EXPECT_EQ(past.Take(), "2\n");
}

TEST(ClipDisplayList, GoingBackRemovesWhatScriptsPutInTheTimelineDepths) {
  Asm make;
  CallOn(make, "_root", "createEmptyMovieClip", {Text("low"), Number(-100)}).Op(act::Pop);
  CallOn(make, "_root", "createEmptyMovieClip", {Text("high"), Number(5)}).Op(act::Pop);
  Asm back;
  back.Rec(act::GotoFrame, {0, 0}).Op(act::Stop);
  back.Str("low").Op(act::GetVariable).Op(act::Trace).Str("high").Op(act::GetVariable).Op(act::Trace);
  ScriptedMovie run({{}, {DoAction(make)}, {DoAction(back)}}, 8);
  run.player.RunFrame();
  run.player.RunFrame();
  EXPECT_EQ(run.Take(), "undefined\n_level0.high\n");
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

TEST(ClipDisplayList, ColorKeepsFixedPointMultipliersAndWrappedOffsets) {
  // o = {ra: 12800, ga: 1, rb: 65546, gb: -32832}; new Color(a).setTransform(o)
  Asm script;
  script.Str("o").Str("ra").Num(12800).Str("ga").Num(1).Str("rb").Num(65546).Str("gb").Num(-32832).Num(4);
  script.Op(act::InitObject).Op(act::SetVariable);
  script.Str("c").Str("a").Op(act::GetVariable).Num(1).Str("Color").Op(act::NewObject).Op(act::SetVariable);
  CallOn(script, "c", "setTransform", {Asm().Str("o").Op(act::GetVariable)}).Op(act::Pop);
  script.Str("t").Num(0).Str("c").Op(act::GetVariable).Str("getTransform").Op(act::CallMethod).Op(act::SetVariable);
  for (const char* field : {"ra", "ga", "ba", "rb", "gb"}) {
    script.Str("t").Op(act::GetVariable).Str(field).Op(act::GetMember).Op(act::Trace);
  }
  CallOn(script, "c", "setRGB", {Number(0xFF0066)}).Op(act::Pop);
  CallOn(script, "c", "getRGB").Op(act::Trace);
  // An empty path names no clip.
  script.Str("c").Str("").Num(1).Str("Color").Op(act::NewObject).Op(act::SetVariable);
  CallOn(script, "c", "getRGB").Op(act::Trace);
  ScriptedMovie run({{SpriteTag(1, {{}}), PlaceClip(1, 1, "a"), DoAction(script)}}, 8);
  EXPECT_EQ(run.Take(), "-12800\n0.78125\n100\n10\n32704\n16711782\nundefined\n");
}

TEST(ClipDisplayList, EmptyBoundsComeOutRoundedInAnotherSpaceOnceSwf8CodeAskedForBounds) {
  // trace(a.getBounds().xMin); trace(a.getBounds(_root).xMin) in a movie of each version.
  auto xMin = [](Asm& a, std::vector<Asm> space) {
    CallOn(a, "a", "getBounds", std::move(space)).Str("xMin").Op(act::GetMember).Op(act::Trace);
  };
  struct Case {
    int version;
    const char* reads;
  };
  for (const Case& c : {Case{7, "6710886.35\n6710886.35\n"}, Case{8, "6710886.35\n6710886.4\n"}}) {
    Asm script;
    xMin(script, {});
    xMin(script, {Asm().Str("_root").Op(act::GetVariable)});
    ScriptedMovie run({{SpriteTag(1, {{}}), PlaceClip(1, 1, "a"), DoAction(script)}}, c.version);
    EXPECT_EQ(run.Take(), c.reads) << c.version;
  }
}

}  // namespace
