#include "engine/script/field_editing.h"

#include <algorithm>

#include "engine/display/edit_text.h"
#include "engine/script/clip_ref.h"
#include "engine/script/script_runner.h"
#include "engine/script/text_variables.h"
#include "engine/text/restrict.h"

namespace engine::script {
namespace {

bool IsWordChar(char32_t c) { return c != ' ' && c != '\t' && c != '\r' && c != '\n'; }

// Where a caret move lands from `at`: one character, one word, the line's
// (here: the paragraph's) edge, or the whole text's.
std::size_t MoveFrom(const std::u32string& s, std::size_t at, bool left, std::string_view unit) {
  if (unit == "Document") return left ? 0 : s.size();
  if (unit == "Line") {
    if (left) {
      while (at > 0 && s[at - 1] != '\r') --at;
    } else {
      while (at < s.size() && s[at] != '\r') ++at;
    }
    return at;
  }
  if (unit == "Word") {
    if (left) {
      while (at > 0 && !IsWordChar(s[at - 1])) --at;
      while (at > 0 && IsWordChar(s[at - 1])) --at;
    } else {
      while (at < s.size() && IsWordChar(s[at])) ++at;
      while (at < s.size() && !IsWordChar(s[at])) ++at;
    }
    return at;
  }
  return left ? (at > 0 ? at - 1 : 0) : std::min(at + 1, s.size());
}

class Editor {
 public:
  Editor(ScriptRunner& runner, EditText& field) : runner_(runner), field_(field), m_(field.Model()) {}

  void Type(char32_t c) {
    if (c < 0x20 || c == 0x7F) return;  // control characters come as commands
    Insert(std::u32string(1, c));
  }

  void Command(std::string_view code) {
    const std::u32string& s = m_.Formatted().Text();
    for (const bool select : {false, true}) {
      const std::string_view verb = select ? "Select" : "Move";
      if (!code.starts_with(verb)) continue;
      std::string_view rest = code.substr(verb.size());
      const bool left = rest.starts_with("Left");
      if (!left && !rest.starts_with("Right")) continue;
      rest.remove_prefix(left ? 4 : 5);
      std::size_t at = m_.Caret();
      if (!select && rest.empty() && m_.SelectionBegin() != m_.SelectionEnd()) {
        at = left ? m_.SelectionBegin() : m_.SelectionEnd();  // a selection collapses to its edge
      } else {
        at = MoveFrom(s, at, left, rest);
      }
      m_.SetSelection(select ? m_.Anchor() : at, at);
      return;
    }
    if (code == "SelectAll") {
      m_.SelectAll();
    } else if (code == "Copy" || code == "Cut") {
      if (m_.Password() || m_.SelectionBegin() == m_.SelectionEnd()) return;
      runner_.GetContext().clipboard =
          text::EncodeUtf8(std::u32string_view(s).substr(m_.SelectionBegin(), m_.SelectionEnd() - m_.SelectionBegin()));
      if (code == "Cut") Delete(m_.SelectionBegin(), m_.SelectionEnd());
    } else if (code == "Paste") {
      Insert(text::DecodeMovieString(runner_.GetContext().clipboard, 6));
    } else if (code == "Enter") {
      if (m_.Multiline()) Insert(U"\r");
    } else if (code == "Backspace" || code == "Delete") {
      std::size_t begin = m_.SelectionBegin(), end = m_.SelectionEnd();
      if (begin == end) {
        if (code == "Backspace" && begin > 0) --begin;
        if (code == "Delete" && end < s.size()) ++end;
      }
      Delete(begin, end);
    }
  }

 private:
  // Replaces the selection with what of `text` the field takes: single-line
  // fields stop at a line end, and `restrict` and maxChars filter the rest.
  void Insert(std::u32string_view text) {
    if (!m_.Editable()) return;
    std::u32string take;
    for (char32_t c : text) {
      if ((c == '\r' || c == '\n') && !m_.Multiline()) break;
      if (c == '\n') c = '\r';
      if (m_.Restrict() && !text::RestrictAllows(*m_.Restrict(), c)) continue;
      take.push_back(c);
    }
    const std::size_t begin = m_.SelectionBegin(), end = m_.SelectionEnd();
    if (m_.MaxChars() > 0) {
      const std::size_t kept = m_.Formatted().size() - (end - begin);
      const std::size_t room = static_cast<std::size_t>(m_.MaxChars()) > kept ? m_.MaxChars() - kept : 0;
      if (take.size() > room) take.resize(room);
    }
    if (take.empty()) return;
    m_.Replace(begin, end, take);
    Changed();
  }

  void Delete(std::size_t begin, std::size_t end) {
    if (!m_.Editable() || begin >= end) return;
    m_.Replace(begin, end, U"");
    Changed();
  }

  void Changed() {
    WriteFieldVariable(runner_, field_);
    if (ClipRef* ref = runner_.ObjectFor(field_)) {
      avm1::Vm& vm = runner_.Machine();
      vm.CallMethodFromHost(ref, "broadcastMessage",
                            {vm.Text("onChanged"), avm1::Value(static_cast<avm1::Object*>(ref))});
    }
  }

  ScriptRunner& runner_;
  EditText& field_;
  text::EditTextModel& m_;
};

}  // namespace

void EditFocusedField(ScriptRunner& runner, const InputEvent& event) {
  DisplayObject* focused = runner.GetFocus().Current();
  if (!focused || focused->GetType() != DisplayObject::Type::EditText) return;
  auto& field = static_cast<EditText&>(*focused);
  if (!field.Model().Selectable() && !field.Model().Editable()) return;
  const auto keep = field.shared_from_this();
  Editor editor(runner, field);
  if (event.kind == InputEvent::Kind::TextInput) {
    editor.Type(event.character);
  } else if (event.kind == InputEvent::Kind::TextControl) {
    editor.Command(event.control);
  }
}

void PlaceCaret(EditText& field, double x, double y) {
  const auto inverse = field.WorldMatrix().Inverse();
  if (!inverse) return;
  const swf::Point local = inverse->Apply({x * 20, y * 20});
  const std::size_t at = field.Model().IndexAt(local.x, local.y);
  field.Model().SetSelection(at, at);
}

}  // namespace engine::script
