/*
 * Converts control variants to integer, double, boolean and text. VariantToInt and VariantToBool
 * both go through VariantToDouble, so a text like "2.5" reads as 2 and as true.
 */
#include "platform/control/dispatch.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "platform/text.h"

std::int32_t VariantToInt(const Variant& v) {
  const double d = VariantToDouble(v);
  // NaN gives 0, and values past the int32 range clamp, for example 3e9 to 2147483647, so the cast
  // below only sees values in range.
  if (std::isnan(d)) return 0;
  if (d >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
  if (d <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(d);
}

double VariantToDouble(const Variant& v) {
  if (const auto* i = std::get_if<std::int32_t>(&v)) return *i;
  if (const auto* b = std::get_if<bool>(&v)) return *b ? 1 : 0;
  if (const auto* d = std::get_if<double>(&v)) return *d;
  if (const auto* s = std::get_if<WString>(&v)) {
    const std::string text = ToUtf8(*s);
    char* end = nullptr;
    const double d = std::strtod(text.c_str(), &end);
    // strtod reads a leading number, so "12px" gives 12, while "abc", where nothing parses, gives
    // 0.
    return end == text.c_str() ? 0.0 : d;
  }
  return 0.0;
}

bool VariantToBool(const Variant& v) { return VariantToDouble(v) != 0.0; }

WString VariantToText(const Variant& v) {
  if (const auto* s = std::get_if<WString>(&v)) return *s;
  if (const auto* i = std::get_if<std::int32_t>(&v)) return FromUtf8(std::to_string(*i));
  if (const auto* b = std::get_if<bool>(&v)) return *b ? u"true" : u"false";
  if (const auto* d = std::get_if<double>(&v)) {
    char buf[64];
    // %.17g keeps enough digits to read the double back exactly; 0.1 prints as
    // 0.10000000000000001.
    std::snprintf(buf, sizeof buf, "%.17g", *d);
    return FromUtf8(buf);
  }
  return {};
}
