#include "engine/script/style_sheet_class.h"

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "engine/avm1/globals/text_format.h"
#include "engine/script/text_format_bridge.h"
#include "engine/text/css.h"

namespace engine::script {
namespace {

using avm1::Args;
using avm1::Object;
using avm1::Value;
using avm1::Vm;

// The sheet's styles in the order they were first set (the objects are copies
// of what scripts gave), and each converted for the text engine.
struct SheetData final : avm1::NativeData {
  std::vector<std::pair<std::string, Object*>> styles;
  text::StyleSheet compiled;
  void Trace(avm1::Tracer& t) override {
    for (auto& [name, style] : styles) t.Mark(style);
  }
};

SheetData* Data(Value self) {
  Object* o = self.AsObject();
  return o ? o->NativeAs<SheetData>() : nullptr;
}

bool IsWhite(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// parseInt of the value's text in base 10: white space, a sign, digits; NaN without digits.
double ParseInt(Vm& vm, Value v) {
  const std::string s = vm.ToString(v);
  std::size_t i = 0;
  while (i < s.size() && IsWhite(s[i])) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
  double n = 0;
  bool any = false;
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
    n = n * 10 + (s[i] - '0');
    any = true;
  }
  if (!any) return NAN;
  return negative ? -n : n;
}

double OrZero(double d) { return std::isnan(d) ? 0 : d; }

// The font list without the white space that starts each name, empty names dropped.
std::string FontList(const std::string& s) {
  std::string out;
  std::size_t start = 0;
  while (start <= s.size()) {
    std::size_t comma = s.find(',', start);
    if (comma == std::string::npos) comma = s.size();
    std::size_t b = start;
    while (b < comma && IsWhite(s[b])) ++b;
    if (b < comma) {
      if (!out.empty()) out.push_back(',');
      out.append(s, b, comma - b);
    }
    start = comma + 1;
  }
  return out;
}

// A "#RRGGBB" colour; nullopt for anything else.
std::optional<double> HexColor(Vm& vm, Value v) {
  if (!v.IsString()) return std::nullopt;
  const std::string s = vm.ToString(v);
  if (s.size() != 7 || s[0] != '#') return std::nullopt;
  double n = 0;
  for (std::size_t i = 1; i < s.size(); ++i) {
    const char c = s[i];
    const int d = c >= '0' && c <= '9'   ? c - '0'
                  : c >= 'a' && c <= 'f' ? c - 'a' + 10
                  : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                         : -1;
    if (d < 0) return i == 1 ? std::nullopt : std::optional<double>(n);
    n = n * 16 + d;
  }
  return n;
}

// The TextFormat a style object stands for: what each CSS property gives
// (properties that convert to false are left out).
Value Transform(Vm& vm, Value style) {
  if (style.IsNullish()) return Value::Null();
  Object* in = vm.ToObject(style);
  const Value ctor = vm.Get(vm.global(), vm.Intern("TextFormat"));
  Object* out = vm.Construct(ctor, Args{}).AsObject();
  if (!out) return Value::Null();
  auto get = [&](const char* name) { return in ? vm.Get(in, vm.Intern(name)) : Value(); };
  auto set = [&](const char* name, Value v) { vm.Set(out, vm.Intern(name), v); };
  auto text = [&](Value v) { return v.IsString() ? v.str->s() : std::string(); };

  if (Value v = get("fontFamily"); vm.ToBool(v)) set("font", vm.Text(FontList(vm.ToString(v))));
  if (Value v = get("fontSize"); vm.ToBool(v)) {
    const double n = ParseInt(vm, v);
    if (n > 0) set("size", Value(n));
  }
  if (Value v = get("fontStyle"); text(v) == "normal" || text(v) == "italic") set("italic", Value(text(v) == "italic"));
  if (Value v = get("fontWeight"); text(v) == "normal" || text(v) == "bold") set("bold", Value(text(v) == "bold"));
  if (Value v = get("textDecoration"); text(v) == "none" || text(v) == "underline") {
    set("underline", Value(text(v) == "underline"));
  }
  {
    const Value v = get("kerning");
    const double n = ParseInt(vm, v);
    set("kerning", Value(text(v) == "true" || (!std::isnan(n) && n != 0)));
  }
  if (Value v = get("letterSpacing"); vm.ToBool(v)) set("letterSpacing", Value(ParseInt(vm, v)));
  if (Value v = get("leading"); vm.ToBool(v)) set("leading", Value(OrZero(ParseInt(vm, v))));
  if (Value v = get("marginLeft"); vm.ToBool(v)) set("leftMargin", Value(OrZero(ParseInt(vm, v))));
  if (Value v = get("marginRight"); vm.ToBool(v)) set("rightMargin", Value(OrZero(ParseInt(vm, v))));
  if (Value v = get("textIndent"); vm.ToBool(v)) set("indent", Value(OrZero(ParseInt(vm, v))));
  if (Value v = get("textAlign"); vm.ToBool(v)) set("align", v);
  if (Value v = get("color"); const auto c = HexColor(vm, v)) set("color", Value(*c));
  if (Value v = get("display"); vm.ToBool(v)) set("display", v);
  return Value(out);
}

// A style object as the text engine applies it.
text::TextStyle Compile(Vm& vm, Value style) {
  text::TextStyle out;
  const avm1::TextFormatObject* tf = avm1::AsTextFormat(Transform(vm, style));
  if (!tf) return out;
  namespace f = avm1;
  ApplyScriptFormat(vm, *tf, out.values);
  const std::pair<int, std::uint32_t> fields[] = {
      {f::kFont, text::TextStyle::kFont},
      {f::kSize, text::TextStyle::kSize},
      {f::kColor, text::TextStyle::kColor},
      {f::kBold, text::TextStyle::kBold},
      {f::kItalic, text::TextStyle::kItalic},
      {f::kUnderline, text::TextStyle::kUnderline},
      {f::kAlign, text::TextStyle::kAlign},
      {f::kLeftMargin, text::TextStyle::kLeftMargin},
      {f::kRightMargin, text::TextStyle::kRightMargin},
      {f::kIndent, text::TextStyle::kIndent},
      {f::kLeading, text::TextStyle::kLeading},
      {f::kBlockIndent, text::TextStyle::kBlockIndent},
      {f::kLetterSpacing, text::TextStyle::kLetterSpacing},
  };
  for (const auto& [field, bit] : fields)
    if (!tf->v_[field].IsNullish()) out.fields |= bit;
  // Kerning is always given; only an explicit one changes the text.
  if (tf->v_[f::kKerning].IsBool() && tf->v_[f::kKerning].b) out.fields |= text::TextStyle::kKerning;
  return out;
}

// A copy of the enumerable properties of `from`.
Object* Copy(Vm& vm, Object* from) {
  Object* to = vm.NewObject();
  for (avm1::Str* name : vm.Enumerate(from)) vm.Set(to, name, vm.Get(from, name));
  return to;
}

void Store(Vm& vm, SheetData& d, const std::string& name, Object* style) {
  for (auto& [n, s] : d.styles) {
    if (n == name) {
      s = style;
      d.compiled.Set(name, Compile(vm, Value(style)));
      return;
    }
  }
  d.styles.emplace_back(name, style);
  d.compiled.Set(name, Compile(vm, Value(style)));
}

void Remove(Vm& vm, SheetData& d, const std::string& name) {
  std::erase_if(d.styles, [&](const auto& s) { return s.first == name; });
  // Names are matched without regard to case: another spelling may take the slot.
  d.compiled.Remove(name);
  for (const auto& [n, s] : d.styles) d.compiled.Set(n, Compile(vm, Value(s)));
}

Value Construct(Vm&, Value self, Args) {
  if (Object* o = self.AsObject()) o->native_ = std::make_unique<SheetData>();
  return self;
}

Value GetStyle(Vm& vm, Value self, Args args) {
  SheetData* d = Data(self);
  if (!d) return Value();
  const std::string name = vm.ToString(args[0]);
  for (const auto& [n, s] : d->styles)
    if (n == name) return Value(Copy(vm, s));
  return Value::Null();
}

Value SetStyle(Vm& vm, Value self, Args args) {
  SheetData* d = Data(self);
  if (!d || args.size() == 0) return Value();
  const std::string name = vm.ToString(args[0]);
  if (Object* style = args[1].AsObject()) {
    Store(vm, *d, name, Copy(vm, style));
  } else {
    Remove(vm, *d, name);
  }
  return Value();
}

Value GetStyleNames(Vm& vm, Value self, Args) {
  avm1::ArrayObject* names = vm.NewArray();
  if (SheetData* d = Data(self))
    for (const auto& [n, s] : d->styles) names->elems_.push_back(vm.Text(n));
  return Value(static_cast<Object*>(names));
}

Value Clear(Vm&, Value self, Args) {
  if (SheetData* d = Data(self)) {
    d->styles.clear();
    d->compiled.Clear();
  }
  return Value();
}

Value ParseCss(Vm& vm, Value self, Args args) {
  SheetData* d = Data(self);
  if (!d) return Value(false);
  const auto rules = text::ParseCss(vm.ToString(args[0]));
  if (!rules) return Value(false);
  for (const text::CssRule& rule : *rules) {
    // Properties the text names are added to (or change) the style of that name.
    Object* style = nullptr;
    for (const auto& [n, s] : d->styles)
      if (n == rule.selector) style = Copy(vm, s);
    if (!style) style = vm.NewObject();
    for (const auto& [name, value] : rule.properties) vm.Set(style, vm.Intern(name), vm.Text(value));
    Store(vm, *d, rule.selector, style);
  }
  return Value(true);
}

Value TransformM(Vm& vm, Value, Args args) { return Transform(vm, args[0]); }

Value Load(Vm& vm, Value self, Args args) {
  Object* o = self.AsObject();
  if (!o || args.size() == 0) return Value(false);
  avm1::TextLoad load;
  load.url = vm.ToString(args[0]);
  return Value(vm.StartLoad(o, std::move(load)));
}

// The loaded text is read as CSS; onLoad hears whether that worked.
Value OnData(Vm& vm, Value self, Args args) {
  bool ok = false;
  if (!args[0].IsUndefined()) {
    const Value parse[] = {args[0]};
    ok = vm.ToBool(vm.CallMethod(self, vm.Intern("parseCSS"), Args{parse, 1}));
  }
  const Value loaded[] = {Value(ok)};
  vm.CallMethod(self, vm.Intern("onLoad"), Args{loaded, 1});
  return Value();
}

}  // namespace

text::StyleSheet StylesOf(Object* sheet) {
  const SheetData* d = sheet ? sheet->NativeAs<SheetData>() : nullptr;
  return d ? d->compiled : text::StyleSheet{};
}

void InstallStyleSheet(Vm& vm, Object* textField) {
  Object* proto = vm.NewObject();
  avm1::NativeFunction* ctor = vm.NewNative(Construct, Construct, proto);
  textField->Define(vm.Intern("StyleSheet"), Value(static_cast<Object*>(ctor)),
                    avm1::flag::DontEnum | avm1::flag::Version7);
  vm.Method(proto, "getStyle", GetStyle);
  vm.Method(proto, "setStyle", SetStyle);
  vm.Method(proto, "getStyleNames", GetStyleNames);
  vm.Method(proto, "clear", Clear);
  vm.Method(proto, "parseCSS", ParseCss);
  vm.Method(proto, "transform", TransformM);
  vm.Method(proto, "load", Load);
  vm.Method(proto, "onData", OnData);
}

}  // namespace engine::script
