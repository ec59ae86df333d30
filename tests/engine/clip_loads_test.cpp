// Movies and variables loaded into clips and levels: when they arrive, what the
// target becomes, MovieClipLoader's events, unloading, and the FileAttributes
// flags a movie's sandbox comes from.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/loading/file_attributes.h"
#include "engine/player.h"
#include "swf/stream_decoder.h"
#include "tests/engine/avm1_test_support.h"
#include "tests/support/swf_writer.h"
#include "tests/support/temp_dir.h"

namespace {

using avm1test::Asm;
namespace act = swf::action;

SwfTag DoAction(const Asm& a) {
  Bytes b = a.b;
  b.push_back(0);
  return SwfTag{swf::tag::DoAction, b, false};
}

Bytes MovieBytes(const std::vector<std::vector<SwfTag>>& frames, int version = 8) {
  SwfMovie m = MakeSimpleMovie(100, 100, 0);
  m.version = static_cast<std::uint8_t>(version);
  m.frameCount = static_cast<std::uint16_t>(frames.size());
  for (const auto& frame : frames) {
    m.tags.insert(m.tags.end(), frame.begin(), frame.end());
    m.tags.push_back(swftag::ShowFrameTag());
  }
  return WriteSwf(m);
}

// GetURL2 with `flags` (0x40 into a clip, 0x80 variables) of `url` into `target`.
Asm& GetUrl2(Asm& a, const std::string& url, const std::string& target, std::uint8_t flags) {
  return a.Str(url).Str(target).Rec(act::GetUrl2, {flags});
}

Asm& CreateClip(Asm& a, const std::string& name, double depth) {
  return a.Num(depth)
      .Str(name)
      .Num(2)
      .Str("this")
      .Op(act::GetVariable)
      .Str("createEmptyMovieClip")
      .Op(act::CallMethod)
      .Op(act::Pop);
}

// A movie in a folder of its own, played from its file URL; other files sit beside it.
struct LoadingMovie {
  explicit LoadingMovie(const std::vector<std::vector<SwfTag>>& frames)
      : dir("tavlo-loads"), player([this](std::string_view line) {
          log += line;
          log += '\n';
        }) {
    const Bytes file = MovieBytes(frames);
    WriteFileBytes(dir.Path() + "/main.swf", file);
    player.GetContext().movieUrl = "file://" + dir.Path() + "/main.swf";
    player.SetMovie(std::make_shared<LoadResult>(DecodeSwf(file)));
  }
  void Write(const std::string& name, const Bytes& bytes) { WriteFileBytes(dir.Path() + "/" + name, bytes); }
  std::string Take() { return std::exchange(log, {}); }
  TempDir dir;
  std::string log;
  engine::Player player;
};

TEST(ClipLoads, MoviesArriveTheNextFrameIntoClipsAndLevelsWithTheirOwnRoot) {
  Asm child;
  child.Str("in ").Str("this").Op(act::GetVariable).Op(act::Add2).Str(", root ").Op(act::Add2);
  child.Str("_root").Op(act::GetVariable).Op(act::Add2).Str(", v").Op(act::Add2);
  child.Num(0).Str("this").Op(act::GetVariable).Str("getSWFVersion").Op(act::CallMethod).Op(act::Add2);
  child.Op(act::Trace);
  Asm main1;
  CreateClip(main1, "box", 1);
  GetUrl2(main1, "child.swf", "box", 0x40);
  GetUrl2(main1, "child.swf", "_level2", 0);
  main1.Str("_level2").Op(act::GetVariable).Op(act::TypeOf).Op(act::Trace);  // not there yet
  Asm main3;
  GetUrl2(main3, "", "box", 0x40);   // unloadMovie
  GetUrl2(main3, "", "_level2", 0);  // unloadMovieNum
  Asm main4;
  main4.Str("_level2").Op(act::GetVariable).Op(act::TypeOf).Op(act::Trace);
  main4.Str("box").Op(act::GetVariable).Op(act::TypeOf).Op(act::Trace);
  for (const char* property : {"_currentframe", "_totalframes", "_framesloaded"})
    main4.Str("box").Op(act::GetVariable).Str(property).Op(act::GetMember).Op(act::Trace);
  main4.Num(0).Str("box").Op(act::GetVariable).Str("getBytesTotal").Op(act::CallMethod).Op(act::Trace);

  LoadingMovie run({{DoAction(main1)}, {}, {DoAction(main3)}, {DoAction(main4)}});
  run.Write("child.swf", MovieBytes({{DoAction(child)}}, 6));
  run.player.Start(0);
  EXPECT_EQ(run.Take(), "undefined\n");
  run.player.RunFrame();
  // Levels run before _level0; a level is its own _root, a clip's _root is the level's.
  EXPECT_EQ(run.Take(), "in _level2, root _level2, v6\nin _level0.box, root _level0, v6\n");
  run.player.RunFrame();
  EXPECT_EQ(run.Take(), "");
  run.player.RunFrame();
  // The level is gone; the clip stays, empty: no frames, nothing loaded.
  EXPECT_EQ(run.Take(), "undefined\nmovieclip\n0\n0\n0\n0\n");
}

// Movies up to SWF 6 and later ones each see their own global object and
// built-in classes; movies of one group share theirs, and listeners of the
// global objects of both hear the player's broadcasts.
TEST(ClipLoads, MoviesBeforeAndFromSwf7KeepTheirOwnGlobals) {
  Asm child;
  child.Str("_global").Op(act::GetVariable).Str("shared").Op(act::GetMember).Op(act::TypeOf).Op(act::Trace);
  child.Str("_level0").Op(act::GetVariable).Str("mainObject").Op(act::GetMember);
  child.Str("Object").Op(act::GetVariable).Op(act::Equals2).Op(act::Trace);
  child.Str("_level0").Op(act::GetVariable).Str("MovieClip").Op(act::GetVariable).Op(act::InstanceOf).Op(act::Trace);
  child.Str("this").Op(act::GetVariable).Str("MovieClip").Op(act::GetVariable).Op(act::InstanceOf).Op(act::Trace);
  // Stage.addListener({onResize: function() { trace("resize") }}) in each realm.
  Asm onResize;
  onResize.Trace("resize");
  child.Str("onResize").Function(onResize).Num(1).Op(act::InitObject);
  child.Num(1).Str("Stage").Op(act::GetVariable).Str("addListener").Op(act::CallMethod).Op(act::Pop);
  Asm main1;
  main1.Str("_global").Op(act::GetVariable).Str("shared").Str("main").Op(act::SetMember);
  main1.Str("mainObject").Str("Object").Op(act::GetVariable).Op(act::SetVariable);
  GetUrl2(main1, "child6.swf", "_level1", 0);
  GetUrl2(main1, "child7.swf", "_level2", 0);

  LoadingMovie run({{DoAction(main1)}, {}});
  run.Write("child6.swf", MovieBytes({{DoAction(child)}}, 6));
  run.Write("child7.swf", MovieBytes({{DoAction(child)}}, 7));
  run.player.Start(0);
  run.player.RunFrame();
  EXPECT_EQ(run.Take(), "string\ntrue\ntrue\ntrue\nundefined\nfalse\nfalse\ntrue\n");
  run.player.Scripts().BroadcastListeners("Stage", "onResize");
  EXPECT_EQ(run.Take(), "resize\nresize\n");
}

TEST(ClipLoads, MovieClipLoaderTellsItsListenersInTheReferenceOrder) {
  auto handler = [](Asm& a, const std::string& event) {
    Asm body;
    body.Str(event + " ").Reg(1).Op(act::Add2).Op(act::Trace);
    // loader[event] = function(target) {...} (DefineFunction2 with the target in register 1)
    a.Str("loader").Op(act::GetVariable).Str(event);
    Bytes def = {0};
    def.push_back(1), def.push_back(0);  // one parameter
    def.push_back(2);                    // registers
    def.push_back(0), def.push_back(0);  // flags
    def.push_back(1);                    // parameter in r1
    def.insert(def.end(), {'t', 0});
    def.push_back(static_cast<std::uint8_t>(body.b.size())), def.push_back(0);
    a.Rec(act::DefineFunction2, def);
    a.b.insert(a.b.end(), body.b.begin(), body.b.end());
    a.Op(act::SetMember);
  };
  Asm main1;
  main1.Str("loader").Num(0).Str("MovieClipLoader").Op(act::NewObject).Op(act::SetVariable);
  for (const char* e : {"onLoadStart", "onLoadProgress", "onLoadComplete", "onLoadInit", "onLoadError"})
    handler(main1, e);
  CreateClip(main1, "a", 1);
  CreateClip(main1, "b", 2);
  for (const char* target : {"a", "b"}) {
    main1.Str(target).Op(act::GetVariable).Str(target == std::string("a") ? "child.swf" : "missing.swf").Num(2);
    main1.Str("loader").Op(act::GetVariable).Str("loadClip").Op(act::CallMethod).Op(act::Trace);
  }
  Asm child;
  child.Trace("child frame");
  LoadingMovie run({{DoAction(main1)}, {}});
  run.Write("child.swf", MovieBytes({{DoAction(child)}}));
  run.player.Start(0);
  // A missing file fails at the end of the first frame; the found one arrives with the next.
  EXPECT_EQ(run.Take(), "true\ntrue\nonLoadError _level0.b\n");
  run.player.RunFrame();
  EXPECT_EQ(run.Take(),
            "onLoadStart _level0.a\nonLoadProgress _level0.a\nonLoadComplete _level0.a\n"
            "child frame\nonLoadInit _level0.a\n");
}

TEST(ClipLoads, LoadVariablesSetsUrlEncodedPairsOnTheTargetAndFiresItsDataEvent) {
  Asm main1;
  GetUrl2(main1, "vars.txt", "_level0", 0x80);  // loadVariablesNum
  Asm body;
  body.Str("greeting").Op(act::GetVariable).Op(act::Trace);
  main1.Str("this").Op(act::GetVariable).Str("onData").Function(body).Op(act::SetMember);
  LoadingMovie run({{DoAction(main1)}, {}});
  run.Write("vars.txt", Bytes{'g', 'r', 'e', 'e', 't', 'i', 'n', 'g', '=', 'h', 'i', '%', '2', '1'});
  run.player.Start(0);
  run.player.RunFrame();
  EXPECT_EQ(run.Take(), "hi!\n");
}

TEST(FileAttributes, TheFirstTagsFlagsAreReadAndAnythingElseIsNone) {
  // A 5-bit rectangle of zeros (1 byte), rate and count (4), then the first tag.
  const Bytes head = {0x00, 0, 12, 1, 0};
  struct Case {
    Bytes tags;
    std::optional<std::uint32_t> flags;
  } cases[] = {
      {{0x44, 0x11, 0x09, 0, 0, 0}, 0x09u},              // short header, 4 bytes of flags
      {{0x7F, 0x11, 4, 0, 0, 0, 0x01, 0, 0, 0}, 0x01u},  // long header
      {{0x44, 0x11, 0x01}, 0x01u},                       // cut short: the flags that are there
      {{0x40, 0x11}, std::nullopt},                      // no contents
      {{0x40, 0x00}, std::nullopt},                      // ShowFrame first
      {{0x7F, 0x11, 4, 0}, std::nullopt},                // long length cut short
      {{}, std::nullopt},
  };
  for (const Case& c : cases) {
    Bytes body = head;
    body.insert(body.end(), c.tags.begin(), c.tags.end());
    EXPECT_EQ(engine::loading::ReadFileAttributes(body), c.flags) << testing::PrintToString(c.tags);
  }
  EXPECT_EQ(engine::loading::ReadFileAttributes({}), std::nullopt);
}

}  // namespace
