/*
 * Decodes the PlaceObject3 blend-mode byte and filter list into Filter values. ReadFilterList
 * reads a count byte and calls ReadOne for each entry. ReadOne switches on the kind byte and fills
 * only the fields that kind stores. ReadFlags reads the trailing flags byte that shadow, glow and
 * bevel kinds share. Overrun is checked after every filter, so a cut list yields nothing rather
 * than a partial list.
 */
#include "swf/records/filter.h"

namespace swf {

BlendMode BlendModeFromByte(std::uint8_t v) {
  // Bytes 0 and 15..255 give Normal, and 1..14 cast directly; for example 3 gives Multiply and 20
  // gives Normal.
  if (v < 1 || v > static_cast<std::uint8_t>(BlendMode::HardLight)) return BlendMode::Normal;
  return static_cast<BlendMode>(v);
}

namespace {

// The flags byte shared by shadow, glow and bevel filters: inner, knockout,
// composite source, then (bevel: on top) and a pass count in the low bits.
void ReadFlags(Reader& r, Filter& f, int passBits) {
  f.inner = r.Flag();
  f.knockout = r.Flag();
  f.compositeSource = r.Flag();
  // The three flags plus the pass bits fill exactly one byte. With 4 pass bits the fourth flag is
  // onTop; with 5 the skip is 8 - 3 - 5 = 0 bits.
  if (passBits == 4) {
    f.onTop = r.Flag();
  } else {
    r.Bits(8 - 3 - passBits);
  }
  // Passes sit in the low bits, e.g. byte 10100011 with 5 pass bits gives inner, no knockout,
  // composite source and 3 passes.
  f.passes = static_cast<int>(r.Bits(passBits));
}

bool ReadOne(Reader& r, Filter& f) {
  const std::uint8_t kind = r.U8();
  // Only kinds 0..7 pass, so DisplacementMap (8) never reaches the switch from file data.
  if (kind > static_cast<std::uint8_t>(FilterKind::GradientBevel)) return false;
  f.kind = static_cast<FilterKind>(kind);
  switch (f.kind) {
    case FilterKind::DropShadow:
      f.color = ReadRgba(r);
      f.blurX = r.Fixed16();
      f.blurY = r.Fixed16();
      f.angle = r.Fixed16();
      f.distance = r.Fixed16();
      f.strength = r.Fixed8();
      ReadFlags(r, f, 5);
      return true;
    case FilterKind::Blur:
      f.blurX = r.Fixed16();
      f.blurY = r.Fixed16();
      // Blur has no flags: 5 pass bits, then 3 bits to finish the byte.
      f.passes = static_cast<int>(r.Bits(5));
      r.Bits(3);
      return true;
    case FilterKind::Glow:
      f.color = ReadRgba(r);
      f.blurX = r.Fixed16();
      f.blurY = r.Fixed16();
      f.strength = r.Fixed8();
      ReadFlags(r, f, 5);
      return true;
    case FilterKind::Bevel:
      f.highlight = ReadRgba(r);  // files give the highlight first
      f.color = ReadRgba(r);      // shadow colour
      f.blurX = r.Fixed16();
      f.blurY = r.Fixed16();
      f.angle = r.Fixed16();
      f.distance = r.Fixed16();
      f.strength = r.Fixed8();
      ReadFlags(r, f, 4);
      return true;
    case FilterKind::GradientGlow:
    case FilterKind::GradientBevel: {
      const int n = r.U8();
      // n is one byte (at most 255); each loop stops after the read that first overruns instead of
      // filling the rest with zeros.
      for (int i = 0; i < n && !r.overrun(); ++i) f.gradientColors.push_back(ReadRgba(r));
      for (int i = 0; i < n && !r.overrun(); ++i) f.gradientRatios.push_back(r.U8());
      f.blurX = r.Fixed16();
      f.blurY = r.Fixed16();
      f.angle = r.Fixed16();
      f.distance = r.Fixed16();
      f.strength = r.Fixed8();
      ReadFlags(r, f, 4);
      return true;
    }
    case FilterKind::Convolution: {
      f.matrixX = r.U8();
      f.matrixY = r.U8();
      f.divisor = r.Float32();
      f.bias = r.Float32();
      // Up to 255 * 255 weights; stopping on overrun keeps the vector near the size of the data
      // actually present.
      for (int i = 0; i < f.matrixX * f.matrixY && !r.overrun(); ++i) f.weights.push_back(r.Float32());
      f.color = ReadRgba(r);
      // Six unused bits come first; clamp and preserveAlpha are the two lowest bits of the final
      // byte.
      r.Bits(6);
      f.clamp = r.Flag();
      f.preserveAlpha = r.Flag();
      return true;
    }
    case FilterKind::ColorMatrix:
      // Twenty floats in the same row order that the default identity in `matrix` uses.
      for (float& v : f.matrix) v = r.Float32();
      return true;
    case FilterKind::DisplacementMap:  // refused above: files have no such kind
      return false;
  }
  return false;
}

}  // namespace

std::optional<std::vector<Filter>> ReadFilterList(Reader& r) {
  const int count = r.U8();
  std::vector<Filter> filters;
  for (int i = 0; i < count; ++i) {
    Filter f;
    // Overrun is tested after each filter, so a filter cut off mid-record discards the whole list.
    if (!ReadOne(r, f) || r.overrun()) return std::nullopt;
    filters.push_back(f);
  }
  return filters;
}

}  // namespace swf
