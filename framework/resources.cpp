/*
 * Looks up strings and dialog templates by number and converts dialog units to pixels.
 */
#include "framework/resources.h"

std::optional<WString> ResourceSet::String(UINT id) const {
  auto it = strings.find(id);
  if (it == strings.end()) return std::nullopt;
  return it->second;
}

const DialogTemplate* ResourceSet::Dialog(UINT id) const {
  auto it = dialogs.find(id);
  return it == dialogs.end() ? nullptr : &it->second;
}

namespace {
// round(num / den) with halves rounded up, for any sign of num (den > 0).
int RoundHalfUp(std::int64_t num, std::int64_t den) {
  std::int64_t twice = 2 * num + den;
  std::int64_t q = twice / (2 * den);
  // The division truncates toward zero, so negative results are stepped down to the floor: -0.75
  // gives twice -2 and q 0, which becomes -1.
  if (twice % (2 * den) != 0 && twice < 0) --q;  // floor for negatives
  return static_cast<int>(q);
}
// A dpi of zero or below is treated as 96.
int EffectiveDpi(int dpi) { return dpi > 0 ? dpi : 96; }
}  // namespace

// At 96 dpi, 10 units across gives 5760 / 384 = 15 pixels, and 10 units down gives 12480 / 768 =
// 16.25, which rounds to 16.
int DialogUnitsToPixelsX(int du, int dpi) { return RoundHalfUp(std::int64_t{du} * 6 * EffectiveDpi(dpi), 4 * 96); }
int DialogUnitsToPixelsY(int du, int dpi) { return RoundHalfUp(std::int64_t{du} * 13 * EffectiveDpi(dpi), 8 * 96); }

Rect DialogItemRect(const DialogItem& item, int dpi) {
  const int x = DialogUnitsToPixelsX(item.x, dpi);
  const int y = DialogUnitsToPixelsY(item.y, dpi);
  // Width and height are converted on their own and added to the converted origin, so the right
  // edge can differ by a pixel from converting x + w directly.
  return {x, y, x + DialogUnitsToPixelsX(item.w, dpi), y + DialogUnitsToPixelsY(item.h, dpi)};
}
