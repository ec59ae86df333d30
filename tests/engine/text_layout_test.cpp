// Text layout: the HTML subset into formatted runs, line breaking, alignment,
// margins and metrics with a font of known sizes, and device fonts through
// fontconfig and FreeType.
#include <gtest/gtest.h>

#include "engine/text/device_fonts.h"
#include "engine/text/edit_text_model.h"
#include "engine/text/embedded_font.h"
#include "engine/text/html.h"
#include "engine/text/layout.h"
#include "engine/text/static_text.h"
#include "engine/text/text_snapshot.h"
#include "tests/support/text_writer.h"

namespace {

using namespace engine::text;

// Box font, DefineFont3: 'a'..'z' then ' ' (em 20480). At size 20 px (400
// twips) 'a' advances (5120 + 1280) * 400 / 20480 = 125 twips.
std::shared_ptr<const Font> Boxes() {
  swf::Font f = MakeBoxFont(1, 3, 'a', 26);
  f.glyphs.push_back({});
  f.codes.push_back(' ');
  f.layout.advances.push_back(5120);
  f.layout.bounds.push_back({});
  return std::make_shared<EmbeddedFont>(std::move(f));
}

FontResolver Only(std::shared_ptr<const Font> font) {
  return [font](std::string_view, bool, bool, bool) { return font; };
}

TEST(Html, TagsEntitiesAndParagraphs) {
  TextFormat base;
  base.font = "_sans";
  const auto t = ParseHtml(
      U"<p align=\"center\"><b>A</b>&amp;<font face='_serif' size=\"+2\" color=\"#FF0000\">B</font></p>"
      U"<p>C<br>D&lt;&#65;&#x42;&nbsp;&bogus;</p><u>E</u><unknown>F</unknown>",
      base);
  EXPECT_EQ(t.Text(), U"A&B\rC\rD<AB\u00A0&bogus;\rEF");
  EXPECT_TRUE(t.FormatAt(0, base).bold);
  EXPECT_EQ(t.FormatAt(0, base).align, TextAlign::Center);
  EXPECT_FALSE(t.FormatAt(1, base).bold);
  const TextFormat& b = t.FormatAt(2, base);
  EXPECT_EQ(b.font, "_serif");
  EXPECT_EQ(b.size, 14);
  EXPECT_EQ(b.color, (swf::Rgba{255, 0, 0, 255}));
  EXPECT_EQ(t.FormatAt(4, base).align, TextAlign::Left);
  EXPECT_TRUE(t.FormatAt(t.size() - 2, base).underline);
  EXPECT_FALSE(t.FormatAt(t.size() - 1, base).underline);
  // Single-line fields ignore paragraphs and <br>; line ends in the source still break.
  EXPECT_EQ(ParseHtml(U"<p>a</p><p>b<br>c\nd</p>", base, false).Text(), U"abc\rd");
  // An unfinished tag ends the text.
  EXPECT_EQ(ParseHtml(U"ab<font", base).Text(), U"ab");
}

TEST(Html, ParagraphsBreakWhereTheyEndAndListItemsOnBothSides) {
  const std::vector<std::pair<const char32_t*, const char32_t*>> cases{
      {U"<p>a<p>b</p>c<p>d</p>e</p>", U"ab\rcd\re"},
      {U"<p><p>x</p></p><p></p>", U"x\r\r"},
      {U"<p><li>x</li></p>", U"x\r\r"},
      {U"text<li>a</li>b", U"text\ra\rb"},
      {U"<li>a <p>b</p> c</li>", U"a b\r c\r"},
  };
  TextFormat base;
  for (const auto& [html, text] : cases) EXPECT_EQ(ParseHtml(html, base).Text(), text) << EncodeUtf8(html);
  EXPECT_TRUE(ParseHtml(U"<p><b>x</b></p>", base).FormatAt(1, base).bold);
  EXPECT_FALSE(ParseHtml(U"<li><b>x</b></li>", base).FormatAt(1, base).bold);
}

TEST(Html, FontSizesAreWholeRelativeToTheEnclosingSizeAndClamped) {
  struct Case {
    const char32_t* html;
    std::vector<double> sizes;  // of each "x", in order
  };
  const std::vector<Case> cases{
      {U"<font size='1.9'>x<font size='+0.2'>x</font></font>", {1, 1}},
      {U"<font size='12'>x</font><font size='-1'>x</font>", {12, 5}},
      {U"<font size='12'>x<font size='-1'>x<font size='+3'>x</font></font></font>", {12, 11, 14}},
      {U"<font size='13'>x<font size='+not a number'>x<font size='-'>x</font></font></font>", {13, 13, 13}},
      {U"<font size='1+1'>x</font><font size='128'>x<font size='+1'>x</font></font>", {1, 127, 127}},
      {U"<font size='0'>x<font size='-1'>x</font></font>", {1, 1}},
  };
  TextFormat base;
  base.size = 6;
  for (const auto& c : cases) {
    const auto t = ParseHtml(c.html, base);
    ASSERT_EQ(t.size(), c.sizes.size()) << EncodeUtf8(c.html);
    for (std::size_t i = 0; i < c.sizes.size(); ++i)
      EXPECT_EQ(t.FormatAt(i, base).size, c.sizes[i]) << EncodeUtf8(c.html) << " #" << i;
  }
}

TEST(Html, ToHtmlNestsOnlyWhatChangesAndRoundTrips) {
  TextFormat base;
  base.font = "Noto Sans";
  const auto t = ParseHtml(U"<p align=\"right\">x<b>y</b>z</p>", base);
  const std::u32string html = ToHtml(t, base);
  EXPECT_EQ(html,
            U"<P ALIGN=\"RIGHT\"><FONT FACE=\"Noto Sans\" SIZE=\"12\" COLOR=\"#000000\" LETTERSPACING=\"0\" "
            U"KERNING=\"0\">x<B>y</B>z</FONT></P>");
  EXPECT_EQ(ParseHtml(html, base).Text(), t.Text());
  // A run goes back to the innermost open level with its format, or else opens
  // a <FONT> with the attributes that differ; paragraph settings in <TEXTFORMAT>.
  const auto nested = ParseHtml(
      U"<textformat leftmargin='5' tabstops='1,2'>a<font face='B'>b<font size='14'>c<font face='Noto Sans'>d</font>"
      U"</font></font>e</textformat>",
      base);
  EXPECT_EQ(ToHtml(nested, base),
            U"<TEXTFORMAT LEFTMARGIN=\"5\" TABSTOPS=\"1,2\"><P ALIGN=\"LEFT\"><FONT FACE=\"Noto Sans\" SIZE=\"12\" "
            U"COLOR=\"#000000\" LETTERSPACING=\"0\" KERNING=\"0\">a<FONT FACE=\"B\">b<FONT SIZE=\"14\">c<FONT "
            U"FACE=\"Noto Sans\">d</FONT></FONT></FONT>e</FONT></P></TEXTFORMAT>");
}

TEST(FormattedTextTest, ReplaceAndRestyleKeepRuns) {
  TextFormat a, b;
  b.bold = true;
  FormattedText t;
  t.Append(U"hello world", a);
  t.Restyle(6, 11, [&](TextFormat& f) { f = b; });
  ASSERT_EQ(t.Runs().size(), 2u);
  t.Replace(2, 8, U"XY", a);
  EXPECT_EQ(t.Text(), U"heXYrld");
  EXPECT_FALSE(t.FormatAt(3, a).bold);
  EXPECT_TRUE(t.FormatAt(4, a).bold);
  EXPECT_EQ(DecodeMovieString("\xC3\xA9\x80", 6), U"\u00E9\u20AC");
  EXPECT_EQ(DecodeMovieString("\xE9", 5), U"\u00E9");
}

struct WrapCase {
  TextAlign align;
  double firstX;     // twips, first glyph of the first line
  double textWidth;  // twips: left-aligned lines measure their trailing spaces
};

TEST(Layout, WrapAlignMarginsAndMetrics) {
  // 'a' advances 125 twips at 20 px; ' ' 100. Field 1000 twips wide: 920 inside the gutters.
  TextFormat f;
  f.size = 20;
  f.leading = 2;
  const std::vector<WrapCase> cases{
      {TextAlign::Left, 40, 600}, {TextAlign::Right, 40 + 920 - 500, 500}, {TextAlign::Center, 40 + 210, 500}};
  for (const auto& c : cases) {
    f.align = c.align;
    FormattedText t;
    t.Append(U"aaaa aaaa aaaa\raa", f);
    LayoutParams p;
    p.bounds = {0, 1000, 0, 2000};
    p.wordWrap = true;
    p.multiline = true;
    const TextLayout l = LayOut(t, f, p, Only(Boxes()));
    ASSERT_EQ(l.lines.size(), 4u);  // "aaaa aaaa " would be 1100 > 920: one word per line
    EXPECT_DOUBLE_EQ(l.lines[0].width, 500);
    EXPECT_DOUBLE_EQ(l.glyphs[0].x, c.firstX);
    const double ascent = 20480.0 * 7 / 8 * 400 / 20480, descent = 400.0 / 8;
    EXPECT_DOUBLE_EQ(l.glyphs[0].y, ascent);
    EXPECT_DOUBLE_EQ(l.lines[1].top, ascent + descent + 40);
    EXPECT_DOUBLE_EQ(l.textWidth, c.textWidth);
    EXPECT_DOUBLE_EQ(l.textHeight, 3 * (ascent + descent + 40) + ascent + descent);
  }
  // Margins and the first line's indent narrow the lines and move them right.
  f.align = TextAlign::Left;
  f.leftMargin = 5;
  f.rightMargin = 5;
  f.indent = 10;
  FormattedText t;
  t.Append(U"aaa aaa", f);
  LayoutParams p;
  p.bounds = {0, 1000, 0, 2000};
  p.wordWrap = true;
  const TextLayout l = LayOut(t, f, p, Only(Boxes()));
  ASSERT_EQ(l.lines.size(), 2u);  // 920 - 200 - 200 = 520 wide at first: "aaa aaa" (850) wraps
  EXPECT_DOUBLE_EQ(l.glyphs[0].x, 40 + 100 + 200);
  EXPECT_DOUBLE_EQ(l.glyphs[3].x, 40 + 100);
  // Without word wrap the line runs on; a single line counts its leading in the text height.
  p.wordWrap = false;
  const TextLayout one = LayOut(t, f, p, Only(Boxes()));
  EXPECT_EQ(one.lines.size(), 1u);
  EXPECT_DOUBLE_EQ(one.textHeight, 350 + 50 + 40);
  // Advances and line metrics are whole twips: 'a' at 13 px is 6400 * 260 / 20480 = 81.25.
  f.size = 13;
  FormattedText small;
  small.Append(U"aa", f);
  const TextLayout s = LayOut(small, f, p, Only(Boxes()));
  EXPECT_DOUBLE_EQ(s.textWidth, 162);
  EXPECT_DOUBLE_EQ(s.lines[0].ascent, 227);  // 227.5
  EXPECT_DOUBLE_EQ(s.lines[0].descent, 32);  // 32.5
}

struct IndentCase {
  const char* name;
  double leftMargin, indent;
  bool bullet;
  std::vector<int> tabStops;
  const char32_t* text;
  std::vector<double> glyphX;  // twips, the first glyphs in order
  std::size_t lines;
};

TEST(Layout, IndentsBulletsAndTabStops) {
  // 'a' advances 125 twips at 20 px; the field is 2000 twips wide.
  const std::vector<IndentCase> cases{
      {"negative indent stops at the field's edge", 0, -10, false, {}, U"aa", {40, 165}, 1},
      {"negative indent inside the margin", 8, -4, false, {}, U"a", {40 + 80}, 1},
      {"bullets leave half an inch", 0, 0, true, {}, U"a", {40 + 720}, 1},
      {"no room: the first word stays whole", 0, 2000, false, {}, U"aa aa", {40 + 40000, 40000 + 165, 40}, 2},
      {"past the last stop a tab takes no room", 0, 0, false, {10}, U"a\ta\ta", {40, 240, 365}, 1},
      {"without stops tabs stop every 2.7 ems", 0, 0, false, {}, U"a\ta", {40, 40 + 1080}, 1},
      {"tab-separated words break like one word",
       0,
       0,
       false,
       {50},
       U"a\taaaaaaaa",
       {40, 1040, 1165, 1290, 1415, 1540, 1665, 1790, 40},
       2},
  };
  for (const auto& c : cases) {
    TextFormat f;
    f.size = 20;
    f.leftMargin = c.leftMargin;
    f.indent = c.indent;
    f.bullet = c.bullet;
    f.tabStops = c.tabStops;
    FormattedText t;
    t.Append(c.text, f);
    LayoutParams p;
    p.bounds = {0, 2000, 0, 2000};
    p.wordWrap = true;
    const TextLayout l = LayOut(t, f, p, Only(Boxes()));
    EXPECT_EQ(l.lines.size(), c.lines) << c.name;
    ASSERT_GE(l.glyphs.size(), c.glyphX.size()) << c.name;
    for (std::size_t n = 0; n < c.glyphX.size(); ++n) EXPECT_DOUBLE_EQ(l.glyphs[n].x, c.glyphX[n]) << c.name << n;
  }
}

// The box font as a device font would be: same metrics, IsDevice().
class DeviceBoxes final : public Font {
 public:
  const std::string& Name() const override { return inner_->Name(); }
  bool IsDevice() const override { return true; }
  double EmSquare() const override { return inner_->EmSquare(); }
  double Ascent() const override { return inner_->Ascent(); }
  double Descent() const override { return inner_->Descent(); }
  double Leading() const override { return inner_->Leading(); }
  std::optional<std::uint32_t> GlyphFor(char32_t c) const override { return inner_->GlyphFor(c); }
  double Advance(std::uint32_t glyph) const override { return inner_->Advance(glyph); }
  const swf::Shape* Outline(std::uint32_t glyph) const override { return inner_->Outline(glyph); }

 private:
  std::shared_ptr<const Font> inner_ = Boxes();
};

struct SpacingCase {
  bool device;
  double letterSpacing;  // px
  double textWidth;      // twips, of "aa" at 13 px ('a' advances 81.25 twips)
};

TEST(Layout, DeviceAdvancesAreWholePixelsAndKeepMovingForward) {
  const std::vector<SpacingCase> cases{
      {false, 0, 162}, {false, 1, 202}, {false, -4, 2},  // embedded: whole twips, any spacing
      {true, 0, 160},  {true, 1, 200},                   // device: 4.06 px rounds to 4
      {true, -3, 40},                                    // 4 - 3 px: still forward
      {true, -4, 160}, {true, -6, 160},                  // spacing that would stop or reverse is dropped
  };
  for (const auto& c : cases) {
    TextFormat f;
    f.size = 13;
    f.letterSpacing = c.letterSpacing;
    FormattedText t;
    t.Append(U"aa", f);
    LayoutParams p;
    p.bounds = {0, 4000, 0, 2000};
    const auto font = c.device ? std::shared_ptr<const Font>(std::make_shared<DeviceBoxes>()) : Boxes();
    const TextLayout l = LayOut(t, f, p, Only(font));
    EXPECT_DOUBLE_EQ(l.textWidth, c.textWidth) << c.device << " " << c.letterSpacing;
  }
}

TEST(Layout, ScrollFiguresAndAutoSize) {
  swf::EditText def;
  def.bounds = {0, 2000, 0, 600};  // 30 px high: 26 px inside the gutters
  def.multiline = true;
  def.fontId = 1;
  def.fontHeight = 200;  // 10 px: lines of 8.75 + 1.25 = 10 px
  def.useOutlines = true;
  EditTextModel m(def, {"Boxes"}, 8, Only(Boxes()));
  m.SetText(U"a\r\nb");  // every line end breaks
  EXPECT_EQ(m.Text(), U"a\r\rb");
  m.SetText(U"a\nb\nc\nd\ne");
  EXPECT_EQ(m.Text(), U"a\rb\rc\rd\re");
  EXPECT_EQ(m.Layout().lines.size(), 5u);
  // The empty line after a final break adds only the leading above it.
  m.SetText(U"a\nb\nc\nd\ne\n");
  EXPECT_DOUBLE_EQ(m.Layout().textHeight, 5 * 200);
  m.SetText(U"a\nb\nc\nd\ne");
  EXPECT_EQ(m.BottomScroll(), 2);
  EXPECT_EQ(m.MaxScroll(), 4);
  m.SetScroll(9);
  EXPECT_EQ(m.Look().scroll, 4);
  EXPECT_EQ(m.BottomScroll(), 5);
  m.SetAutoSize(AutoSize::Left);
  m.Layout();
  EXPECT_EQ(m.Bounds().yMax, 80 + 1000);
  // The widest line 'e': (10240 + 1280) * 200 / 20480 = 112.5, whole twips kept, plus the gutters.
  EXPECT_EQ(m.Bounds().xMax, 192);
  // Growing to the left moves the box's left edge (scripts see it in _x).
  m.SetAutoSize(AutoSize::None);
  m.SetBounds({0, 20, 0, 600});
  m.SetAutoSize(AutoSize::Right);
  EXPECT_EQ(m.Bounds().xMin, 20 - 192);
  EXPECT_EQ(m.AutoSizeShift(), 20 - 192);
}

TEST(Layout, HtmlParagraphsBreakSingleLineFieldsBeforeSwf7) {
  swf::EditText def;
  def.bounds = {0, 2000, 0, 600};
  for (const auto& [version, text] : {std::pair{6, U"a\rb\rc\r"}, std::pair{7, U"abc"}, std::pair{8, U"abc"}}) {
    EditTextModel m(def, {}, version, Only(Boxes()));
    m.SetHtmlText(U"<p>a</p><p>b<br>c</p>");
    EXPECT_EQ(m.Text(), text) << version;
  }
}

TEST(StaticTextLayout, RecordsCarryFontColourAndPen) {
  swf::StaticText t;
  t.records.push_back({1, swf::Rgba{1, 2, 3, 255}, 10, 300, 400, {{0, 120}, {99, 50}, {2, 0}}});
  t.records.push_back({std::nullopt, std::nullopt, std::nullopt, 700, std::nullopt, {{1, 0}}});
  const auto font = Boxes();
  const auto glyphs = LayOutStaticText(t, [&](std::uint16_t id) { return id == 1 ? font : nullptr; });
  ASSERT_EQ(glyphs.size(), 3u);  // glyph 99 does not exist
  EXPECT_DOUBLE_EQ(glyphs[0].x, 10);
  EXPECT_DOUBLE_EQ(glyphs[1].x, 180);
  EXPECT_DOUBLE_EQ(glyphs[2].x, 180);
  EXPECT_DOUBLE_EQ(glyphs[2].y, 700);
  EXPECT_EQ(glyphs[2].color, (swf::Rgba{1, 2, 3, 255}));
  EXPECT_DOUBLE_EQ(glyphs[2].size, 400);
}

TEST(TextSnapshotTest, FindSliceAndSelect) {
  TextSnapshot s(U"ABCDEFG");
  struct Find {
    double from;
    const char32_t* needle;
    bool caseSensitive;
    int expected;
  };
  const Find finds[] = {{0, U"CD", true, 2},  {2, U"CD", true, 2},  {3, U"CD", true, -1},
                        {0, U"cd", true, -1}, {0, U"cd", false, 2}, {0, U"", false, -1},
                        {-1, U"A", true, -1}, {7, U"G", true, -1},  {0, U"GH", true, -1}};
  for (const Find& f : finds) EXPECT_EQ(s.Find(f.from, f.needle, f.caseSensitive), f.expected) << f.from;
  EXPECT_EQ(s.Slice(1, 3), U"BC");
  EXPECT_EQ(s.Slice(-5, 100), U"ABCDEFG");
  EXPECT_EQ(s.Slice(4, 2), U"");
  s.Select(1, 3, true);
  s.Select(2, 3, false);
  EXPECT_TRUE(s.AnySelected(0, 2));
  EXPECT_FALSE(s.AnySelected(2, 7));
  EXPECT_EQ(s.SelectedText(), U"B");
  // Glyph indices become characters through their record's font; unknown fonts are skipped.
  swf::StaticText text;
  text.records = {
      {1, {}, {}, {}, 400, {{1, 0}, {0, 0}}}, {7, {}, {}, {}, 400, {{0, 0}}}, {{}, {}, {}, {}, {}, {{2, 0}}}};
  const std::vector<std::uint16_t> codes = {'x', 'y', 'z'};
  EXPECT_EQ(StaticTextCharacters(text, [&](std::uint16_t id) { return id == 1 ? &codes : nullptr; }), U"yx");
}

TEST(DeviceFontsTest, NamesMapToDejaVuOrTheOverride) {
  DeviceFonts fonts;
  EXPECT_EQ(fonts.FamilyFor("_sans"), "DejaVu Sans");
  EXPECT_EQ(fonts.FamilyFor("_serif"), "DejaVu Serif");
  EXPECT_EQ(fonts.FamilyFor("_typewriter"), "DejaVu Sans Mono");
  EXPECT_EQ(fonts.FamilyFor("Comic Sans"), "DejaVu Sans");
  const auto sans = fonts.Face("_sans");
  ASSERT_TRUE(sans);
  EXPECT_EQ(sans->Name(), "DejaVu Sans");
  EXPECT_EQ(fonts.Face("Unknown Font"), sans);  // one face per file
  const auto g = sans->GlyphFor(U'H');
  ASSERT_TRUE(g);
  EXPECT_GT(sans->Advance(*g), 0);
  const swf::Shape* outline = sans->Outline(*g);
  ASSERT_TRUE(outline);
  EXPECT_GE(outline->records.size(), 12u);  // 'H' is one closed contour of 12 edges
  EXPECT_NE(fonts.Face("_sans", true), sans);

  DeviceFonts noto("Noto Sans");
  const auto n = noto.Face("_typewriter", true, true);
  ASSERT_TRUE(n);
  EXPECT_EQ(n->Name(), "Noto Sans");
  // Noto Sans: 1000 units per em, ascender 1069, descender -293.
  EXPECT_NEAR(n->Ascent() / n->EmSquare(), 1.069, 1e-9);
  EXPECT_NEAR(n->Descent() / n->EmSquare(), 0.293, 1e-9);
}

}  // namespace
