#pragma once
// The script object of TextFormat: one value per setting, null while unset.
// Text fields read and fill these objects (getTextFormat, setTextFormat).
#include "engine/avm1/native_twin.h"
#include "engine/avm1/object.h"

namespace avm1 {

enum TextFormatField {
  kFont,
  kSize,
  kColor,
  kBold,
  kItalic,
  kUnderline,
  kUrl,
  kTarget,
  kAlign,
  kLeftMargin,
  kRightMargin,
  kIndent,
  kLeading,
  kBlockIndent,
  kTabStops,
  kBullet,
  kKerning,
  kLetterSpacing,
  kDisplay,
  kFieldCount
};

class TextFormatObject final : public Object {
 public:
  explicit TextFormatObject(Object* proto) : Object(proto) {
    for (Value& v : v_) v = Value::Null();
  }
  void Trace(Tracer& t) override {
    Object::Trace(t);
    for (const Value& v : v_) v.Trace(t);
  }
  Value v_[kFieldCount];
};

inline TextFormatObject* AsTextFormat(Value v) { return NativeOf<TextFormatObject>(v); }

}  // namespace avm1
