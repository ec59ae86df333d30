#include "engine/script/text_variables.h"

#include "engine/display/edit_text.h"
#include "engine/display/movie_clip.h"
#include "engine/script/clip_ref.h"
#include "engine/script/script_runner.h"
#include "engine/text/formatted_text.h"

namespace engine::script {
namespace {

// The object holding a field's variable and the variable's name: the path is
// relative to the clip the field is in (a field a button shows: the button's
// clip), in dot ("a.b.v") or slash ("/a/b:v") form.
avm1::Object* VariableOwner(ScriptRunner& runner, EditText& field, std::string* name) {
  const std::string& path = field.VariableName();
  DisplayObject* clip = field.Parent();
  while (clip && !clip->AsMovieClip()) clip = clip->Parent();
  if (path.empty() || !clip) return nullptr;
  avm1::Vm& vm = runner.Machine();
  avm1::Object* base = runner.ObjectFor(*clip);
  std::string target;
  if (const auto colon = path.rfind(':'); colon != std::string::npos) {
    target = path.substr(0, colon);
    *name = path.substr(colon + 1);
  } else if (const auto dot = path.rfind('.'); dot != std::string::npos) {
    target = path.substr(0, dot);
    *name = path.substr(dot + 1);
  } else {
    *name = path;
  }
  if (name->empty()) return nullptr;
  std::size_t i = 0;
  if (!target.empty() && target[0] == '/') {
    base = runner.GetStage().Root() ? runner.ObjectFor(*runner.GetStage().Root()) : nullptr;
    i = 1;
  }
  while (base && i < target.size()) {
    std::size_t end = target.find_first_of("./", i);
    if (end == std::string::npos) end = target.size();
    std::string part = target.substr(i, end - i);
    i = end + 1;
    if (part.empty()) continue;
    if (part == "..") part = "_parent";
    base = vm.GetMember(avm1::Value(base), vm.Intern(part)).AsObject();
  }
  return base;
}

void Collect(Container& container, std::vector<std::shared_ptr<EditText>>& out) {
  for (const auto& [depth, child] : container.ChildList()) {
    if (child->GetType() == DisplayObject::Type::EditText) {
      auto* field = static_cast<EditText*>(child.get());
      if (!field->VariableName().empty()) out.push_back(std::static_pointer_cast<EditText>(child));
    } else if (Container* c = child->AsContainer()) {
      Collect(*c, out);
    }
  }
}

}  // namespace

void WriteFieldVariable(ScriptRunner& runner, EditText& field) {
  std::string name;
  avm1::Object* owner = VariableOwner(runner, field, &name);
  if (!owner) return;
  avm1::Vm& vm = runner.Machine();
  const text::EditTextModel& m = field.Model();
  std::string value = text::EncodeUtf8(m.Html() ? m.HtmlText() : m.Text());
  field.ShownVariableValue() = value;
  vm.Set(owner, vm.Intern(name), vm.Text(std::move(value)));
}

void UpdateBoundField(ScriptRunner& runner, EditText& field) {
  std::string name;
  avm1::Object* owner = VariableOwner(runner, field, &name);
  if (!owner) return;
  avm1::Vm& vm = runner.Machine();
  const avm1::Value v = vm.Get(owner, vm.Intern(name));
  if (v.IsUndefined()) {
    WriteFieldVariable(runner, field);
    return;
  }
  std::string value = vm.ToString(v);
  if (value == field.ShownVariableValue()) return;
  const std::u32string shown = text::DecodeMovieString(value, 6);
  text::EditTextModel& m = field.Model();
  if (m.Html()) {
    m.SetHtmlText(shown);
  } else {
    m.SetText(shown);
  }
  field.ShownVariableValue() = std::move(value);
}

void UpdateBoundFields(ScriptRunner& runner, MovieClip& root) {
  std::vector<std::shared_ptr<EditText>> fields;
  Collect(root, fields);
  if (fields.empty()) return;
  for (const auto& field : fields) UpdateBoundField(runner, *field);
}

void BindPlacedFields(ScriptRunner& runner) {
  auto placed = std::move(runner.GetContext().fieldsToBind);
  runner.GetContext().fieldsToBind.clear();
  for (const auto& weak : placed) {
    const auto object = weak.lock();
    if (object && object->Parent()) UpdateBoundField(runner, static_cast<EditText&>(*object));
  }
}

}  // namespace engine::script
