// TextFormat: a set of optional character and paragraph settings. Each
// property reads null until set and converts what is written the way the
// reference does (integers rounded half to even, colours wrapped, margins not
// negative, unknown alignments ignored); the constructor takes them in the
// reference's order and truncates instead of rounding.
#include "engine/avm1/globals/text_format.h"

#include <cctype>
#include <climits>
#include <cmath>

#include "engine/avm1/globals/accessor.h"
#include "engine/avm1/globals/globals.h"

namespace avm1 {

namespace {

TextFormatObject* This(Value self) { return AsTextFormat(self); }

Object* Alloc(Vm& vm, Object* proto) {
  auto* tf = vm.heap().New<TextFormatObject>(proto);
  tf->v_[kDisplay] = Value(vm.Intern("block"));
  return tf;
}

// Round half to even; NaN and values outside 32 bits give INT_MIN, as the
// processor's conversion does.
double RoundToInt(double d) {
  double r = std::nearbyint(d);
  if (!(r >= INT_MIN && r <= INT_MAX)) return INT_MIN;
  return r;
}

// Font names are kept to 64 characters.
Value FontName(Vm& vm, Value v) {
  Str* s = vm.ToStr(v);
  if (s->Length() <= 64) return Value(s);
  std::string out;
  std::size_t units = 0;
  const std::string& t = s->s();
  for (std::size_t i = 0; i < t.size();) {
    unsigned char c = static_cast<unsigned char>(t[i]);
    std::size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    std::size_t u = n == 4 ? 2 : 1;
    if (units + u > 64) break;
    out.append(t, i, n);
    units += u;
    i += n;
  }
  return vm.Text(out);
}

const char* AlignName(const std::string& s) {
  for (const char* a : {"left", "center", "right", "justify"}) {
    if (s.size() != std::string_view(a).size()) continue;
    bool same = true;
    for (std::size_t i = 0; i < s.size(); ++i) same = same && std::tolower(static_cast<unsigned char>(s[i])) == a[i];
    if (same) return a;
  }
  return nullptr;
}

// Converts a written value for `field`; `fromCtor` truncates integers.
// Returns false when the write is ignored.
bool Convert(Vm& vm, int field, Value in, bool fromCtor, Value* out) {
  if (in.IsNullish()) {
    if (field == kAlign) return false;  // an alignment stays until another is written
    *out = field == kDisplay ? Value(vm.Intern("block")) : Value::Null();
    return true;
  }
  switch (field) {
    case kFont:
      *out = FontName(vm, in);
      return true;
    case kUrl:
    case kTarget:
      *out = Value(vm.ToStr(in));
      return true;
    case kBold:
    case kItalic:
    case kUnderline:
    case kBullet:
    case kKerning:
      *out = Value(vm.ToBool(in));
      return true;
    case kColor:
      *out = Value(static_cast<double>(ToUint32(vm.ToNumber(in))));
      return true;
    case kLetterSpacing:
      *out = Value(vm.ToNumber(in));
      return true;
    case kAlign: {
      const char* a = AlignName(vm.ToString(in));
      if (!a) return false;
      *out = Value(vm.Intern(a));
      return true;
    }
    case kDisplay: {
      std::string s = vm.ToString(in);
      *out = Value(vm.Intern(s == "inline" || s == "none" ? s : "block"));
      return true;
    }
    case kTabStops: {
      // Any object with a length is read as a list of positions.
      ArrayObject* stops = vm.NewArray();
      if (Object* o = in.AsObject()) {
        double n = vm.ToNumber(vm.Get(o, vm.atoms().length));
        for (double i = 0; i < n && i < 4096; ++i)
          stops->elems_.push_back(Value(RoundToInt(vm.ToNumber(vm.GetMember(in, Value(i))))));
      }
      *out = Value(static_cast<Object*>(stops));
      return true;
    }
    default: {  // size, margins, indents, leading
      double d = vm.ToNumber(in);
      if (fromCtor) {
        *out = Value(static_cast<double>(ToInt32(d)));
        return true;
      }
      if ((field == kLeftMargin || field == kRightMargin) && !(d >= 0)) d = 0;
      *out = Value(RoundToInt(d));
      return true;
    }
  }
}

template <int F>
Value GetField(Vm&, Value self, Args) {
  TextFormatObject* tf = This(self);
  return tf ? tf->v_[F] : Value();
}

template <int F>
Value SetField(Vm& vm, Value self, Args args) {
  TextFormatObject* tf = This(self);
  Value v;
  if (tf && Convert(vm, F, args[0], false, &v)) tf->v_[F] = v;
  return Value();
}

// new TextFormat(font, size, color, bold, italic, underline, url, target, align,
//                leftMargin, rightMargin, indent, leading)
Value Construct(Vm& vm, Value self, Args args) {
  TextFormatObject* tf = This(self);
  if (!tf) return Value();
  for (std::size_t i = 0; i < args.size() && i <= kLeading; ++i) {
    Value v;
    if (Convert(vm, static_cast<int>(i), args[i], true, &v)) tf->v_[i] = v;
  }
  return self;
}

Value GetTextExtent(Vm& vm, Value self, Args args) {
  // Without a text layout here: an estimate from the size (12 when unset).
  TextFormatObject* tf = This(self);
  if (!tf) return Value();
  double size = tf->v_[kSize].IsNumber() ? tf->v_[kSize].num : 12;
  double chars = static_cast<double>(vm.ToStr(args[0])->Length());
  Object* o = vm.NewObject();
  double width = std::round(chars * size * 0.55);
  double height = std::round(size * 1.15);
  o->Define(vm.Intern("width"), Value(width));
  o->Define(vm.Intern("height"), Value(height));
  o->Define(vm.Intern("textFieldWidth"), Value(width + 4));
  o->Define(vm.Intern("textFieldHeight"), Value(height + 4));
  o->Define(vm.Intern("ascent"), Value(std::round(size * 0.9)));
  o->Define(vm.Intern("descent"), Value(std::round(size * 0.25)));
  return Value(o);
}

}  // namespace

void InstallTextFormat(Vm& vm) {
  Object* proto = vm.NewObject();
  NativeFunction* ctor = vm.NewNative(Construct, Construct, proto);
  ctor->alloc_ = Alloc;
  vm.global()->Define(vm.Intern("TextFormat"), Value(static_cast<Object*>(ctor)), flag::DontEnum);
  vm.Method(proto, "getTextExtent", GetTextExtent);
  Accessor(vm, proto, "font", GetField<kFont>, SetField<kFont>);
  Accessor(vm, proto, "size", GetField<kSize>, SetField<kSize>);
  Accessor(vm, proto, "color", GetField<kColor>, SetField<kColor>);
  Accessor(vm, proto, "bold", GetField<kBold>, SetField<kBold>);
  Accessor(vm, proto, "italic", GetField<kItalic>, SetField<kItalic>);
  Accessor(vm, proto, "underline", GetField<kUnderline>, SetField<kUnderline>);
  Accessor(vm, proto, "url", GetField<kUrl>, SetField<kUrl>);
  Accessor(vm, proto, "target", GetField<kTarget>, SetField<kTarget>);
  Accessor(vm, proto, "align", GetField<kAlign>, SetField<kAlign>);
  Accessor(vm, proto, "leftMargin", GetField<kLeftMargin>, SetField<kLeftMargin>);
  Accessor(vm, proto, "rightMargin", GetField<kRightMargin>, SetField<kRightMargin>);
  Accessor(vm, proto, "indent", GetField<kIndent>, SetField<kIndent>);
  Accessor(vm, proto, "leading", GetField<kLeading>, SetField<kLeading>);
  Accessor(vm, proto, "blockIndent", GetField<kBlockIndent>, SetField<kBlockIndent>);
  Accessor(vm, proto, "tabStops", GetField<kTabStops>, SetField<kTabStops>);
  Accessor(vm, proto, "bullet", GetField<kBullet>, SetField<kBullet>);
  Accessor(vm, proto, "kerning", GetField<kKerning>, SetField<kKerning>);
  Accessor(vm, proto, "letterSpacing", GetField<kLetterSpacing>, SetField<kLetterSpacing>);
  Accessor(vm, proto, "display", GetField<kDisplay>, SetField<kDisplay>);
}

}  // namespace avm1
