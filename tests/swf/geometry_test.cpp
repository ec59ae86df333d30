// Geometry and colour records: bit-packed fields, fixed point, alignment, and
// what a truncated record leaves behind.
#include "swf/records/geometry.h"

#include <gtest/gtest.h>

#include <cstring>

#include "swf/records/filter.h"
#include "tests/support/swf_writer.h"

namespace {

TEST(GeometryRecords, MatrixReadsScaleRotateAndTranslate) {
  BitWriter w;
  w.Put(1, 1);  // has scale
  w.Put(19, 5);
  // The scale is 16.16 fixed point: 2 << 16 = 131072 is 2.0. That value needs 18 magnitude bits
  // plus a sign, hence the 19-bit width.
  w.PutSigned(2 << 16, 19);     // a = 2.0
  // -(1 << 15) = -32768 over 65536 gives -0.5.
  w.PutSigned(-(1 << 15), 19);  // d = -0.5
  w.Put(1, 1);                  // has rotate
  w.Put(18, 5);
  // 1 << 14 = 16384 is 0.25, and -(3 << 14) = -49152 is -0.75. Both fit in 17 magnitude bits plus
  // a sign, hence 18 bits.
  w.PutSigned(1 << 14, 18);     // b = 0.25
  w.PutSigned(-(3 << 14), 18);  // c = -0.75
  // The translation uses 12-bit signed values, range -2048 to 2047, which holds -200 and 1000.
  w.Put(12, 5);
  w.PutSigned(-200, 12);
  w.PutSigned(1000, 12);
  Bytes bytes = w.Take();
  bytes.push_back(0xAB);  // the next field starts on a byte boundary
  swf::Reader r(bytes);
  const swf::Matrix m = swf::ReadMatrix(r);
  EXPECT_EQ(m, (swf::Matrix{2.0, 0.25, -0.75, -0.5, -200, 1000}));
  // The read byte must be 0xAB, proving that the reader skipped the leftover bits of the matrix
  // and realigned.
  EXPECT_EQ(r.U8(), 0xAB);
  EXPECT_FALSE(r.overrun());
  // x' = a*x + c*y + tx
  EXPECT_EQ(m.Apply({10, 20}), (swf::Point{2 * 10 - 0.75 * 20 - 200, 0.25 * 10 - 0.5 * 20 + 1000}));
}

TEST(GeometryRecords, MatrixAlgebra) {
  const swf::Matrix m{2, 0.5, -1, 3, 40, -60};
  // The determinant is 2*3 - 0.5*(-1) = 6.5, which is non-zero, so an inverse exists.
  const auto inv = m.Inverse();
  ASSERT_TRUE(inv);
  const swf::Point p = (m * *inv).Apply({7, 11});
  EXPECT_NEAR(p.x, 7, 1e-9);
  EXPECT_NEAR(p.y, 11, 1e-9);
  // Composition applies the right-hand matrix first.
  const swf::Matrix t = swf::Matrix::Translate(100, 0) * swf::Matrix::Scale(2, 2);
  // Scaling (1, 1) gives (2, 2), and the translation then gives (102, 2). The reverse order would
  // give (202, 2).
  EXPECT_EQ(t.Apply({1, 1}), (swf::Point{102, 2}));
  // This matrix has determinant 1*4 - 2*2 = 0, so no inverse is returned.
  EXPECT_FALSE((swf::Matrix{1, 2, 2, 4, 0, 0}.Inverse()));
}

TEST(GeometryRecords, ColorTransformWithAndWithoutAlpha) {
  struct Case {
    bool withAlpha;
    swf::ColorTransform expected;
  };
  // Multipliers are 8.8 fixed point, so 128, 256 and 512 read as 0.5, 1 and 2, and the alpha 64
  // reads as 0.25. Without alpha, the alpha multiplier defaults to 1 and the alpha add to 0.
  for (const Case& c : {Case{true, {0.5, 1, 2, 0.25, -10, 0, 20, 30}}, Case{false, {0.5, 1, 2, 1, -10, 0, 20, 0}}}) {
    BitWriter w;
    w.Put(1, 1);  // add
    w.Put(1, 1);  // mul
    // The 4-bit field sets the width of every following value to 11 bits.
    w.Put(11, 4);
    for (int v : {128, 256, 512}) w.PutSigned(v, 11);
    if (c.withAlpha) w.PutSigned(64, 11);
    for (int v : {-10, 0, 20}) w.PutSigned(v, 11);
    if (c.withAlpha) w.PutSigned(30, 11);
    const Bytes bytes = w.Take();
    swf::Reader r(bytes);
    EXPECT_EQ(swf::ReadColorTransform(r, c.withAlpha), c.expected);
    EXPECT_FALSE(r.overrun());
  }
}

TEST(GeometryRecords, ColorTransformAppliesAndConcatenates) {
  const swf::ColorTransform half{0.5, 0.5, 0.5, 0.5, 0, 0, 0, 0};
  const swf::ColorTransform plus{1, 1, 1, 1, 100, -300, 0, 0};
  // 200 + 100 = 300 clamps to 255, and 200 - 300 = -100 clamps to 0.
  EXPECT_EQ(plus.Apply({200, 200, 10, 255}), (swf::Rgba{255, 0, 10, 255}));  // clamped
  const swf::ColorTransform both = plus * half;                              // half first
  EXPECT_EQ(both.Apply({100, 100, 100, 200}), plus.Apply(half.Apply({100, 100, 100, 200})));
}

TEST(GeometryRecords, RectAndTruncation) {
  const Bytes rect = WriteRect(-20, 11000, 0, 8000);
  swf::Reader r(rect);
  EXPECT_EQ(swf::ReadRect(r), (swf::Rect{-20, 11000, 0, 8000}));
  EXPECT_FALSE(r.overrun());
  // Two bytes cannot hold the four 14-bit-or-wider values this rect needs. Only the overrun flag
  // is checked, not the returned rect.
  swf::Reader cut(std::span<const std::uint8_t>(rect).first(2));
  swf::ReadRect(cut);
  EXPECT_TRUE(cut.overrun());
}

TEST(FilterRecords, ReadsKnownFiltersAndRefusesUnknownKinds) {
  Bytes b = {2,                                           // two filters
             1, 0,   0, 4, 0,   0, 0, 2, 0, 0x10,         // blur 4 x 2, 2 passes
             2, 255, 0, 0, 128,                           // glow, red half alpha
             0, 0,   6, 0, 0,   0, 6, 0, 0, 2,    0xA1};  // 6 x 6, strength 2, inner+composite, 1 pass
  swf::Reader r(b);
  const auto list = swf::ReadFilterList(r);
  ASSERT_TRUE(list);
  ASSERT_EQ(list->size(), 2u);
  EXPECT_EQ((*list)[0].kind, swf::FilterKind::Blur);
  EXPECT_EQ((*list)[0].blurX, 4);
  EXPECT_EQ((*list)[0].blurY, 2);
  EXPECT_EQ((*list)[0].passes, 2);
  EXPECT_EQ((*list)[1].kind, swf::FilterKind::Glow);
  EXPECT_EQ((*list)[1].color, (swf::Rgba{255, 0, 0, 128}));
  EXPECT_EQ((*list)[1].strength, 2);
  EXPECT_TRUE((*list)[1].inner);
  EXPECT_EQ((*list)[1].passes, 1);

  // A colour matrix keeps its twenty floats; a bevel its highlight and on-top flag.
  Bytes more = {2, 6};
  for (int i = 0; i < 20; ++i) {
    // The values are i / 2, so entry 19 is 9.5, the value checked below.
    const float v = static_cast<float>(i) / 2;
    std::uint32_t bits;
    // The float's bits are copied out and pushed low byte first.
    std::memcpy(&bits, &v, 4);
    for (int k = 0; k < 4; ++k) more.push_back(static_cast<std::uint8_t>(bits >> (8 * k)));
  }
  const Bytes bevel = {3, 255, 255, 0, 255, 0, 0, 0, 255,  // highlight yellow first, then shadow black
                       0, 0,   4,   0, 0,   0, 4, 0,       // blur 4 x 4
                       0, 0,   0,   0, 0,   0, 4, 0,       // angle 0, distance 4
                       0, 1,   0xB1};                      // strength 1; inner, on top, 1 pass
  more.insert(more.end(), bevel.begin(), bevel.end());
  swf::Reader rm(more);
  const auto list2 = swf::ReadFilterList(rm);
  ASSERT_TRUE(list2);
  ASSERT_EQ(list2->size(), 2u);
  EXPECT_EQ((*list2)[0].matrix[19], 9.5f);
  EXPECT_EQ((*list2)[1].color, (swf::Rgba{0, 0, 0, 255}));
  EXPECT_EQ((*list2)[1].highlight, (swf::Rgba{255, 255, 0, 255}));
  EXPECT_TRUE((*list2)[1].onTop);
  EXPECT_EQ((*list2)[1].passes, 1);

  // Kind 9 is not a known filter, so the whole list is refused.
  const Bytes unknown = {1, 9, 0, 0};
  swf::Reader ru(unknown);
  EXPECT_FALSE(swf::ReadFilterList(ru));
  // A blur filter with only two of its bytes present is refused rather than partly read.
  const Bytes cut = {1, 1, 0, 0};
  swf::Reader rc(cut);
  EXPECT_FALSE(swf::ReadFilterList(rc));
  EXPECT_EQ(swf::BlendModeFromByte(0), swf::BlendMode::Normal);
  EXPECT_EQ(swf::BlendModeFromByte(3), swf::BlendMode::Multiply);
  // An out-of-range byte falls back to Normal, the same as byte 0.
  EXPECT_EQ(swf::BlendModeFromByte(200), swf::BlendMode::Normal);
}

}  // namespace
