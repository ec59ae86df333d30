// The display list as the timeline builds it: place, move, replace and remove,
// sprites on their own timelines, and the reference's rebuild on a backward goto.
#include <gtest/gtest.h>

#include <memory>

#include "engine/player.h"
#include "swf/stream_decoder.h"
#include "tests/support/swf_writer.h"

namespace {

using engine::DisplayObject;
using engine::kTimelineDepthOffset;
using engine::MovieClip;
using engine::Player;

void PutU16(Bytes& b, std::uint16_t v) {
  b.push_back(static_cast<std::uint8_t>(v));
  b.push_back(static_cast<std::uint8_t>(v >> 8));
}

// A shape with bounds 0..w x 0..h px and no styles or edges.
SwfTag ShapeTag(std::uint16_t id, int w, int h) {
  SwfTag t{swf::tag::DefineShape, {}, false};
  PutU16(t.body, id);
  const Bytes rect = WriteRect(0, w * 20, 0, h * 20);
  t.body.insert(t.body.end(), rect.begin(), rect.end());
  t.body.insert(t.body.end(), {0, 0, 0, 0});  // no fill or line styles, style bits, end of shape
  return t;
}

// A translation matrix record.
Bytes TranslateMatrix(int xPx, int yPx) {
  BitWriter w;
  w.Put(0, 1);  // no scale
  w.Put(0, 1);  // no rotate
  w.Put(16, 5);
  w.PutSigned(xPx * 20, 16);
  w.PutSigned(yPx * 20, 16);
  return w.Take();
}

// PlaceObject2 at `depth`: a character (or none: a move), a move flag, an x position and a name.
SwfTag PlaceTag(std::uint16_t depth, std::optional<std::uint16_t> id, bool move = false,
                std::optional<int> x = std::nullopt, const std::string& name = "") {
  struct {
    std::uint16_t depth;
    std::optional<std::uint16_t> id;
    bool move;
    std::optional<int> x;
    std::string name;
  } p{depth, id, move, x, name};
  SwfTag t{swf::tag::PlaceObject2, {}, false};
  std::uint8_t flags = (p.move ? 0x01 : 0) | (p.id ? 0x02 : 0) | (p.x ? 0x04 : 0) | (p.name.empty() ? 0 : 0x20);
  t.body.push_back(flags);
  PutU16(t.body, p.depth);
  if (p.id) PutU16(t.body, *p.id);
  if (p.x) {
    const Bytes m = TranslateMatrix(*p.x, 0);
    t.body.insert(t.body.end(), m.begin(), m.end());
  }
  if (!p.name.empty()) {
    t.body.insert(t.body.end(), p.name.begin(), p.name.end());
    t.body.push_back(0);
  }
  return t;
}

SwfTag RemoveTag(std::uint16_t depth) {
  SwfTag t{swf::tag::RemoveObject2, {}, false};
  PutU16(t.body, depth);
  return t;
}

// A sprite whose frames are the given tag lists.
SwfTag SpriteTag(std::uint16_t id, const std::vector<std::vector<SwfTag>>& frames) {
  SwfTag t{swf::tag::DefineSprite, {}, false};
  PutU16(t.body, id);
  PutU16(t.body, static_cast<std::uint16_t>(frames.size()));
  auto append = [&t](const SwfTag& tag) {
    const std::uint16_t head = static_cast<std::uint16_t>(tag.code << 6 | 0x3F);
    PutU16(t.body, head);
    const auto n = static_cast<std::uint32_t>(tag.body.size());
    for (int i = 0; i < 4; ++i) t.body.push_back(static_cast<std::uint8_t>(n >> (8 * i)));
    t.body.insert(t.body.end(), tag.body.begin(), tag.body.end());
  };
  for (const auto& frame : frames) {
    for (const auto& tag : frame) append(tag);
    append(swftag::ShowFrameTag());
  }
  append(SwfTag{swf::tag::End, {}, false});
  return t;
}

// A movie of the given frames (definitions go in the first one).
std::shared_ptr<const LoadResult> Movie(const std::vector<std::vector<SwfTag>>& frames) {
  SwfMovie m = MakeSimpleMovie(100, 100, 0);
  m.frameCount = static_cast<std::uint16_t>(frames.size());
  for (const auto& frame : frames) {
    m.tags.insert(m.tags.end(), frame.begin(), frame.end());
    m.tags.push_back(swftag::ShowFrameTag());
  }
  auto result = std::make_shared<LoadResult>(DecodeSwf(WriteSwf(m)));
  return result;
}

struct Running {
  explicit Running(std::shared_ptr<const LoadResult> movie) {
    player.SetMovie(std::move(movie));
    player.Start(0);
  }
  MovieClip& Root() { return *player.GetStage().Root(); }
  DisplayObject* At(int swfDepth) { return Root().At(swfDepth + kTimelineDepthOffset); }
  Player player;
};

TEST(DisplayList, PlaceMoveReplaceRemove) {
  Running run(Movie({
      {ShapeTag(1, 10, 10), ShapeTag(2, 20, 20), PlaceTag(1, 1, false, 10, "a")},
      {PlaceTag(1, std::nullopt, true, 30)},
      {PlaceTag(1, 2, true)},
      {RemoveTag(1)},
  }));
  ASSERT_NE(run.At(1), nullptr);
  EXPECT_EQ(run.At(1)->CharacterId(), 1);
  EXPECT_EQ(run.At(1)->X(), 10);
  EXPECT_EQ(run.At(1)->Name(), "a");
  run.player.RunFrame();
  EXPECT_EQ(run.At(1)->X(), 30);
  run.player.RunFrame();  // replaced: the new character keeps the place and name
  EXPECT_EQ(run.At(1)->CharacterId(), 2);
  EXPECT_EQ(run.At(1)->X(), 30);
  EXPECT_EQ(run.At(1)->Name(), "a");
  EXPECT_EQ(run.At(1)->Width(), 20);
  run.player.RunFrame();
  EXPECT_EQ(run.At(1), nullptr);
}

TEST(DisplayList, BackwardGotoKeepsObjectsAtTheSameDepthWithTheSameCharacter) {
  Running run(Movie({
      {ShapeTag(1, 10, 10), ShapeTag(2, 10, 10), ShapeTag(3, 10, 10), PlaceTag(1, 1, false, 5),
       PlaceTag(2, 2, false, 0)},
      {PlaceTag(1, std::nullopt, true, 50), RemoveTag(2), PlaceTag(2, 3, false, 0), PlaceTag(3, 3, false, 0)},
      {},
  }));
  DisplayObject* kept = run.At(1);
  run.player.RunFrame();
  ASSERT_EQ(run.At(1), kept);
  EXPECT_EQ(kept->X(), 50);
  const DisplayObject* replacedAt2 = run.At(2);
  EXPECT_EQ(replacedAt2->CharacterId(), 3);

  run.player.GotoFrame(0);
  EXPECT_EQ(run.player.CurrentFrame(), 0);
  EXPECT_EQ(run.At(1), kept);  // same depth, same character: the same object, moved back
  EXPECT_EQ(kept->X(), 5);
  ASSERT_NE(run.At(2), nullptr);
  EXPECT_EQ(run.At(2)->CharacterId(), 2);  // another character there: a new object
  EXPECT_EQ(run.At(3), nullptr);           // not there at frame 0
}

TEST(DisplayList, LoopingBackRebuildsLikeAGoto) {
  Running run(Movie({
      {ShapeTag(1, 10, 10), PlaceTag(1, 1, false, 0)},
      {PlaceTag(2, 1, false, 0)},
  }));
  DisplayObject* first = run.At(1);
  run.player.RunFrame();
  ASSERT_NE(run.At(2), nullptr);
  run.player.RunFrame();  // back to frame 0
  EXPECT_EQ(run.player.CurrentFrame(), 0);
  EXPECT_EQ(run.At(1), first);
  EXPECT_EQ(run.At(2), nullptr);
}

TEST(DisplayList, SpritesPlayTheirOwnTimelines) {
  Running run(Movie({
      {ShapeTag(1, 10, 10),
       SpriteTag(5, {{PlaceTag(1, 1, false, 0)}, {PlaceTag(1, std::nullopt, true, 7)}, {RemoveTag(1)}}),
       PlaceTag(1, 5, false, 0, "clip")},
  }));
  auto* clip = run.Root().FindByName("CLIP", false)->AsMovieClip();
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(run.Root().FindByName("CLIP", true), nullptr);
  EXPECT_EQ(clip->TargetPath(), "_level0.clip");
  EXPECT_EQ(clip->CurrentFrame(), 0);
  EXPECT_EQ(clip->TotalFrames(), 3);
  ASSERT_NE(clip->At(1 + kTimelineDepthOffset), nullptr);
  run.player.Stop();  // the root stops; the sprite plays on
  run.player.RunFrame();
  EXPECT_EQ(clip->CurrentFrame(), 1);
  EXPECT_EQ(clip->At(1 + kTimelineDepthOffset)->X(), 7);
  run.player.RunFrame();
  EXPECT_EQ(clip->At(1 + kTimelineDepthOffset), nullptr);
  run.player.RunFrame();
  EXPECT_EQ(clip->CurrentFrame(), 0);
  EXPECT_NE(clip->At(1 + kTimelineDepthOffset), nullptr);
}

TEST(DisplayList, LabelsAndAnchorsIgnoreCase) {
  SwfTag anchor = swftag::FrameLabelTag("Anchor");
  anchor.body.push_back(1);
  Running run(Movie({{}, {swftag::FrameLabelTag("Middle")}, {anchor}}));
  run.player.Stop();
  EXPECT_TRUE(run.Root().GotoLabel("middle", true));
  EXPECT_EQ(run.player.CurrentFrame(), 1);
  EXPECT_TRUE(run.Root().GotoLabel("ANCHOR", true));
  EXPECT_EQ(run.player.CurrentFrame(), 2);
  EXPECT_FALSE(run.Root().GotoLabel("nowhere", true));
  EXPECT_EQ(run.player.CurrentFrame(), 2);
}

TEST(DisplayList, MalformedPlacementsAreSkipped) {
  SwfTag cut = PlaceTag(1, 1, false, 10);
  cut.body.resize(2);  // flags and half the depth
  Running run(Movie({{ShapeTag(1, 10, 10), cut, PlaceTag(2, 9, false, 0), PlaceTag(3, 1, false, 0)}}));
  EXPECT_EQ(run.At(1), nullptr);
  EXPECT_EQ(run.At(2), nullptr);  // no character 9
  EXPECT_NE(run.At(3), nullptr);
}

TEST(DisplayList, ASpriteThatPlacesItselfStopsNestingAtTheLimit) {
  Running run(Movie({{SpriteTag(5, {{PlaceTag(1, 5, false, 0, "me")}}), PlaceTag(1, 5, false, 0, "me")}}));
  int levels = 0;
  for (MovieClip* c = &run.Root(); c; ++levels) {
    DisplayObject* child = c->FindByName("me", false);
    c = child ? child->AsMovieClip() : nullptr;
  }
  EXPECT_EQ(levels, 257);  // the root and 256 clips inside it
  run.player.RunFrame();
}

}  // namespace
