// The Sound class reaching the mixer: a script attaches an exported sound,
// starts it with loops and sets its volume and pan; the mixed output and the
// script's onSoundComplete show it.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/player.h"
#include "swf/action_codes.h"
#include "swf/stream_decoder.h"
#include "tests/engine/avm1_test_support.h"
#include "tests/support/media_fixtures.h"
#include "tests/support/swf_writer.h"

namespace {

using avm1test::Asm;
namespace act = swf::action;

constexpr std::size_t kPerFrame = 3675;  // 44.1 kHz frames a frame at 12 fps

void PutU16(Bytes& b, std::uint16_t v) {
  b.push_back(static_cast<std::uint8_t>(v));
  b.push_back(static_cast<std::uint8_t>(v >> 8));
}

SwfTag DoAction(const Asm& a) {
  SwfTag t{swf::tag::DoAction, a.b, false};
  t.body.push_back(0);
  return t;
}

SwfTag ExportTag(std::uint16_t id, const std::string& name) {
  SwfTag t{swf::tag::ExportAssets, {1, 0}, false};
  PutU16(t.body, id);
  t.body.insert(t.body.end(), name.begin(), name.end());
  t.body.push_back(0);
  return t;
}

// s.<method>(args...) with number arguments, result dropped.
Asm& Call(Asm& a, const std::string& method, std::vector<double> args) {
  for (auto it = args.rbegin(); it != args.rend(); ++it) a.Num(*it);
  return a.Num(static_cast<double>(args.size()))
      .Str("s")
      .Op(act::GetVariable)
      .Str(method)
      .Op(act::CallMethod)
      .Op(act::Pop);
}

struct Mixed {
  std::string log;
  std::vector<std::int16_t> out;
};

// A 0.1 s level of 1000 exported as "Hum"; frame 1 runs `script` on `s = new Sound()`,
// then `frames` frames are mixed.
Mixed RunSound(const Asm& script, int frames) {
  Mixed run;
  engine::Player player([&run](std::string_view line) {
    run.log += line;
    run.log += '\n';
  });
  Asm make;
  make.Str("s").Num(0).Str("Sound").Op(act::NewObject).Op(act::SetVariable);
  make.Str("Hum").Num(1).Str("s").Op(act::GetVariable).Str("attachSound").Op(act::CallMethod).Op(act::Pop);
  Asm handler;
  handler.Trace("complete");
  make.Str("s").Op(act::GetVariable).Str("onSoundComplete").Function(handler).Op(act::SetMember);
  SwfMovie m = MakeSimpleMovie(100, 100, 0);
  m.version = 8;
  m.frameCount = static_cast<std::uint16_t>(frames);
  m.tags.push_back(swftag::DefineSoundTag(1, swftag::SoundFormatByte(3, 3, true, false), 4410,
                                          PcmBytes(std::vector<std::int16_t>(4410, 1000))));
  m.tags.push_back(ExportTag(1, "Hum"));
  m.tags.push_back(DoAction(make));
  m.tags.push_back(DoAction(script));
  for (int f = 0; f < frames; ++f) m.tags.push_back(swftag::ShowFrameTag());
  player.SetMovie(std::make_shared<LoadResult>(DecodeSwf(WriteSwf(m))));
  std::vector<std::int16_t> buffer(kPerFrame * 2);
  for (int f = 0; f < frames; ++f) {
    if (f == 0)
      player.Start(0);
    else
      player.RunFrame();
    player.MixAudio(buffer);
    run.out.insert(run.out.end(), buffer.begin(), buffer.end());
  }
  return run;
}

std::size_t SoundingFrames(const std::vector<std::int16_t>& s) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < s.size() / 2; ++i) n += s[2 * i] != 0 || s[2 * i + 1] != 0;
  return n;
}

TEST(SoundObject, StartVolumePanAndLoopsReachTheMix) {
  struct Case {
    const char* name;
    Asm script;
    std::size_t frames;  // sounding 44.1 kHz frames
    std::int16_t left, right;
  };
  Asm plain, loud, panned, offset, stopped;
  Call(plain, "start", {});
  Call(Call(loud, "setVolume", {50}), "start", {0, 3});
  Call(Call(panned, "setPan", {-100}), "start", {});
  Call(offset, "start", {0.05, 2});
  Call(Call(stopped, "start", {}), "stop", {});
  Case cases[] = {
      {"plain", plain, 4410, 1000, 1000},    {"half volume, three loops", loud, 3 * 4410, 500, 500},
      {"all left", panned, 4410, 1000, 0},   {"offset 50 ms, two loops", offset, 4410 - 2205 + 4410, 1000, 1000},
      {"stopped at once", stopped, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Mixed run = RunSound(c.script, 8);
    EXPECT_EQ(SoundingFrames(run.out), c.frames);
    if (c.frames == 0) {
      EXPECT_EQ(run.log, "");
      continue;
    }
    EXPECT_EQ(run.out[0], c.left);
    EXPECT_EQ(run.out[1], c.right);
    EXPECT_EQ(run.log, "complete\n");  // once, after the last loop
  }
}

TEST(SoundObject, DurationPositionAndTransformReadBack) {
  Asm script;
  Call(script, "start", {});
  auto trace = [&](const std::string& expr, const std::string& method) {
    if (method.empty())
      script.Str("s").Op(act::GetVariable).Str(expr).Op(act::GetMember).Op(act::Trace);
    else
      script.Num(0).Str("s").Op(act::GetVariable).Str(method).Op(act::CallMethod).Op(act::Trace);
  };
  trace("duration", "");
  trace("", "getVolume");
  Call(script, "setTransform", {});  // no object: nothing changes
  Call(script, "setPan", {40});
  trace("", "getPan");
  const Mixed run = RunSound(script, 1);
  EXPECT_EQ(run.log, "100\n100\n40\n");
}

}  // namespace
