#include "engine/script/text_snapshot_class.h"

#include <optional>

#include "engine/avm1/function.h"
#include "engine/avm1/native_twin.h"
#include "engine/avm1/vm.h"
#include "engine/display/movie_clip.h"
#include "engine/display/movie_fonts.h"
#include "engine/script/clip_ref.h"
#include "engine/text/embedded_font.h"
#include "engine/text/text_snapshot.h"
#include "swf/records/text_reader.h"

namespace engine::script {
namespace {

using avm1::Args;
using avm1::Value;
using avm1::Vm;

// A TextSnapshot: the text of the clip it was made for, or none (made
// without a clip), when every method answers undefined.
class SnapshotObject final : public avm1::Object {
 public:
  explicit SnapshotObject(avm1::Object* proto) : Object(proto) {}
  std::optional<text::TextSnapshot> snapshot;
};

text::TextSnapshot* Of(Value self) {
  auto* o = avm1::NativeOf<SnapshotObject>(self);
  return o && o->snapshot ? &*o->snapshot : nullptr;
}

std::u32string Decode(Vm& vm, Value v) { return text::DecodeMovieString(vm.ToString(v), 6); }

// The characters of the clip's static text children, by depth.
std::u32string StaticTextOf(MovieClip& clip) {
  std::u32string out;
  MovieFonts* fonts = clip.GetContext().fonts;
  const auto& library = clip.SharedLibrary();
  if (!fonts || !library) return out;
  for (const auto& [depth, child] : clip.ChildList()) {
    const Character* c = child->GetCharacter();
    if (child->GetType() != DisplayObject::Type::Text || !c) continue;
    const auto def = swf::ReadDefineText(c->code, c->contents);
    if (!def) continue;
    out += text::StaticTextCharacters(*def, [&](std::uint16_t id) -> const std::vector<std::uint16_t>* {
      const auto font = fonts->Embedded(library, id);
      return font ? &font->Record().codes : nullptr;
    });
  }
  return out;
}

avm1::Object* Alloc(Vm& vm, avm1::Object* proto) { return vm.heap().New<SnapshotObject>(proto); }

Value Construct(Vm&, Value self, Args args) {
  auto* o = avm1::NativeOf<SnapshotObject>(self);
  auto* ref = args.size() > 0 ? dynamic_cast<ClipRef*>(args[0].AsObject()) : nullptr;
  if (o && ref && ref->Clip()) o->snapshot.emplace(StaticTextOf(*ref->Clip()));
  return Value();
}

Value GetCount(Vm&, Value self, Args) {
  text::TextSnapshot* s = Of(self);
  return s ? Value(static_cast<double>(s->Count())) : Value();
}

// findText(start, text, caseSensitive): all three are needed.
Value FindText(Vm& vm, Value self, Args args) {
  text::TextSnapshot* s = Of(self);
  if (!s || args.size() != 3) return Value();
  return Value(s->Find(vm.ToNumber(args[0]), Decode(vm, args[1]), vm.ToBool(args[2])));
}

// getText(start, end): the whole text without arguments.
Value GetText(Vm& vm, Value self, Args args) {
  text::TextSnapshot* s = Of(self);
  if (!s) return Value();
  const double count = static_cast<double>(s->Count());
  const double start = args.size() > 0 ? vm.ToNumber(args[0]) : 0;
  const double end = args.size() > 1 ? vm.ToNumber(args[1]) : count;
  return vm.Text(text::EncodeUtf8(s->Slice(start, end)));
}

Value SetSelected(Vm& vm, Value self, Args args) {
  text::TextSnapshot* s = Of(self);
  if (s && args.size() >= 3) s->Select(vm.ToNumber(args[0]), vm.ToNumber(args[1]), vm.ToBool(args[2]));
  return Value();
}

Value GetSelected(Vm& vm, Value self, Args args) {
  text::TextSnapshot* s = Of(self);
  if (!s || args.size() < 2) return Value();
  return Value(s->AnySelected(vm.ToNumber(args[0]), vm.ToNumber(args[1])));
}

Value GetSelectedText(Vm& vm, Value self, Args) {
  text::TextSnapshot* s = Of(self);
  return s ? vm.Text(text::EncodeUtf8(s->SelectedText())) : Value();
}

// The ones that need glyph positions and colours answer undefined.
Value Unsupported(Vm&, Value, Args) { return Value(); }

Value GetTextSnapshot(Vm& vm, Value self, Args) {
  const Value ctor = vm.Get(vm.global(), vm.Intern("TextSnapshot"));
  return vm.Construct(ctor, Args{&self, 1});
}

}  // namespace

void InstallTextSnapshot(Vm& vm, avm1::Object* clipProto) {
  avm1::Object* proto = vm.NewObject();
  avm1::NativeFunction* ctor = vm.NewNative(Construct, Construct, proto);
  ctor->alloc_ = Alloc;
  vm.global()->Define(vm.Intern("TextSnapshot"), Value(static_cast<avm1::Object*>(ctor)), avm1::flag::DontEnum);
  // Plain (enumerable) methods, listed newest first.
  const std::pair<const char*, avm1::NativeFn> methods[] = {
      {"getCount", GetCount}, {"setSelected", SetSelected},         {"getSelected", GetSelected},
      {"getText", GetText},   {"getSelectedText", GetSelectedText}, {"hitTestTextNearPos", Unsupported},
      {"findText", FindText}, {"setSelectColor", Unsupported},      {"getTextRunInfo", Unsupported},
  };
  for (const auto& [name, fn] : methods) vm.Method(proto, name, fn, 0);
  vm.Method(clipProto, "getTextSnapshot", GetTextSnapshot);
}

}  // namespace engine::script
