#include "engine/script/text_field_class.h"

#include <cctype>
#include <cmath>
#include <vector>

#include "engine/avm1/globals/accessor.h"
#include "engine/avm1/globals/globals.h"
#include "engine/display/edit_text.h"
#include "engine/display/movie_clip.h"
#include "engine/script/clip_ref.h"
#include "engine/script/script_runner.h"
#include "engine/script/style_sheet_class.h"
#include "engine/script/text_format_bridge.h"
#include "engine/script/text_variables.h"
#include "engine/text/html.h"

namespace engine::script {
namespace {

using avm1::Args;
using avm1::Value;
using avm1::Vm;

ClipRef* Ref(Value self) { return dynamic_cast<ClipRef*>(self.AsObject()); }

EditText* Field(Value self) {
  ClipRef* ref = Ref(self);
  DisplayObject* d = ref ? ref->AnyDisplay() : nullptr;
  return d && d->GetType() == DisplayObject::Type::EditText ? static_cast<EditText*>(d) : nullptr;
}

std::u32string Decode(Vm& vm, Value v) { return text::DecodeMovieString(vm.ToString(v), 6); }
Value Encode(Vm& vm, std::u32string_view s) { return vm.Text(text::EncodeUtf8(s)); }

double ColorNumber(swf::Rgba c) { return c.Rgb(); }
swf::Rgba ColorOf(Vm& vm, Value v) { return swf::Rgba::FromRgb(avm1::ToUint32(vm.ToNumber(v))); }

// An integer argument as the reference reads indices: NaN and fractions truncate.
int IntArg(Vm& vm, Value v) { return avm1::ToInt32(vm.ToNumber(v)); }

// One getter/setter pair: reads and writes of objects that are not text fields do nothing.
struct Prop {
  const char* name;
  Value (*get)(Vm&, EditText&);
  void (*set)(Vm&, EditText&, Value);
};

#define FIELD_GET(body)              \
  [](Vm& vm, EditText& f) -> Value { \
    (void)vm;                        \
    body                             \
  }
#define FIELD_SET(body)              \
  [](Vm& vm, EditText& f, Value v) { \
    (void)vm;                        \
    body                             \
  }

const char* AutoSizeName(text::AutoSize a) {
  switch (a) {
    case text::AutoSize::Left:
      return "left";
    case text::AutoSize::Center:
      return "center";
    case text::AutoSize::Right:
      return "right";
    default:
      return "none";
  }
}

void SetAutoSize(Vm& vm, EditText& f, Value v) {
  text::AutoSize a = text::AutoSize::None;
  if (v.IsBool()) {
    a = v.b ? text::AutoSize::Left : text::AutoSize::None;
  } else {
    std::string s = vm.ToString(v);
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (s == "left") a = text::AutoSize::Left;
    if (s == "center") a = text::AutoSize::Center;
    if (s == "right") a = text::AutoSize::Right;
  }
  f.Model().SetAutoSize(a);
}

// The properties in the order for..in lists them (the reverse of definition order).
const Prop kProps[] = {
    {"styleSheet", nullptr, nullptr},
    {"mouseWheelEnabled", FIELD_GET(return Value(f.Model().MouseWheelEnabled());),
     FIELD_SET(f.Model().SetMouseWheelEnabled(vm.ToBool(v));)},
    {"condenseWhite", FIELD_GET(return Value(f.Model().CondenseWhite());),
     FIELD_SET(f.Model().SetCondenseWhite(vm.ToBool(v));)},
    {"restrict", FIELD_GET(const auto& r = f.Model().Restrict(); return r ? Encode(vm, *r) : Value::Null();),
     FIELD_SET(if (v.IsNullish()) f.Model().SetRestrict(std::nullopt); else f.Model().SetRestrict(Decode(vm, v));)},
    {"textHeight", FIELD_GET(return Value(std::trunc(f.Model().TextHeightPx()));), nullptr},
    {"textWidth", FIELD_GET(return Value(std::trunc(f.Model().TextWidthPx()));), nullptr},
    {"bottomScroll", FIELD_GET(return Value(f.Model().BottomScroll());), nullptr},
    {"length", FIELD_GET(return Value(static_cast<double>(f.Model().Formatted().size()));), nullptr},
    {"selectable", FIELD_GET(return Value(f.Model().Selectable());), FIELD_SET(f.Model().SetSelectable(vm.ToBool(v));)},
    {"multiline", FIELD_GET(return Value(f.Model().Multiline());), FIELD_SET(f.Model().SetMultiline(vm.ToBool(v));)},
    {"password", FIELD_GET(return Value(f.Model().Password());), FIELD_SET(f.Model().SetPassword(vm.ToBool(v));)},
    {"wordWrap", FIELD_GET(return Value(f.Model().WordWrap());), FIELD_SET(f.Model().SetWordWrap(vm.ToBool(v));)},
    {"background", FIELD_GET(return Value(f.Model().Look().background);),
     FIELD_SET(f.Model().Look().background = vm.ToBool(v);)},
    {"border", FIELD_GET(return Value(f.Model().Look().border);), FIELD_SET(f.Model().Look().border = vm.ToBool(v);)},
    {"html", FIELD_GET(return Value(f.Model().Html());), FIELD_SET(f.Model().SetHtml(vm.ToBool(v));)},
    {"embedFonts", FIELD_GET(return Value(f.Model().EmbedFonts());), FIELD_SET(f.Model().SetEmbedFonts(vm.ToBool(v));)},
    {"maxChars",
     FIELD_GET(const int n = f.Model().MaxChars(); return n ? Value(static_cast<double>(n)) : Value::Null();),
     FIELD_SET(f.Model().SetMaxChars(v.IsNullish() ? 0 : avm1::ToInt32(vm.ToNumber(v)));)},
    {"maxhscroll", FIELD_GET(return Value(static_cast<double>(f.Model().MaxHScroll()));), nullptr},
    {"hscroll", FIELD_GET(return Value(static_cast<double>(f.Model().HScroll()));),
     FIELD_SET(f.Model().SetHScroll(IntArg(vm, v));)},
    {"variable", FIELD_GET(return f.VariableName().empty() ? Value::Null() : vm.Text(f.VariableName());),
     FIELD_SET(f.SetVariableName(v.IsNullish() ? std::string() : vm.ToString(v)); f.ShownVariableValue().clear();
               if (ScriptRunner* r = ScriptRunner::Of(vm); r && r->GetStage().Root())
                   UpdateBoundFields(*r, *r->GetStage().Root());)},
    {"htmlText", FIELD_GET(return Encode(vm, f.Model().HtmlText());),
     FIELD_SET(if (ScriptRunner* r = ScriptRunner::Of(vm)) SetFieldText(*r, f, Decode(vm, v), f.Model().Html());)},
    {"type", FIELD_GET(return Value(vm.Intern(f.Model().Editable() ? "input" : "dynamic"));),
     FIELD_SET(const std::string s = vm.ToString(v); if (s == "input") f.Model().SetEditable(true);
               else if (s == "dynamic") f.Model().SetEditable(false);)},
    {"text", FIELD_GET(return Encode(vm, f.Model().Text());),
     FIELD_SET(if (ScriptRunner* r = ScriptRunner::Of(vm)) SetFieldText(*r, f, Decode(vm, v), false);)},
    {"autoSize", FIELD_GET(return Value(vm.Intern(AutoSizeName(f.Model().GetAutoSize())));), SetAutoSize},
    {"tabIndex", nullptr, nullptr},
    {"textColor", FIELD_GET(return Value(ColorNumber(f.Model().NewTextFormat().color));),
     FIELD_SET(f.Model().SetTextColor(ColorOf(vm, v));)},
    {"backgroundColor", FIELD_GET(return Value(ColorNumber(f.Model().Look().backgroundColor));),
     FIELD_SET(f.Model().Look().backgroundColor = ColorOf(vm, v);)},
    {"borderColor", FIELD_GET(return Value(ColorNumber(f.Model().Look().borderColor));),
     FIELD_SET(f.Model().Look().borderColor = ColorOf(vm, v);)},
    {"maxscroll", FIELD_GET(return Value(static_cast<double>(f.Model().MaxScroll()));), nullptr},
    {"scroll", FIELD_GET(return Value(static_cast<double>(f.Model().Scroll()));),
     FIELD_SET(f.Model().SetScroll(IntArg(vm, v));)},
};

// Properties of SWF 8 movies' text fields; older movies see plain (undefined) slots.
const Prop kProps8[] = {
    {"filters", nullptr, nullptr},
    {"sharpness", FIELD_GET(return Value(f.Model().Sharpness());), FIELD_SET(f.Model().SetSharpness(vm.ToNumber(v));)},
    {"thickness", FIELD_GET(return Value(f.Model().Thickness());), FIELD_SET(f.Model().SetThickness(vm.ToNumber(v));)},
    {"antiAliasType", FIELD_GET(return Value(vm.Intern(f.Model().AdvancedAntiAlias() ? "advanced" : "normal"));),
     FIELD_SET(const std::string s = vm.ToString(v); if (s == "advanced") f.Model().SetAdvancedAntiAlias(true);
               else if (s == "normal") f.Model().SetAdvancedAntiAlias(false);)},
    {"gridFitType", FIELD_GET(return Value(vm.Intern(f.Model().GridFitType()));),
     FIELD_SET(const std::string s = vm.ToString(v);
               if (s == "none" || s == "pixel" || s == "subpixel") f.Model().SetGridFitType(s);)},
};

template <const Prop* Table, std::size_t I>
Value Get(Vm& vm, Value self, Args) {
  EditText* f = Field(self);
  return f && Table[I].get ? Table[I].get(vm, *f) : Value();
}

template <const Prop* Table, std::size_t I>
Value Set(Vm& vm, Value self, Args args) {
  EditText* f = Field(self);
  if (f && Table[I].set) Table[I].set(vm, *f, args[0]);
  return Value();
}

// A property kept on the script object as an ordinary value behind an accessor
// (tabIndex, styleSheet, filters): undefined until set.
template <const char* Hidden>
Value GetStored(Vm& vm, Value self, Args) {
  if (!Field(self)) return Value();
  avm1::Object* o = self.AsObject();
  avm1::Property* p = o->FindOwn(vm.Intern(Hidden), true);
  return p ? p->value : Value();
}

template <const char* Hidden>
Value SetStored(Vm& vm, Value self, Args args) {
  if (!Field(self)) return Value();
  self.AsObject()->Define(vm.Intern(Hidden), args[0], avm1::flag::DontEnum);
  return Value();
}

constexpr char kTabIndex[] = "\x01tabIndex";
constexpr char kStyleSheet[] = "\x01styleSheet";
constexpr char kFilters[] = "\x01filters";

// The style sheet a field's script object holds (any object but a display object's); null without one.
avm1::Object* SheetOf(Vm& vm, avm1::Object& field) {
  const avm1::Property* p = field.FindOwn(vm.Intern(kStyleSheet), true);
  return p ? p->value.AsObject() : nullptr;
}

Value SetStyleSheet(Vm& vm, Value self, Args args) {
  EditText* f = Field(self);
  if (!f) return Value();
  avm1::Object* sheet = args[0].AsObject();
  if (dynamic_cast<avm1::ClipObject*>(sheet)) sheet = nullptr;
  self.AsObject()->Define(vm.Intern(kStyleSheet), sheet ? Value(sheet) : Value(), avm1::flag::DontEnum);
  f->Model().SetStyleSheet(sheet ? std::optional(StylesOf(sheet)) : std::nullopt);
  return Value();
}

template <std::size_t... I>
void DefineProps(Vm& vm, avm1::Object* proto, std::index_sequence<I...>) {
  constexpr std::size_t n = sizeof...(I);
  // Defined last to first so that enumeration lists them in table order.
  (
      [&] {
        constexpr std::size_t i = n - 1 - I;
        const std::string_view name = kProps[i].name;
        if (name == "tabIndex") {
          avm1::Accessor(vm, proto, name, GetStored<kTabIndex>, SetStored<kTabIndex>, 0);
        } else if (name == "styleSheet") {
          avm1::Accessor(vm, proto, name, GetStored<kStyleSheet>, SetStyleSheet, 0);
        } else {
          avm1::Accessor(vm, proto, name, Get<kProps, i>, Set<kProps, i>, 0);
        }
      }(),
      ...);
}

template <std::size_t... I>
void DefineProps8(Vm& vm, avm1::Object* proto, std::index_sequence<I...>) {
  constexpr std::size_t n = sizeof...(I);
  (
      [&] {
        constexpr std::size_t i = n - 1 - I;
        const std::string_view name = kProps8[i].name;
        if (vm.version() < 8) {
          proto->Define(vm.Intern(name), Value());
        } else if (name == "filters") {
          avm1::Accessor(vm, proto, name, GetStored<kFilters>, SetStored<kFilters>, 0);
        } else {
          avm1::Accessor(vm, proto, name, Get<kProps8, i>, Set<kProps8, i>, 0);
        }
      }(),
      ...);
}

// The formats of the characters in [begin, end).
std::vector<const text::TextFormat*> FormatsIn(const text::FormattedText& t, std::size_t begin, std::size_t end) {
  std::vector<const text::TextFormat*> out;
  for (const auto& run : t.Runs()) {
    if (run.start < end && run.start + run.length > begin) out.push_back(&run.format);
  }
  return out;
}

Value GetTextFormat(Vm& vm, Value self, Args args) {
  EditText* f = Field(self);
  if (!f) return Value();
  const text::FormattedText& t = f->Model().Formatted();
  std::size_t begin = 0, end = t.size();
  if (args.size() >= 1 && !args[0].IsUndefined()) {
    const int b = IntArg(vm, args[0]);
    if (b < 0) return FormatToScript(vm, {});
    begin = static_cast<std::size_t>(b);
    end = begin + 1;
    if (args.size() >= 2 && !args[1].IsUndefined()) {
      const int e = IntArg(vm, args[1]);
      end = e < 0 ? 0 : static_cast<std::size_t>(e);
    }
  }
  end = std::min(end, t.size());
  if (begin >= end) return FormatToScript(vm, {});
  const auto formats = FormatsIn(t, begin, end);
  return FormatToScript(vm, formats);
}

bool IsParagraphField(int field) {
  switch (field) {
    case avm1::kAlign:
    case avm1::kLeftMargin:
    case avm1::kRightMargin:
    case avm1::kIndent:
    case avm1::kLeading:
    case avm1::kBlockIndent:
    case avm1::kTabStops:
    case avm1::kBullet:
      return true;
    default:
      return false;
  }
}

Value SetTextFormat(Vm& vm, Value self, Args args) {
  EditText* f = Field(self);
  if (!f || args.size() == 0) return Value();
  avm1::TextFormatObject* tf = avm1::AsTextFormat(args[args.size() - 1]);
  if (!tf) return Value();
  text::EditTextModel& m = f->Model();
  const std::size_t size = m.Formatted().size();
  std::size_t begin = 0, end = size;
  if (args.size() >= 2) {
    const int b = IntArg(vm, args[0]);
    begin = b < 0 ? 0 : static_cast<std::size_t>(b);
    end = begin + 1;
    if (args.size() >= 3) {
      const int e = IntArg(vm, args[1]);
      end = e < 0 ? 0 : static_cast<std::size_t>(e);
    }
  }
  end = std::min(end, size);
  if (begin >= end) return Value();
  // Character settings change [begin, end); paragraph settings whole paragraphs.
  avm1::TextFormatObject chars(nullptr), paras(nullptr);
  for (int i = 0; i < avm1::kFieldCount; ++i) {
    (IsParagraphField(i) ? paras : chars).v_[i] = tf->v_[i];
  }
  const std::u32string& s = m.Formatted().Text();
  std::size_t pBegin = begin, pEnd = end;
  while (pBegin > 0 && s[pBegin - 1] != '\r') --pBegin;
  while (pEnd < s.size() && s[pEnd - 1] != '\r') ++pEnd;
  text::FormattedText& t = m.MutableFormatted();
  t.Restyle(begin, end, [&](text::TextFormat& to) { ApplyScriptFormat(vm, chars, to); });
  t.Restyle(pBegin, pEnd, [&](text::TextFormat& to) { ApplyScriptFormat(vm, paras, to); });
  return Value();
}

Value GetNewTextFormat(Vm& vm, Value self, Args) {
  EditText* f = Field(self);
  if (!f) return Value();
  const text::TextFormat* one = &f->Model().NewTextFormat();
  return FormatToScript(vm, std::span(&one, 1));
}

Value SetNewTextFormat(Vm& vm, Value self, Args args) {
  EditText* f = Field(self);
  avm1::TextFormatObject* tf = avm1::AsTextFormat(args[0]);
  if (!f || !tf) return Value();
  text::TextFormat next = f->Model().NewTextFormat();
  ApplyScriptFormat(vm, *tf, next);
  f->Model().SetNewTextFormat(next);
  return Value();
}

void Changed(Vm& vm, EditText& f) {
  if (ScriptRunner* r = ScriptRunner::Of(vm)) WriteFieldVariable(*r, f);
}

Value ReplaceSel(Vm& vm, Value self, Args args) {
  EditText* f = Field(self);
  if (!f || args.size() == 0) return Value();
  text::EditTextModel& m = f->Model();
  m.Replace(m.SelectionBegin(), m.SelectionEnd(), Decode(vm, args[0]));
  Changed(vm, *f);
  return Value();
}

Value ReplaceText(Vm& vm, Value self, Args args) {
  EditText* f = Field(self);
  if (!f || args.size() < 3) return Value();
  const int b = IntArg(vm, args[0]), e = IntArg(vm, args[1]);
  if (b < 0 || e < 0) return Value();
  text::EditTextModel& m = f->Model();
  m.Replace(static_cast<std::size_t>(b), static_cast<std::size_t>(e), Decode(vm, args[2]));
  Changed(vm, *f);
  return Value();
}

Value GetDepth(Vm&, Value self, Args) {
  EditText* f = Field(self);
  if (!f || !f->Parent()) return Value();
  return Value(f->Depth());
}

Value RemoveTextField(Vm&, Value self, Args) {
  EditText* f = Field(self);
  if (f && f->Parent() && Ref(self)->Display()) RemoveScriptClip(*f);
  return Value();
}

// MovieClip.createTextField(name, depth, x, y, width, height): a dynamic
// field in the default format; the numbers are truncated to whole pixels.
Value CreateTextField(Vm& vm, Value self, Args args) {
  ClipRef* ref = Ref(self);
  MovieClip* parent = ref ? ref->Clip() : nullptr;
  if (!parent || args.size() < 6) return Value();
  const double d = vm.ToNumber(args[1]);
  if (!std::isfinite(d) || d < kTimelineDepthOffset || d > kMaxScriptDepth) return Value();
  auto px = [&](std::size_t i) { return avm1::ClampToInt32(static_cast<double>(IntArg(vm, args[i])) * 20); };
  swf::EditText def;
  def.bounds = {0, px(4), 0, px(5)};
  def.readOnly = true;
  auto field = std::make_shared<EditText>(def, parent->GetContext(), parent->SharedLibrary());
  field->SetName(vm.ToString(args[0]));
  swf::Matrix m;
  m.tx = px(2);
  m.ty = px(3);
  field->SetMatrix(m);
  ScriptRunner& runner = ref->Runner();
  ClipRef* made = runner.ObjectFor(*field);
  parent->PlaceNew(static_cast<int>(d), field);
  // Movies of SWF 8 and later get the new field back.
  if (vm.version() >= 8 && made) return Value(static_cast<avm1::Object*>(made));
  return Value();
}

}  // namespace

void SetFieldText(ScriptRunner& runner, EditText& field, std::u32string_view text, bool html) {
  text::EditTextModel& m = field.Model();
  if (m.HasStyleSheet()) {
    // The text is read in the sheet's styles as they are now.
    if (avm1::Object* o = runner.ObjectFor(field)) {
      if (avm1::Object* sheet = SheetOf(runner.Machine(), *o)) m.SetStyleSheet(StylesOf(sheet));
    }
  }
  if (html) {
    m.SetHtmlText(text);
  } else {
    m.SetText(text);
  }
  WriteFieldVariable(runner, field);
}

void InitFieldObject(Vm& vm, avm1::Object& field) {
  avm1::MakeBroadcaster(vm, &field);
  const Value listeners = vm.Get(&field, vm.Intern("_listeners"));
  if (avm1::Object* list = listeners.AsObject(); list && list->cls_ == avm1::Cls::Array) {
    static_cast<avm1::ArrayObject*>(list)->elems_.push_back(Value(&field));
  }
}

void InstallTextField(Vm& vm, avm1::Object* clipProto) {
  avm1::Object* proto = vm.NewObject();
  avm1::NativeFunction* ctor = vm.NewNative([](Vm&, Value, Args) { return Value(); }, nullptr, proto);
  vm.global()->Define(vm.Intern("TextField"), Value(static_cast<avm1::Object*>(ctor)), avm1::flag::DontEnum);
  InstallStyleSheet(vm, ctor);
  DefineProps8(vm, proto, std::make_index_sequence<std::size(kProps8)>());
  DefineProps(vm, proto, std::make_index_sequence<std::size(kProps)>());
  vm.Method(proto, "replaceSel", ReplaceSel);
  vm.Method(proto, "getTextFormat", GetTextFormat);
  vm.Method(proto, "setTextFormat", SetTextFormat);
  vm.Method(proto, "removeTextField", RemoveTextField);
  vm.Method(proto, "getNewTextFormat", GetNewTextFormat);
  vm.Method(proto, "setNewTextFormat", SetNewTextFormat);
  vm.Method(proto, "getDepth", GetDepth);
  if (vm.version() >= 7) vm.Method(proto, "replaceText", ReplaceText);
  vm.Method(clipProto, "createTextField", CreateTextField);
}

}  // namespace engine::script
