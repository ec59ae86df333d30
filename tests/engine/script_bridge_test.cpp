// The script bridge: the order in which frame scripts, init actions, clip
// events and handler methods run, and how scripts reach clips by name and path.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/player.h"
#include "swf/stream_decoder.h"
#include "tests/engine/avm1_test_support.h"
#include "tests/support/swf_writer.h"

namespace {

using avm1test::Asm;
namespace act = swf::action;

void PutU16(Bytes& b, std::uint16_t v) {
  b.push_back(static_cast<std::uint8_t>(v));
  b.push_back(static_cast<std::uint8_t>(v >> 8));
}

void PutU32(Bytes& b, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

Bytes Body(const Asm& a) {
  Bytes b = a.b;
  b.push_back(0);
  return b;
}

SwfTag DoAction(const Asm& a) { return SwfTag{swf::tag::DoAction, Body(a), false}; }

SwfTag DoInitAction(std::uint16_t sprite, const Asm& a) {
  SwfTag t{swf::tag::DoInitAction, {}, false};
  PutU16(t.body, sprite);
  const Bytes code = Body(a);
  t.body.insert(t.body.end(), code.begin(), code.end());
  return t;
}

// A sprite whose frames are the given tag lists.
SwfTag SpriteTag(std::uint16_t id, const std::vector<std::vector<SwfTag>>& frames) {
  SwfTag t{swf::tag::DefineSprite, {}, false};
  PutU16(t.body, id);
  PutU16(t.body, static_cast<std::uint16_t>(frames.size()));
  auto append = [&t](const SwfTag& tag) {
    PutU16(t.body, static_cast<std::uint16_t>(tag.code << 6 | 0x3F));
    PutU32(t.body, static_cast<std::uint32_t>(tag.body.size()));
    t.body.insert(t.body.end(), tag.body.begin(), tag.body.end());
  };
  for (const auto& frame : frames) {
    for (const auto& tag : frame) append(tag);
    append(swftag::ShowFrameTag());
  }
  append(SwfTag{swf::tag::End, {}, false});
  return t;
}

// PlaceObject2 of `id` at `depth` named `name`, with onClipEvent blocks (event flags, actions).
SwfTag PlaceClip(std::uint16_t depth, std::uint16_t id, const std::string& name,
                 const std::vector<std::pair<std::uint32_t, Asm>>& clipActions = {}) {
  SwfTag t{swf::tag::PlaceObject2, {}, false};
  t.body.push_back(static_cast<std::uint8_t>(0x02 | 0x20 | (clipActions.empty() ? 0 : 0x80)));
  PutU16(t.body, depth);
  PutU16(t.body, id);
  t.body.insert(t.body.end(), name.begin(), name.end());
  t.body.push_back(0);
  if (clipActions.empty()) return t;
  PutU16(t.body, 0);
  std::uint32_t all = 0;
  for (const auto& [events, code] : clipActions) all |= events;
  PutU32(t.body, all);
  for (const auto& [events, code] : clipActions) {
    const Bytes body = Body(code);
    PutU32(t.body, events);
    PutU32(t.body, static_cast<std::uint32_t>(body.size()));
    t.body.insert(t.body.end(), body.begin(), body.end());
  }
  PutU32(t.body, 0);
  return t;
}

// `name = function() { trace(text); }` on the object at `path`.
Asm SetHandler(const std::string& path, const std::string& name, const std::string& text) {
  Asm body;
  body.Trace(text);
  Asm a;
  a.Str(path).Op(act::GetVariable).Str(name);
  Bytes def = {0};  // no name
  PutU16(def, 0);   // no parameters
  PutU16(def, static_cast<std::uint16_t>(body.b.size()));
  a.Rec(act::DefineFunction, def);
  a.b.insert(a.b.end(), body.b.begin(), body.b.end());
  a.Op(act::SetMember);
  return a;
}

struct ScriptedMovie {
  explicit ScriptedMovie(const std::vector<std::vector<SwfTag>>& frames, int version = 6)
      : player([this](std::string_view line) {
          log += line;
          log += '\n';
        }) {
    SwfMovie m = MakeSimpleMovie(100, 100, 0);
    m.version = static_cast<std::uint8_t>(version);
    m.frameCount = static_cast<std::uint16_t>(frames.size());
    for (const auto& frame : frames) {
      m.tags.insert(m.tags.end(), frame.begin(), frame.end());
      m.tags.push_back(swftag::ShowFrameTag());
    }
    player.SetMovie(std::make_shared<LoadResult>(DecodeSwf(WriteSwf(m))));
    player.Start(0);
  }
  std::string Take() { return std::exchange(log, {}); }
  std::string log;
  engine::Player player;
};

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

TEST(ScriptBridge, ScriptObjectsOfRemovedClipsAreDeadAndUnloadRunsOnce) {
  Asm onUnload;
  onUnload.Trace("unload");
  Asm keep;  // keeps a reference to the clip across its removal
  keep.Str("saved").Str("kid").Op(act::GetVariable).Op(act::SetVariable);
  Asm after;
  after.Str("saved").Op(act::GetVariable).Str("_name").Op(act::GetMember).Op(act::Trace);
  after.Str("saved").Op(act::GetVariable).Op(act::TypeOf).Op(act::Trace);
  SwfTag remove{swf::tag::RemoveObject2, {}, false};
  PutU16(remove.body, 1);
  ScriptedMovie run(
      {{SpriteTag(1, {{}}), PlaceClip(1, 1, "kid", {{0x4, onUnload}}), DoAction(keep)}, {remove, DoAction(after)}});
  run.Take();
  run.player.RunFrame();
  EXPECT_EQ(run.Take(), "unload\nundefined\nmovieclip\n");
}

}  // namespace
