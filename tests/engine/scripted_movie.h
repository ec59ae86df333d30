#pragma once
// Movies built in the tests from action blocks, sprites and placements, run by
// a Player whose log (trace output and warnings) the test reads back.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/player.h"
#include "swf/stream_decoder.h"
#include "tests/engine/avm1_test_support.h"
#include "tests/support/swf_writer.h"

namespace scripted {

using avm1test::Asm;
namespace act = swf::action;

inline void PutU16(Bytes& b, std::uint16_t v) {
  b.push_back(static_cast<std::uint8_t>(v));
  b.push_back(static_cast<std::uint8_t>(v >> 8));
}

inline void PutU32(Bytes& b, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

inline Bytes Body(const Asm& a) {
  Bytes b = a.b;
  b.push_back(0);
  return b;
}

inline SwfTag DoAction(const Asm& a) { return SwfTag{swf::tag::DoAction, Body(a), false}; }

inline SwfTag DoInitAction(std::uint16_t sprite, const Asm& a) {
  SwfTag t{swf::tag::DoInitAction, {}, false};
  PutU16(t.body, sprite);
  const Bytes code = Body(a);
  t.body.insert(t.body.end(), code.begin(), code.end());
  return t;
}

// A sprite whose frames are the given tag lists.
inline SwfTag SpriteTag(std::uint16_t id, const std::vector<std::vector<SwfTag>>& frames) {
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
// `allEvents` is the tag's every-event word (by default the records' events together).
inline SwfTag PlaceClip(std::uint16_t depth, std::uint16_t id, const std::string& name,
                        const std::vector<std::pair<std::uint32_t, Asm>>& clipActions = {},
                        std::optional<std::uint32_t> allEvents = std::nullopt) {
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
  PutU32(t.body, allEvents.value_or(all));
  for (const auto& [events, code] : clipActions) {
    const Bytes body = Body(code);
    PutU32(t.body, events);
    PutU32(t.body, static_cast<std::uint32_t>(body.size()));
    t.body.insert(t.body.end(), body.begin(), body.end());
  }
  PutU32(t.body, 0);
  return t;
}

// `name = function() { body }` on the object at `path`.
inline Asm SetHandler(const std::string& path, const std::string& name, const Asm& body) {
  Asm a;
  a.Str(path).Op(act::GetVariable).Str(name).Function(body).Op(act::SetMember);
  return a;
}

// `name = function() { trace(text); }` on the object at `path`.
inline Asm SetHandler(const std::string& path, const std::string& name, const std::string& text) {
  Asm body;
  body.Trace(text);
  return SetHandler(path, name, body);
}

// A one-frame movie of the given version whose frame runs `script`.
inline Bytes ScriptMovieBytes(const Asm& script, int version = 8) {
  SwfMovie m = MakeSimpleMovie(100, 100, 1);
  m.version = static_cast<std::uint8_t>(version);
  m.tags.insert(m.tags.begin(), DoAction(script));
  return WriteSwf(m);
}

struct ScriptedMovie {
  // `headerFrames`: the frame count the header declares (by default the frames given).
  explicit ScriptedMovie(const std::vector<std::vector<SwfTag>>& frames, int version = 6,
                         std::optional<int> headerFrames = std::nullopt)
      : player([this](std::string_view line) {
          log += line;
          log += '\n';
        }) {
    SwfMovie m = MakeSimpleMovie(100, 100, 0);
    m.version = static_cast<std::uint8_t>(version);
    m.frameCount = static_cast<std::uint16_t>(headerFrames.value_or(static_cast<int>(frames.size())));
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

}  // namespace scripted
