// Editing in the focused text field: typed characters and editing commands
// (with maxChars, restrict and single-line fields), onChanged, the selection
// scripts see, a press placing the caret, and restrict patterns.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/movie_control.h"
#include "engine/text/restrict.h"
#include "platform/messages.h"
#include "platform/text.h"
#include "tests/engine/scripted_movie.h"
#include "tests/support/sim_device.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace scripted;
using Kind = engine::InputEvent::Kind;

// Leaves obj.prop on the stack and returns the same Asm, so callers can chain an op such as Trace
// after it.
Asm& Get(Asm& a, const std::string& obj, const std::string& prop) {
  return a.Str(obj).Op(act::GetVariable).Str(prop).Op(act::GetMember);
}
// Assigns a string; the tests pass numbers ("3") and flags ("", used to turn selectable off)
// through it as strings too.
Asm& Set(Asm& a, const std::string& obj, const std::string& prop, const std::string& v) {
  return a.Str(obj).Op(act::GetVariable).Str(prop).Str(v).Op(act::SetMember);
}
// The Push record of type 5 holds a boolean, so the member gets true rather than the string "1"
// that Set would store.
Asm& SetTrue(Asm& a, const std::string& obj, const std::string& prop) {
  return a.Str(obj).Op(act::GetVariable).Str(prop).Rec(act::Push, {5, 1}).Op(act::SetMember);
}
// Selection.<method>(args), args pushed last to first by `push`; the result traced.
template <class F>
Asm& TraceSelection(Asm& a, const std::string& method, int argc, F push) {
  // The arguments go on first, then the count and the method, which is the stack order CallMethod
  // reads.
  push(a);
  return a.Num(argc).Str("Selection").Op(act::GetVariable).Str(method).Op(act::CallMethod).Op(act::Trace);
}

// t = _root.createTextField("t", 1, 0, 0, 90, 40) with `text`, focused;
// `setUp` adds settings before the text is set.
template <class F>
Asm FocusedField(const std::string& text, F setUp) {
  Asm a;
  // Pushes the name "t" for the SetVariable on the next line, then createTextField's six arguments
  // from last to first ("t", 1, 0, 0, 90, 40 read in call order), their count and _root.
  a.Str("t").Num(40).Num(90).Num(0).Num(0).Num(1).Str("t").Num(6).Str("_root").Op(act::GetVariable);
  a.Str("createTextField").Op(act::CallMethod).Op(act::SetVariable);
  // Settings go in before the text, so maxChars, restrict and type are already set when the text
  // is assigned.
  setUp(a);
  Set(a, "t", "text", text);
  const Asm handler = SetHandler("t", "onChanged", "changed");
  a.b.insert(a.b.end(), handler.b.begin(), handler.b.end());
  // Focus comes last, and it selects the whole text, which is why typing in the first case
  // replaces "abc".
  a.Str("t").Op(act::GetVariable).Num(1).Str("Selection").Op(act::GetVariable).Str("setFocus").Op(act::CallMethod);
  a.Op(act::Pop);
  return a;
}

// A typed character; the field decides whether it is allowed (control characters, restrict,
// maxChars).
engine::InputEvent Typed(char32_t c) {
  engine::InputEvent e;
  e.kind = Kind::TextInput;
  e.character = c;
  return e;
}
// An editing command named by a string, such as "MoveLeft" or "Paste".
engine::InputEvent Command(const std::string& code) {
  engine::InputEvent e;
  e.kind = Kind::TextControl;
  e.control = code;
  return e;
}

TEST(FieldEditing, TypingAndCommandsChangeTheFocusedField) {
  struct Case {
    const char* what;
    const char* text;
    const char* type;  // "input" or "dynamic"
    bool multiline;
    const char* maxChars;  // "" for none
    const char* restrict;  // "" for none
    std::vector<engine::InputEvent> events;
    const char* clipboard;
    // "changed" comes from the onChanged handler FocusedField installs; the final line comes from
    // tracing t.text in the second frame.
    const char* expected;  // the log: one "changed" per change, then the text
  };
  const Case cases[] = {
      {"the focus selects all; typing replaces it",
       "abc",
       "input",
       false,
       "",
       "",
       {Typed('x'), Typed('y')},
       "",
       "changed\nchanged\nxy\n"},
      {"moves collapse the selection",
       "abc",
       "input",
       false,
       "",
       "",
       {Command("MoveLeft"), Typed('x')},
       "",
       "changed\nxabc\n"},
      {"backspace at the end",
       "abc",
       "input",
       false,
       "",
       "",
       {Command("MoveRight"), Command("Backspace")},
       "",
       "changed\nab\n"},
      {"words and selecting",
       "ab cd",
       "input",
       false,
       "",
       "",
       {Command("MoveLeftDocument"), Command("MoveRightWord"), Command("SelectRight"), Command("Delete")},
       "",
       "changed\nab d\n"},
      {"enter in a single-line field", "", "input", false, "", "", {Command("Enter")}, "", "\n"},
      {"enter in a multiline field",
       "a",
       "input",
       true,
       "",
       "",
       {Command("MoveRight"), Command("Enter")},
       "",
       "changed\na\n\n"},
      {"maxChars", "ab", "input", false, "3", "", {Command("MoveRight"), Typed('x'), Typed('y')}, "", "changed\nabx\n"},
      {"restrict", "", "input", false, "", "0-9", {Typed('a'), Typed('1')}, "", "changed\n1\n"},
      {"control characters are not typed", "", "input", false, "", "", {Typed('\t'), Typed(0x1B)}, "", "\n"},
      {"paste stops at a line end in a single-line field",
       "",
       "input",
       false,
       "",
       "",
       {Command("Paste")},
       "p\nq",
       "changed\np\n"},
      {"pasting nothing changes nothing", "abc", "input", false, "", "", {Command("Paste")}, "", "abc\n"},
      {"dynamic fields are not edited",
       "abc",
       "dynamic",
       false,
       "",
       "",
       {Typed('x'), Command("Backspace")},
       "",
       "abc\n"},
  };
  // Each case builds a fresh two-frame movie: frame 1 makes and focuses the field, and frame 2
  // traces its text after the events.
  for (const Case& c : cases) {
    Asm a = FocusedField(c.text, [&](Asm& b) {
      Set(b, "t", "type", c.type);
      if (c.multiline) SetTrue(b, "t", "multiline");
      // An empty string means no setting; only non-empty values are assigned.
      if (*c.maxChars) Set(b, "t", "maxChars", c.maxChars);
      if (*c.restrict) Set(b, "t", "restrict", c.restrict);
    });
    Asm show;
    Get(show, "t", "text").Op(act::Trace);
    ScriptedMovie run({{DoAction(a)}, {DoAction(show)}}, 8);
    // The clipboard is set before any event, so a Paste command reads it.
    run.player.GetContext().clipboard = c.clipboard;
    // Drops the first frame's output so only the events' effects are compared. For "maxChars" with
    // "ab" and a limit of 3: MoveRight leaves the caret at the end, 'x' gives "abx" and one
    // "changed", and 'y' is refused with no log line.
    run.Take();
    for (const auto& e : c.events) run.player.Input(e);
    run.player.RunFrame();
    // The case's description labels a failing comparison.
    EXPECT_EQ(run.Take(), c.expected) << c.what;
  }
}

TEST(FieldEditing, SelectionIndicesFollowTheFocusedSelectableField) {
  Asm a = FocusedField("hello", [](Asm&) {});
  // Traces begin, end and caret index, three lines per call.
  auto indices = [](Asm& b) {
    for (const char* m : {"getBeginIndex", "getEndIndex", "getCaretIndex"}) TraceSelection(b, m, 0, [](Asm&) {});
  };
  indices(a);  // all selected: 0 5 5
  // The arguments are pushed as 4 then 1, so this is setSelection(1, 4); its undefined result is
  // traced too.
  TraceSelection(a, "setSelection", 2, [](Asm& b) { b.Num(4).Num(1); });
  indices(a);  // 1 4 4: the caret at the second index
  // t.replaceSel("|") swaps the selected "ell" (indices 1 to 4) for "|", giving "h|o".
  a.Str("|").Num(1).Str("t").Op(act::GetVariable).Str("replaceSel").Op(act::CallMethod).Op(act::Pop);
  Get(a, "t", "text").Op(act::Trace);
  Set(a, "t", "selectable", "");
  indices(a);  // a field that is not selectable shows none: -1 -1 -1
  ScriptedMovie run({{DoAction(a)}}, 8);
  EXPECT_EQ(run.Take(), "0\n5\n5\nundefined\n1\n4\n4\nh|o\n-1\n-1\n-1\n");
}

TEST(FieldEditing, PressPutsTheCaretUnderThePointerOrTakesTheFocusAway) {
  Asm a = FocusedField("ab", [](Asm& b) { Set(b, "t", "type", "input"); });
  Asm show;
  Get(show, "t", "text").Op(act::Trace);
  ScriptedMovie run({{DoAction(a)}, {DoAction(show)}}, 8);
  run.Take();
  // Each press sends move, down and up at one point, then types '|' so the log shows where the
  // caret went.
  auto pressAndType = [&](double x, double y) {
    engine::InputEvent e;
    // The comma operator sets both coordinates in one statement.
    e.x = x, e.y = y;
    for (Kind k : {Kind::MouseMove, Kind::MouseDown, Kind::MouseUp}) {
      e.kind = k;
      run.player.Input(e);
    }
    run.player.Input(Typed('|'));
  };
  pressAndType(1, 10);   // left of the first character
  pressAndType(88, 38);  // right of the text, below it: the end of the last line
  pressAndType(50, 80);  // outside the field: it loses the focus and takes nothing
  run.player.RunFrame();
  // The first '|' lands at index 0 ("|ab"), the second at the end ("|ab|"). The third press leaves
  // the field unfocused, so its '|' changes nothing and logs nothing.
  EXPECT_EQ(run.Take(), "changed\nchanged\n|ab|\n");
}

TEST(FieldEditing, TheWheelScrollsTheFieldUnderThePointerWhenItAllowsIt) {
  // Four lines in a 40 px field: maxscroll is above 1, so a notch down scrolls a line.
  Asm a = FocusedField("1\r2\r3\r4\r5\r6", [](Asm& b) { SetTrue(b, "t", "multiline"); });
  Asm show;
  Get(show, "t", "scroll").Op(act::Trace);
  // The first run of this frame traces scroll and then turns the wheel off, so only the events
  // before it can scroll.
  show.Str("t").Op(act::GetVariable).Str("mouseWheelEnabled").Rec(act::Push, {5, 0}).Op(act::SetMember);
  ScriptedMovie run({{DoAction(a)}, {DoAction(show)}, {DoAction(show)}, {DoAction(show)}}, 8);
  run.Take();
  // The pointer move comes first because the wheel acts on the field under the pointer.
  auto wheel = [&](double x, double y, double lines) {
    engine::InputEvent e;
    e.kind = Kind::MouseMove;
    e.x = x, e.y = y;
    run.player.Input(e);
    e.kind = Kind::MouseWheel;
    e.wheelLines = lines;
    run.player.Input(e);
  };
  // Negative lines scroll down, so -2 takes scroll from 1 to 3, which the second frame traces.
  wheel(10, 10, -2);  // two notches down
  wheel(10, 90, 1);   // outside the field: nothing
  run.player.RunFrame();
  wheel(10, 10, 1);  // mouseWheelEnabled is false now: nothing
  run.player.RunFrame();
  // Both traces read 3: the wheel outside the field and the wheel after mouseWheelEnabled was set
  // to false left it unchanged.
  EXPECT_EQ(run.Take(), "3\n3\n");
}

TEST(Restrict, PatternsAllowWhatTheyName) {
  struct Case {
    const char32_t* pattern;
    const char32_t* allowed;
    const char32_t* refused;
  };
  // An empty pattern refuses every character listed. "^" negates what follows it ("a-z^m-n" allows
  // a to z except m and n). Backslash escapes "-", "^" and "\". A trailing "-" is taken literally.
  const Case cases[] = {
      {U"", U"", U"a1 "},       {U"abc", U"abc", U"dA"},      {U"A-Z 0-9", U"AQZ 05", U"a-"},
      {U"^0-9", U"a -", U"05"}, {U"a-z^m-n", U"alz", U"mnA"}, {U"\\-\\^\\\\", U"-^\\", U"a"},
      {U"a-", U"a-", U"b"},
  };
  for (const Case& c : cases) {
    for (const char32_t* p = c.allowed; *p; ++p)
      EXPECT_TRUE(engine::text::RestrictAllows(c.pattern, *p)) << static_cast<int>(*p);
    for (const char32_t* p = c.refused; *p; ++p)
      EXPECT_FALSE(engine::text::RestrictAllows(c.pattern, *p)) << static_cast<int>(*p);
  }
}

// The device's keys reach the movie control's window as key and character
// messages: characters type, and the editing keys edit the focused field.
TEST(FieldEditing, TheDevicesKeysTypeIntoTheFocusedField) {
  Asm a = FocusedField("", [](Asm& b) { Set(b, "t", "type", "input"); });
  // t.onChanged = function () { trace(t.text); }
  Asm body;
  Get(body, "t", "text").Op(act::Trace);
  // Assigned after FocusedField's own onChanged, this handler replaces it, so the log holds the
  // text after each change and no "changed" lines.
  const Asm handler = scripted::SetHandler("t", "onChanged", body);
  a.b.insert(a.b.end(), handler.b.begin(), handler.b.end());
  TempDir dir("tavlo-typing");
  WriteFileBytes(dir.Path() + "/typing.swf", scripted::ScriptMovieBytes(a));

  SimDevice sim(dir.Path());
  std::string log;
  // The control's trace output goes into log, one line per trace.
  sim.device.RegisterControl(kFlashClassId, engine::MovieControlFactory({}, [&log](std::string_view line) {
                               log += std::string(line) + "\n";
                             }));
  const HWND hwnd = sim.device.CreateControl(kFlashClassId, u"", 0, {0, 0, 100, 100}, 0, 1);
  ASSERT_NE(hwnd, 0u);
  sim.device.EnableWindow(hwnd, true);  // a container enables the control it hosts
  DispatchControl* control = sim.device.ControlOf(hwnd);
  const Variant movie = FromUtf8("file://" + dir.Path() + "/typing.swf");
  control->Invoke(dispid::Movie, InvokeKind::Put, std::span(&movie, 1));
  // A ready state of 4 means the movie loaded; otherwise the control's load error is printed.
  ASSERT_EQ(VariantToInt(control->Invoke(dispid::ReadyState, InvokeKind::Get, {})), 4)
      << ToUtf8(VariantToText(control->Invoke(dispid::EngineLoadError, InvokeKind::Get, {})));
  // A zero character stands for a key with no character message, such as an arrow, End or a bare
  // key press.
  auto press = [&](UINT vk, char32_t typed) {
    sim.device.SendMessage(hwnd, WM_KEYDOWN, vk);
    if (typed) sim.device.SendMessage(hwnd, WM_CHAR, typed);
    sim.device.SendMessage(hwnd, WM_KEYUP, vk);
  };
  press('H', U'h');
  press('I', U'i');
  press(VK_LEFT, 0);
  // With the caret between h and i after VK_LEFT, '!' is inserted there, giving "h!i"; the
  // backspace then removes it, giving "hi" again.
  press('1', U'!');
  press(VK_BACK, U'\b');
  press(VK_END, 0);
  press(VK_RETURN, U'\r');  // a single-line field takes no line end
  // End and Return change nothing, so they add no lines.
  EXPECT_EQ(log, "h\nhi\nh!i\nhi\n");
}

}  // namespace
