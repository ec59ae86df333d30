// The TextField class as movies script it: createTextField, the property
// accessors, text formats over ranges, and variable binding both ways.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/player.h"
#include "swf/records/button.h"
#include "swf/stream_decoder.h"
#include "tests/engine/avm1_test_support.h"
#include "tests/support/display_writer.h"
#include "tests/support/swf_writer.h"
#include "tests/support/text_writer.h"

namespace {

using avm1test::Asm;
namespace act = swf::action;

SwfTag DoAction(Asm a) {
  a.b.push_back(0);
  return SwfTag{swf::tag::DoAction, a.b, false};
}

struct ScriptedMovie {
  ScriptedMovie(const std::vector<std::vector<SwfTag>>& frames, int version)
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

// Small builders over Asm: `obj` is a variable name.
Asm& PushMember(Asm& a, const std::string& obj, const std::string& prop) {
  return a.Str(obj).Op(act::GetVariable).Str(prop).Op(act::GetMember);
}
Asm& TraceMember(Asm& a, const std::string& obj, const std::string& prop) {
  return PushMember(a, obj, prop).Op(act::Trace);
}
Asm& SetStr(Asm& a, const std::string& obj, const std::string& prop, const std::string& v) {
  return a.Str(obj).Op(act::GetVariable).Str(prop).Str(v).Op(act::SetMember);
}
Asm& SetNum(Asm& a, const std::string& obj, const std::string& prop, double v) {
  return a.Str(obj).Op(act::GetVariable).Str(prop).Num(v).Op(act::SetMember);
}
// obj.method(args pushed by `push`, in reverse order), result left on the stack.
template <class F>
Asm& CallOn(Asm& a, const std::string& obj, const std::string& method, int argc, F push) {
  push(a);
  return a.Num(argc).Str(obj).Op(act::GetVariable).Str(method).Op(act::CallMethod);
}

// t = _root.createTextField("t", 1, 10, 20, 100.9, 30) (the result of SWF 8 and later).
Asm CreateField() {
  Asm a;
  a.Str("t");
  CallOn(a, "_root", "createTextField", 6, [](Asm& b) { b.Num(30).Num(100.9).Num(20).Num(10).Num(1).Str("t"); });
  a.Op(act::SetVariable);
  return a;
}

TEST(TextFieldScript, CreatedFieldPropertiesReadBackAsTheReferenceConvertsThem) {
  Asm a = CreateField();
  for (const char* p : {"_x", "_y", "_width", "type", "autoSize", "maxChars", "variable", "html", "textColor", "length",
                        "scroll", "maxscroll"})
    TraceMember(a, "t", p);
  SetStr(a, "t", "text", "one\ntwo");
  TraceMember(a, "t", "length");  // "\n" is stored as "\r": one character
  a.Str("t").Op(act::GetVariable).Str("autoSize").Rec(act::Push, {5, 1}).Op(act::SetMember);
  TraceMember(a, "t", "autoSize");
  SetStr(a, "t", "autoSize", "bogus");
  TraceMember(a, "t", "autoSize");
  SetStr(a, "t", "type", "input");
  TraceMember(a, "t", "type");
  SetNum(a, "t", "textColor", 0x1FF0000);  // wraps to 24 bits
  TraceMember(a, "t", "textColor");
  SetNum(a, "t", "maxChars", 5);
  TraceMember(a, "t", "maxChars");
  // Not a text field: the accessors read undefined and ignore writes.
  a.Str("o").Str("TextField").Op(act::GetVariable).Str("prototype").Op(act::GetMember).Op(act::SetVariable);
  TraceMember(a, "o", "text");
  ScriptedMovie run({{DoAction(a)}}, 8);
  EXPECT_EQ(run.Take(),
            "10\n20\n100\ndynamic\nnone\nnull\nnull\nfalse\n0\n0\n1\n1\n"
            "7\nleft\nnone\ninput\n16711680\n5\nundefined\n");
}

TEST(TextFieldScript, PositionAndSizeAreWholeTwipsAndSizeTheBox) {
  Asm a = CreateField();
  SetNum(a, "t", "_y", 3.94);
  SetNum(a, "t", "_width", 2.1);
  SetNum(a, "t", "_height", 3.94);
  for (const char* p : {"_y", "_width", "_height", "_xscale", "_yscale"}) TraceMember(a, "t", p);
  ScriptedMovie run({{DoAction(a)}}, 8);
  EXPECT_EQ(run.Take(), "3.9\n2.1\n3.9\n100\n100\n");
}

TEST(TextFieldScript, TextFormatsApplyToRangesAndParagraphs) {
  Asm a = CreateField();
  a.Str("t").Op(act::GetVariable).Str("multiline").Rec(act::Push, {5, 1}).Op(act::SetMember);
  SetStr(a, "t", "text", "abcd\refgh");
  // bold = new TextFormat(); bold.bold = true; bold.align = "center"; t.setTextFormat(1, 3, bold)
  a.Str("f").Num(0).Str("TextFormat").Op(act::NewObject).Op(act::SetVariable);
  a.Str("f").Op(act::GetVariable).Str("bold").Rec(act::Push, {5, 1}).Op(act::SetMember);
  SetStr(a, "f", "align", "center");
  CallOn(a, "t", "setTextFormat", 3, [](Asm& b) { b.Str("f").Op(act::GetVariable).Num(3).Num(1); }).Op(act::Pop);
  auto traceFormat = [&](double begin, double end, const char* prop) {
    CallOn(a, "t", "getTextFormat", 2, [&](Asm& b) { b.Num(end).Num(begin); });
    a.Str(prop).Op(act::GetMember).Op(act::Trace);
  };
  traceFormat(1, 3, "bold");   // true
  traceFormat(0, 3, "bold");   // mixed: null
  traceFormat(0, 1, "align");  // the whole first paragraph: center
  traceFormat(6, 7, "align");  // the second paragraph keeps left
  traceFormat(0, 9, "size");   // shared by all: 12
  traceFormat(3, 3, "size");   // an empty range: null
  CallOn(a, "t", "getNewTextFormat", 0, [](Asm&) {});
  a.Str("font").Op(act::GetMember).Op(act::Trace);
  ScriptedMovie run({{DoAction(a)}}, 8);
  EXPECT_EQ(run.Take(), "true\nnull\ncenter\nleft\n12\nnull\nTimes New Roman\n");
}

TEST(TextFieldScript, BoundVariableAndFieldTextFollowEachOther) {
  Asm first = CreateField();
  SetStr(first, "t", "text", "initial");
  SetStr(first, "t", "variable", "v");
  first.Str("v").Op(act::GetVariable).Op(act::Trace);  // an undefined variable takes the field's text
  Asm second;
  second.Str("v").Str("from variable").Op(act::SetVariable);
  Asm third;
  TraceMember(third, "t", "text");  // shown after the frame
  SetStr(third, "t", "text", "from field");
  third.Str("v").Op(act::GetVariable).Op(act::Trace);
  ScriptedMovie run({{DoAction(first)}, {DoAction(second)}, {DoAction(third)}}, 8);
  EXPECT_EQ(run.Take(), "initial\n");
  run.player.RunFrame();
  run.player.RunFrame();
  EXPECT_EQ(run.Take(), "from variable\nfrom field\n");
}

TEST(TextFieldScript, PlacedBoundFieldsTakeTheVariableBeforeTheFramesScript) {
  // Two fields the timeline places in frame 2: one bound to v (set in frame 1, HTML), one to w (undefined).
  auto field = [](std::uint16_t id, const char* variable, const char* text) {
    swf::EditText def;
    def.id = id;
    def.bounds = {0, 2000, 0, 400};
    def.html = true;
    def.variableName = variable;
    def.initialText = text;
    return DefineEditTextTag(def);
  };
  Asm first;
  first.Str("v").Str("<p align='center'>from variable</p>").Op(act::SetVariable);
  Asm second;
  TraceMember(second, "a", "text");
  second.Str("w").Op(act::GetVariable).Op(act::Trace);
  ScriptedMovie run({{DoAction(first)},
                     {field(1, "v", "<p>a's own</p>"), field(2, "w", "b's own"), PlaceObject2Tag(Place(1, 1).Name("a")),
                      PlaceObject2Tag(Place(2, 2).Name("b")), DoAction(second)}},
                    8);
  run.player.RunFrame();
  EXPECT_EQ(run.Take(),
            "from variable\n<P ALIGN=\"LEFT\"><FONT FACE=\"Times New Roman\" SIZE=\"12\" COLOR=\"#000000\" "
            "LETTERSPACING=\"0\" KERNING=\"0\">b&apos;s own</FONT></P>\n");
}

TEST(TextFieldScript, AFieldAButtonShowsBindsInTheButtonsClip) {
  swf::EditText def;
  def.id = 1;
  def.bounds = {0, 2000, 0, 400};
  def.variableName = "v";
  def.initialText = "own";
  ButtonRecordSpec up;
  up.states = swf::button_state::Up;
  up.id = 1;
  Asm show;
  show.Str("c").Op(act::GetVariable).Str("v").Op(act::GetMember).Op(act::Trace);
  ScriptedMovie run({{DefineEditTextTag(def), DefineButton2Tag(2, {up}, {}),
                      DefineSpriteTag(3, {{PlaceObject2Tag(Place(1, 2))}}), PlaceObject2Tag(Place(1, 3).Name("c"))},
                     {DoAction(show)}},
                    8);
  run.player.RunFrame();
  EXPECT_EQ(run.Take(), "own\n");  // the undefined variable of c took the field's text
}

TEST(TextFieldScript, StyleSheetReadsCssAndStylesTheFieldsHtml) {
  Asm a = CreateField();
  // s = new TextField.StyleSheet()
  a.Str("s").Num(0).Str("TextField").Op(act::GetVariable).Str("StyleSheet").Op(act::NewMethod).Op(act::SetVariable);
  auto call1 = [&](const char* method, const std::string& arg) -> Asm& {
    return CallOn(a, "s", method, 1, [&](Asm& b) { b.Str(arg); });
  };
  call1("parseCSS", ".big { font-size: 30px; font-weight: bold }\np { text-align: right }").Op(act::Trace);
  call1("parseCSS", "p { color: ").Op(act::Trace);  // refused
  CallOn(a, "s", "getStyleNames", 0, [](Asm&) {}).Op(act::Trace);
  call1("getStyle", ".big").Str("fontSize").Op(act::GetMember).Op(act::Trace);
  call1("getStyle", ".none").Op(act::Trace);
  // transform(getStyle(".big")): a TextFormat
  call1("getStyle", ".big").Num(1).Str("s").Op(act::GetVariable).Str("transform").Op(act::CallMethod);
  a.Str("tf").Op(act::StackSwap).Op(act::SetVariable);
  TraceMember(a, "tf", "size");
  TraceMember(a, "tf", "bold");
  // The field reads its text as HTML in the sheet's styles and keeps the source.
  a.Str("t").Op(act::GetVariable).Str("styleSheet").Str("s").Op(act::GetVariable).Op(act::SetMember);
  SetStr(a, "t", "text", "<span class='BIG'>x</span>");
  TraceMember(a, "t", "text");
  TraceMember(a, "t", "htmlText");
  CallOn(a, "t", "getTextFormat", 1, [](Asm& b) { b.Num(0); }).Str("size").Op(act::GetMember).Op(act::Trace);
  // setStyle(name, null) removes; only objects (not clips) are style sheets.
  CallOn(a, "s", "setStyle", 2, [](Asm& b) { b.Rec(act::Push, {2}).Str("p"); }).Op(act::Pop);
  CallOn(a, "s", "getStyleNames", 0, [](Asm&) {}).Op(act::Trace);
  SetNum(a, "t", "styleSheet", 4);
  TraceMember(a, "t", "styleSheet");
  ScriptedMovie run({{DoAction(a)}}, 8);
  EXPECT_EQ(run.Take(),
            "true\nfalse\n.big,p\n30px\nnull\n30\ntrue\nx\n<span class='BIG'>x</span>\n30\n.big\nundefined\n");
}

}  // namespace
