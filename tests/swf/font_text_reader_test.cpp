// Font and text readers: every field survives a write/read round trip
// through the SWF writer, and cut or inconsistent data is refused, not read
// past.
#include <gtest/gtest.h>

#include "swf/records/font_reader.h"
#include "swf/records/text_reader.h"
#include "swf/tag_codes.h"
#include "tests/support/text_writer.h"

namespace {

swf::Font RichFont(int version) {
  // Flags vary with the version so that each round trip sees a different mix. Version 2 has italic
  // off, and version 1 has language code 0.
  swf::Font f = MakeBoxFont(5, version, 'A', 6, "Boxy Sans");
  f.flags.bold = true;
  f.flags.italic = version != 2;
  f.flags.languageCode = version == 1 ? 0 : 2;
  // The kerning pairs include a negative value, and the replaced bound has negative edges, so
  // signed layout fields are exercised.
  if (f.hasLayout) {
    f.layout.kerning = {{'A', 'B', -40}, {'C', 'A', 12}};
    f.layout.bounds[1] = {-3, 200, -700, 9};
  }
  // The glyph, code, advance and bound lists are extended together, so each stays one entry per
  // glyph.
  f.glyphs.push_back({});  // an empty glyph, as a space is stored
  f.codes.push_back(' ');
  if (f.hasLayout) {
    f.layout.advances.push_back(100);
    f.layout.bounds.push_back({});
  }
  return f;
}

// Each of the six cases writes RichFont through DefineFontTag, with 16-bit or wide offsets, and
// reads it back. Version 1 is checked only for glyph outlines. Versions 2 and 3 also compare the
// name, flags, codes and layout.
TEST(FontReader, RoundTripsEveryVersionAndOffsetWidth) {
  for (int version : {1, 2, 3}) {
    for (bool wide : {false, true}) {
      SCOPED_TRACE(testing::Message() << "DefineFont" << version << (wide ? " wide" : ""));
      const swf::Font in = RichFont(version);
      const SwfTag tag = DefineFontTag(in, wide);
      std::string error;
      const auto out = swf::ReadDefineFont(tag.code, tag.body, &error);
      ASSERT_TRUE(out) << error;
      EXPECT_EQ(out->id, 5);
      EXPECT_EQ(out->version, version);
      // A size mismatch must stop the test before the indexed loop reads past the shorter list.
      ASSERT_EQ(out->glyphs.size(), in.glyphs.size());
      for (std::size_t i = 0; i < in.glyphs.size(); ++i) EXPECT_EQ(out->glyphs[i].records, in.glyphs[i].records) << i;
      // A version 1 body carries only outlines. Its codes arrive later from a FontInfo tag, so the
      // remaining checks do not apply.
      if (version == 1) {
        EXPECT_TRUE(out->codes.empty());
        EXPECT_FALSE(out->hasLayout);
        continue;
      }
      EXPECT_EQ(out->name, "Boxy Sans");
      EXPECT_EQ(out->flags, in.flags);
      EXPECT_EQ(out->codes, in.codes);
      EXPECT_TRUE(out->hasLayout);
      EXPECT_EQ(out->layout, in.layout);
      // 20480 is 20 times 1024, so version 3 reports an em square twenty times finer than version
      // 2.
      EXPECT_EQ(out->EmSquare(), version == 3 ? 20480 : 1024);
    }
  }
}

TEST(FontReader, FontWithoutGlyphsAndWithoutLayout) {
  swf::Font empty;
  empty.id = 9;
  empty.version = 2;
  empty.name = "Arial";
  swf::Font bare;
  bare.id = 9;
  // The first font, `empty`, is version 2 with a name but no glyphs. The second, `bare`, sets only
  // an id. Both must read back with no glyphs and the name they were written with.
  for (const auto& font : {empty, bare}) {
    const SwfTag tag = DefineFontTag(font);
    const auto out = swf::ReadDefineFont(tag.code, tag.body);
    ASSERT_TRUE(out);
    EXPECT_TRUE(out->glyphs.empty());
    EXPECT_EQ(out->name, font.name);
  }
  // A device-font reference stored with a trailing NUL in its name.
  swf::Font named = empty;
  // The name is built with an explicit length of 6, so the NUL byte is really stored. The reader
  // must drop it and give the five-character name.
  named.name = std::string("_sans\0", 6);
  const SwfTag tag = DefineFontTag(named);
  EXPECT_EQ(swf::ReadDefineFont(tag.code, tag.body)->name, "_sans");
}

TEST(FontReader, FontInfoGivesDefineFontItsCodes) {
  for (int version : {1, 2}) {
    // The font is always a version 1 font read back from a written tag, so it has glyphs but no
    // codes. The loop variable only picks the FontInfo version.
    swf::Font font = *swf::ReadDefineFont(swf::tag::DefineFont, DefineFontTag(RichFont(1)).body);
    swf::FontInfo info;
    info.fontId = 5;
    info.version = version;
    info.name = "Verdana";
    // wideCodes follows the FontInfo version, so the flag set round trips consistently with the
    // width of the codes.
    info.flags = {.bold = false, .italic = true, .smallText = true, .ansi = true, .wideCodes = version == 2};
    info.flags.languageCode = version == 2 ? 1 : 0;
    // Index 5 holds a code above 0xFF. For version 1, whose wideCodes is false, it is replaced by
    // 'f' so that every code stays below 0x100. The last code is the space that matches RichFont's
    // trailing empty glyph.
    info.codes = {'a', 'b', 'c', 'd', 'e', 0x263A, ' '};
    if (version == 1) info.codes[5] = 'f';
    const SwfTag tag = DefineFontInfoTag(info);
    const auto out = swf::ReadDefineFontInfo(tag.code, tag.body);
    ASSERT_TRUE(out);
    EXPECT_EQ(out->name, "Verdana");
    EXPECT_EQ(out->flags, info.flags);
    EXPECT_EQ(out->codes, info.codes);
    // After applying the info, the font takes the info's name, code list and italic flag.
    swf::ApplyFontInfo(font, *out);
    EXPECT_EQ(font.name, "Verdana");
    EXPECT_EQ(font.codes, info.codes);
    EXPECT_TRUE(font.flags.italic);
  }
}

TEST(FontReader, NameAndAlignZones) {
  const SwfTag name = DefineFontNameTag({7, "Font Name", "(c) nobody"});
  const auto n = swf::ReadDefineFontName(name.body);
  ASSERT_TRUE(n);
  EXPECT_EQ(n->fontId, 7);
  EXPECT_EQ(n->name, "Font Name");
  EXPECT_EQ(n->copyright, "(c) nobody");
  const Bytes zones{7, 0, 0x40, 1, 2, 0, 0, 0, 0, 0, 0, 0, 0, 3};
  // The alignment-zone body is hand-built, and only the font id and the CSM table hint are
  // checked.
  const auto z = swf::ReadDefineFontAlignZones(zones);
  ASSERT_TRUE(z);
  EXPECT_EQ(z->fontId, 7);
  EXPECT_EQ(z->csmTableHint, 1);
}

TEST(FontReader, BadOffsetsAndCutTagsAreRefused) {
  for (int version : {1, 2, 3}) {
    const SwfTag tag = DefineFontTag(RichFont(version));
    // Every prefix is either refused or read without running past it.
    for (std::size_t n = 0; n < tag.body.size(); ++n) {
      (void)swf::ReadDefineFont(tag.code, std::span(tag.body).first(n));
    }
    // A 3-byte prefix is too short for any of the three versions and must be refused outright.
    EXPECT_FALSE(swf::ReadDefineFont(tag.code, std::span(tag.body).first(3)));
  }
  // DefineFont2 whose first glyph offset points past the tag.
  SwfTag tag = DefineFontTag(RichFont(2));
  // This counts the bytes that come before the glyph offset table in this DefineFont2 body, with
  // the name length taken from RichFont.
  const std::size_t table = 2 + 1 + 1 + 1 + std::string("Boxy Sans").size() + 2;
  // Overwriting the first offset with these two bytes makes it far larger than the whole body.
  tag.body[table] = 0xFF;
  tag.body[table + 1] = 0x7F;
  std::string error;
  EXPECT_FALSE(swf::ReadDefineFont(tag.code, tag.body, &error));
  // A refusal must also explain itself through the error string.
  EXPECT_FALSE(error.empty());
  // The same body is refused under a non-font tag code, so the reader checks the code as well as
  // the data.
  EXPECT_FALSE(swf::ReadDefineFont(swf::tag::DefineShape, tag.body));
}

swf::StaticText RichText(int version) {
  swf::StaticText t;
  t.id = 3;
  t.version = version;
  t.bounds = {-20, 4000, -300, 500};
  t.matrix = {1, 0, 0, 1, 140, 260};
  swf::TextRecord first;
  first.fontId = 5;
  first.height = 240;
  // Only version 2 uses a partial alpha, which must survive the round trip. Version 1 keeps 255.
  first.color = swf::Rgba{10, 20, 30, static_cast<std::uint8_t>(version == 2 ? 128 : 255)};
  first.xOffset = -12;
  first.yOffset = 300;
  // Three glyph entries, including a negative value, so signed fields are exercised.
  first.glyphs = {{0, 120}, {5, 0}, {2, -7}};
  swf::TextRecord second;
  second.yOffset = 600;
  second.glyphs = {{1, 1000}};
  swf::TextRecord third;  // empty record: only moves the pen
  third.xOffset = 40;
  t.records = {first, second, third};
  return t;
}

TEST(TextReader, StaticTextRoundTrips) {
  for (int version : {1, 2}) {
    const swf::StaticText in = RichText(version);
    const SwfTag tag = DefineTextTag(in);
    // The writer chooses the tag code from the version, and the reader is then driven by that
    // code.
    EXPECT_EQ(tag.code, version == 2 ? swf::tag::DefineText2 : swf::tag::DefineText);
    std::string error;
    const auto out = swf::ReadDefineText(tag.code, tag.body, &error);
    ASSERT_TRUE(out) << error;
    EXPECT_EQ(out->id, 3);
    EXPECT_EQ(out->bounds, in.bounds);
    EXPECT_EQ(out->matrix, in.matrix);
    EXPECT_EQ(out->records, in.records);
  }
}

TEST(TextReader, CutStaticTextIsRefusedOrKeepsWholeRecords) {
  const SwfTag tag = DefineTextTag(RichText(2));
  // Stopping one byte short of the full body leaves the end-byte-only cut to the dedicated check
  // below. Any accepted prefix may hold at most the three records that were written.
  for (std::size_t n = 0; n + 1 < tag.body.size(); ++n) {
    const auto out = swf::ReadDefineText(tag.code, std::span(tag.body).first(n));
    if (out) {
      EXPECT_LE(out->records.size(), 3u);
    }
  }
  // Without the end byte the records read so far stand.
  const auto noEnd = swf::ReadDefineText(tag.code, std::span(tag.body).first(tag.body.size() - 1));
  ASSERT_TRUE(noEnd);
  EXPECT_EQ(noEnd->records.size(), 3u);
  // A 4-byte body cannot hold the header, so it is refused rather than read as empty.
  EXPECT_FALSE(swf::ReadDefineText(tag.code, std::span(tag.body).first(4)));
}

TEST(TextReader, EditTextEveryFieldRoundTrips) {
  swf::EditText full;
  full.id = 12;
  full.bounds = {-40, 2000, -40, 800};
  // `full` turns on every flag and optional field, while `bare` keeps the defaults. Between them,
  // present and absent fields both round trip.
  full.wordWrap = full.multiline = full.password = full.readOnly = true;
  full.autoSize = full.noSelect = full.border = full.wasStatic = full.html = full.useOutlines = true;
  full.fontId = 5;
  full.fontClass = "MyFont";
  full.fontHeight = 360;
  full.color = swf::Rgba{1, 2, 3, 4};
  full.maxLength = 99;
  full.hasLayout = true;
  full.align = swf::TextAlign::Justify;
  full.leftMargin = 40;
  full.rightMargin = 60;
  full.indent = -20;
  full.leading = -40;
  full.variableName = "_root.score";
  full.initialText = "<p align=\"center\">Hi</p>";
  swf::EditText bare;
  bare.id = 13;
  bare.bounds = {0, 100, 0, 100};
  for (const auto& in : {full, bare}) {
    const SwfTag tag = DefineEditTextTag(in);
    std::string error;
    const auto out = swf::ReadDefineEditText(tag.body, &error);
    ASSERT_TRUE(out) << error;
    EXPECT_EQ(out->id, in.id);
    EXPECT_EQ(out->bounds, in.bounds);
    // The ten flags are tied into tuples, so one comparison covers them all.
    EXPECT_EQ(std::tie(out->wordWrap, out->multiline, out->password, out->readOnly, out->autoSize, out->noSelect,
                       out->border, out->wasStatic, out->html, out->useOutlines),
              std::tie(in.wordWrap, in.multiline, in.password, in.readOnly, in.autoSize, in.noSelect, in.border,
                       in.wasStatic, in.html, in.useOutlines));
    EXPECT_EQ(out->fontId, in.fontId);
    EXPECT_EQ(out->fontClass, in.fontClass);
    EXPECT_EQ(out->fontHeight, in.fontHeight);
    EXPECT_EQ(out->color, in.color);
    EXPECT_EQ(out->maxLength, in.maxLength);
    EXPECT_EQ(out->hasLayout, in.hasLayout);
    EXPECT_EQ(out->align, in.align);
    EXPECT_EQ(std::tie(out->leftMargin, out->rightMargin, out->indent, out->leading),
              std::tie(in.leftMargin, in.rightMargin, in.indent, in.leading));
    EXPECT_EQ(out->variableName, in.variableName);
    EXPECT_EQ(out->initialText, in.initialText);
  }
  const SwfTag tag = DefineEditTextTag(full);
  // Six bytes are too short for the fixed part of the edit-text body, so it must be refused.
  EXPECT_FALSE(swf::ReadDefineEditText(std::span(tag.body).first(6)));
}

}  // namespace
