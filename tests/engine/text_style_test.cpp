// Style sheets: the CSS reader, styles applied to the HTML subset by tag and
// class, and a field that reads its text in a sheet's styles.
#include "engine/text/text_style.h"

#include <gtest/gtest.h>

#include "engine/text/css.h"
#include "engine/text/edit_text_model.h"
#include "engine/text/html.h"

namespace {

using namespace engine::text;

TEST(Css, RulesSelectorsAndDeclarations) {
  const auto rules = ParseCss(
      "/* head */ p, .Note { font-size: 12px ; color:#FF0000;; }\n"
      "a:hover{font-family: 'Noto Sans', serif} .empty {}");
  ASSERT_TRUE(rules);
  ASSERT_EQ(rules->size(), 4u);
  EXPECT_EQ((*rules)[0].selector, "p");
  EXPECT_EQ((*rules)[1].selector, ".Note");
  const std::vector<std::pair<std::string, std::string>> p = {{"fontSize", "12px"}, {"color", "#FF0000"}};
  EXPECT_EQ((*rules)[0].properties, p);
  EXPECT_EQ((*rules)[1].properties, p);
  EXPECT_EQ((*rules)[2].selector, "a:hover");
  ASSERT_EQ((*rules)[2].properties.size(), 1u);
  EXPECT_EQ((*rules)[2].properties[0].first, "fontFamily");
  EXPECT_EQ((*rules)[2].properties[0].second, "'Noto Sans', serif");
  EXPECT_TRUE((*rules)[3].properties.empty());
  EXPECT_TRUE(ParseCss("")->empty());
  EXPECT_EQ(ParseCss("\"q\"{x:\"quoted\"}")->at(0).properties.at(0).second, "quoted");
}

TEST(Css, MalformedTextIsRefused) {
  for (const char* bad : {"p { color: red", "{ color: red }", "p { color red }", "p { : red }", "p } {", "p, { x: y }",
                          "p { a: b } q", "/* open", "p { a: { b } }"}) {
    EXPECT_FALSE(ParseCss(bad)) << bad;
  }
}

StyleSheet Sheet() {
  StyleSheet s;
  TextStyle red;
  red.values.color = {255, 0, 0, 255};
  red.fields = TextStyle::kColor;
  s.Set(".Red", red);
  TextStyle centred;
  centred.values.align = TextAlign::Center;
  centred.values.size = 30;
  centred.fields = TextStyle::kAlign | TextStyle::kSize;
  s.Set("p", centred);
  s.Set("font", red);
  s.Set("span", red);
  return s;
}

TEST(StyledHtml, TagThenClassThenAttributes) {
  const StyleSheet sheet = Sheet();
  TextFormat base;
  const swf::Rgba red{255, 0, 0, 255}, black{0, 0, 0, 255};
  auto first = [&](std::u32string_view html) { return ParseHtml(html, base, true, 8, &sheet).FormatAt(0, base); };
  // Class names match in any case; a class attribute is one name, spaces and all.
  EXPECT_EQ(first(U"<span class=\"red\">a</span>").color, red);
  EXPECT_EQ(first(U"<span class=\"RED\">a</span>").color, red);
  EXPECT_EQ(first(U"<span class=\"red x\">a</span>").color, black);
  EXPECT_EQ(first(U"<span class=\" red\">a</span>").color, black);
  // Only <p>, <li> and <a> take the style of their tag name.
  EXPECT_EQ(first(U"<span>a</span>").color, black);
  EXPECT_EQ(first(U"<font>a</font>").color, black);
  EXPECT_EQ(first(U"<p>a</p>").align, TextAlign::Center);
  EXPECT_EQ(first(U"<p>a</p>").size, 30);
  EXPECT_EQ(first(U"<p class=\"red\">a</p>").color, red);
  EXPECT_EQ(first(U"<p align=\"right\">a</p>").align, TextAlign::Right);
  // Tags inside a styled one still change what they set.
  const FormattedText nested =
      ParseHtml(U"<span class='red'>a<font color='#00FF00'>b</font></span>", base, true, 8, &sheet);
  EXPECT_EQ(nested.FormatAt(1, base).color, (swf::Rgba{0, 255, 0, 255}));
  EXPECT_EQ(ParseHtml(U"<p class='red'>a</p>", base).FormatAt(0, base).color, black);  // no sheet
}

TEST(StyledHtml, FieldKeepsTheSourceWhileItHasASheet) {
  swf::EditText def;
  def.bounds = {0, 2000, 0, 600};
  EditTextModel m(def, {}, 8, nullptr);
  m.SetText(U"<span class='red'>a</span>");
  EXPECT_EQ(m.HtmlText(), U"<span class='red'>a</span>");  // a plain field shows its text
  m.SetStyleSheet(Sheet());
  EXPECT_EQ(m.Text(), U"<span class='red'>a</span>");  // set before the sheet: still plain text
  EXPECT_EQ(m.HtmlText().substr(0, 3), U"<P ");
  // With a sheet, text is read as HTML, and htmlText gives back what was set.
  m.SetText(U"<span class='red'>b</span>");
  EXPECT_EQ(m.Text(), U"b");
  EXPECT_EQ(m.HtmlText(), U"<span class='red'>b</span>");
  EXPECT_EQ(m.Formatted().FormatAt(0, {}).color, (swf::Rgba{255, 0, 0, 255}));
  // A new sheet lays the source out again; none keeps the formats and drops the source.
  m.SetStyleSheet(StyleSheet{});
  EXPECT_EQ(m.Formatted().FormatAt(0, {}).color, (swf::Rgba{0, 0, 0, 255}));
  m.SetStyleSheet(Sheet());
  m.SetStyleSheet(std::nullopt);
  EXPECT_EQ(m.Formatted().FormatAt(0, {}).color, (swf::Rgba{255, 0, 0, 255}));
  EXPECT_EQ(m.HtmlText(), U"b");
  m.SetText(U"<b>c</b>");
  EXPECT_EQ(m.Text(), U"<b>c</b>");
}

}  // namespace
