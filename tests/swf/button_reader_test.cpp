// Button readers: DefineButton's records and its one release block,
// DefineButton2's conditions and keys, DefineButtonCxform, and cut data.
#include <gtest/gtest.h>

#include "swf/records/button.h"
#include "swf/tag_codes.h"
#include "tests/support/display_writer.h"
#include "tests/support/shape_writer.h"

namespace {

namespace bs = swf::button_state;
namespace bc = swf::button_condition;

TEST(ButtonReader, Button2RecordsConditionsAndKeys) {
  swf::ColorTransform tint;
  tint.rAdd = 40;
  // The final true sets trackAsMenu. The first condition block has two condition bits and action
  // 0x06; the second has no condition bits, only the key code 'k'.
  const SwfTag tag = DefineButton2Tag(
      7, {{bs::Up | bs::HitTest, 3, 2, swf::Matrix::Translate(200, 100), tint}, {bs::Over, 4, 5, {}, {}}},
      {{bc::IdleToOverUp | bc::OverDownToIdle, 0, {{0x06, {}}}}, {0, 'k', {{0x07, {}}}}}, true);
  const auto b = swf::ReadDefineButton(tag.code, tag.body);
  ASSERT_TRUE(b);
  EXPECT_EQ(b->id, 7);
  EXPECT_EQ(b->version, 2);
  EXPECT_TRUE(b->trackAsMenu);
  ASSERT_EQ(b->records.size(), 2u);
  EXPECT_EQ(b->records[0].states, bs::Up | bs::HitTest);
  EXPECT_EQ(b->records[0].characterId, 3);
  EXPECT_EQ(b->records[0].depth, 2);
  EXPECT_EQ(b->records[0].matrix, swf::Matrix::Translate(200, 100));
  EXPECT_EQ(b->records[0].cxform, tint);
  EXPECT_EQ(b->records[1].depth, 5);
  ASSERT_EQ(b->actions.size(), 2u);
  EXPECT_EQ(b->actions[0].conditions, bc::IdleToOverUp | bc::OverDownToIdle);
  EXPECT_EQ(b->actions[0].actions.size(), 2u);  // play, end
  EXPECT_EQ(b->actions[0].actions[0], 0x06);
  EXPECT_EQ(b->actions[1].keyCode, 'k');
  EXPECT_EQ(b->actions[1].actions[0], 0x07);
}

TEST(ButtonReader, Button1ActionsRunOnReleaseAndCxformReads) {
  // Hand-built DefineButton body: button ID 9 as 16 bits, low byte first, then one record with its
  // state byte, character ID 3, depth 1 and an identity matrix.
  Bytes body{9, 0};
  body.push_back(bs::Down);
  body.insert(body.end(), {3, 0, 1, 0});
  const Bytes m = WriteMatrixRecord({});
  body.insert(body.end(), m.begin(), m.end());
  body.push_back(0);                   // end of records
  body.insert(body.end(), {0x06, 0});  // play, end
  const auto b = swf::ReadDefineButton(swf::tag::DefineButton, body);
  ASSERT_TRUE(b);
  ASSERT_EQ(b->records.size(), 1u);
  EXPECT_EQ(b->records[0].states, bs::Down);
  ASSERT_EQ(b->actions.size(), 1u);
  // The single action list of a DefineButton comes back as one block with the condition
  // OverDownToOverUp.
  EXPECT_EQ(b->actions[0].conditions, bc::OverDownToOverUp);
  EXPECT_EQ(b->actions[0].actions.size(), 2u);

  swf::ColorTransform c;
  c.gMul = 0.5;
  Bytes cx{9, 0};
  const Bytes rec = WriteColorTransformRecord(c, false);
  cx.insert(cx.end(), rec.begin(), rec.end());
  const auto read = swf::ReadDefineButtonCxform(cx);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->buttonId, 9);
  EXPECT_EQ(read->cxform, c);
  // One byte cannot hold the 16-bit button ID, so the read fails.
  EXPECT_FALSE(swf::ReadDefineButtonCxform(Bytes{9}));
}

TEST(ButtonReader, CutDataIsRefusedOrKeepsWhatRead) {
  const SwfTag tag = DefineButton2Tag(7, {{bs::Up, 3, 2, {}, {}}}, {{bc::IdleToOverUp, 0, {}}, {0, 'k', {}}});
  std::string error;
  // Cut inside the records: nothing.
  EXPECT_FALSE(swf::ReadDefineButton(tag.code, std::span(tag.body).first(8), &error));
  EXPECT_FALSE(error.empty());
  // A condition block whose size points past the end: the blocks before it stay.
  Bytes damaged = tag.body;
  // Bytes 3-4 hold the offset from that field to the first condition block, so the block starts at
  // 3 + offset. Its first byte is the low byte of the block's own size field.
  const std::size_t firstBlock = 5 + static_cast<std::size_t>(damaged[3] | damaged[4] << 8) - 2;
  // 0xFF in that low byte makes the block's size point past the end of the body.
  damaged[firstBlock] = 0xFF;
  error.clear();
  const auto b = swf::ReadDefineButton(tag.code, damaged, &error);
  ASSERT_TRUE(b);
  EXPECT_EQ(b->records.size(), 1u);
  // The damaged block is the first one, so no blocks are kept, while the button record still is.
  EXPECT_TRUE(b->actions.empty());
  EXPECT_FALSE(error.empty());
}

}  // namespace
