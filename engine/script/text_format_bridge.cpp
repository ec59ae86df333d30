#include "engine/script/text_format_bridge.h"

#include <cmath>

#include "engine/text/formatted_text.h"

namespace engine::script {
namespace {

using avm1::Value;
namespace f = avm1;

// The script value of one setting of `t`.
Value FieldValue(avm1::Vm& vm, int field, const text::TextFormat& t) {
  switch (field) {
    case f::kFont:
      return vm.Text(t.font);
    case f::kSize:
      return Value(t.size);
    case f::kColor:
      return Value(static_cast<double>(t.color.Rgb()));
    case f::kBold:
      return Value(t.bold);
    case f::kItalic:
      return Value(t.italic);
    case f::kUnderline:
      return Value(t.underline);
    case f::kUrl:
      return vm.Text(t.url);
    case f::kTarget:
      return vm.Text(t.target);
    case f::kAlign:
      return Value(vm.Intern(text::AlignName(t.align)));
    case f::kLeftMargin:
      return Value(t.leftMargin);
    case f::kRightMargin:
      return Value(t.rightMargin);
    case f::kIndent:
      return Value(t.indent);
    case f::kLeading:
      return Value(t.leading);
    case f::kBlockIndent:
      return Value(t.blockIndent);
    case f::kTabStops: {
      avm1::ArrayObject* a = vm.NewArray();
      for (int stop : t.tabStops) a->elems_.push_back(Value(static_cast<double>(stop)));
      return Value(static_cast<avm1::Object*>(a));
    }
    case f::kBullet:
      return Value(t.bullet);
    case f::kKerning:
      return Value(t.kerning);
    case f::kLetterSpacing:
      return Value(t.letterSpacing);
    default:
      return Value::Null();
  }
}

bool SameField(int field, const text::TextFormat& a, const text::TextFormat& b) {
  switch (field) {
    case f::kFont:
      return a.font == b.font;
    case f::kSize:
      return a.size == b.size;
    case f::kColor:
      return a.color.Rgb() == b.color.Rgb();
    case f::kBold:
      return a.bold == b.bold;
    case f::kItalic:
      return a.italic == b.italic;
    case f::kUnderline:
      return a.underline == b.underline;
    case f::kUrl:
      return a.url == b.url;
    case f::kTarget:
      return a.target == b.target;
    case f::kAlign:
      return a.align == b.align;
    case f::kLeftMargin:
      return a.leftMargin == b.leftMargin;
    case f::kRightMargin:
      return a.rightMargin == b.rightMargin;
    case f::kIndent:
      return a.indent == b.indent;
    case f::kLeading:
      return a.leading == b.leading;
    case f::kBlockIndent:
      return a.blockIndent == b.blockIndent;
    case f::kTabStops:
      return a.tabStops == b.tabStops;
    case f::kBullet:
      return a.bullet == b.bullet;
    case f::kKerning:
      return a.kerning == b.kerning;
    case f::kLetterSpacing:
      return a.letterSpacing == b.letterSpacing;
    default:
      return true;
  }
}

}  // namespace

Value FormatToScript(avm1::Vm& vm, std::span<const text::TextFormat* const> formats) {
  const Value ctor = vm.Get(vm.global(), vm.Intern("TextFormat"));
  const Value made = vm.Construct(ctor, {});
  avm1::TextFormatObject* out = avm1::AsTextFormat(made);
  if (!out || formats.empty()) return made;
  for (int field = 0; field < f::kDisplay; ++field) {
    bool same = true;
    for (const text::TextFormat* t : formats) same = same && SameField(field, *formats[0], *t);
    if (same) out->v_[field] = FieldValue(vm, field, *formats[0]);
  }
  return made;
}

void ApplyScriptFormat(avm1::Vm& vm, const avm1::TextFormatObject& from, text::TextFormat& to) {
  auto has = [&](int field) { return !from.v_[field].IsNullish(); };
  auto num = [&](int field) { return vm.ToNumber(from.v_[field]); };
  if (has(f::kFont)) to.font = vm.ToString(from.v_[f::kFont]);
  if (has(f::kSize)) to.size = num(f::kSize);
  if (has(f::kColor)) to.color = swf::Rgba::FromRgb(static_cast<std::uint32_t>(num(f::kColor)));
  if (has(f::kBold)) to.bold = vm.ToBool(from.v_[f::kBold]);
  if (has(f::kItalic)) to.italic = vm.ToBool(from.v_[f::kItalic]);
  if (has(f::kUnderline)) to.underline = vm.ToBool(from.v_[f::kUnderline]);
  if (has(f::kUrl)) to.url = vm.ToString(from.v_[f::kUrl]);
  if (has(f::kTarget)) to.target = vm.ToString(from.v_[f::kTarget]);
  if (has(f::kAlign)) {
    to.align = text::ParseAlign(vm.ToString(from.v_[f::kAlign])).value_or(text::TextAlign::Left);
  }
  if (has(f::kLeftMargin)) to.leftMargin = num(f::kLeftMargin);
  if (has(f::kRightMargin)) to.rightMargin = num(f::kRightMargin);
  if (has(f::kIndent)) to.indent = num(f::kIndent);
  if (has(f::kLeading)) to.leading = num(f::kLeading);
  if (has(f::kBlockIndent)) to.blockIndent = num(f::kBlockIndent);
  if (has(f::kTabStops)) {
    to.tabStops.clear();
    if (auto* a = avm1::AsArray(from.v_[f::kTabStops].AsObject())) {
      for (const Value& v : a->elems_) to.tabStops.push_back(avm1::ClampToInt32(vm.ToNumber(v)));
    }
  }
  if (has(f::kBullet)) to.bullet = vm.ToBool(from.v_[f::kBullet]);
  if (has(f::kKerning)) to.kerning = vm.ToBool(from.v_[f::kKerning]);
  if (has(f::kLetterSpacing)) to.letterSpacing = num(f::kLetterSpacing);
}

}  // namespace engine::script
