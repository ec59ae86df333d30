/*
 * Converts between script numbers and their text forms and coerces numbers to 32-bit integers;
 * Value::Trace reports a value's heap references to the collector. NumberToString prints with up
 * to 15 significant digits, and NumberToRadixString falls back to it for radix 10 or an invalid
 * radix. StringToNumber depends on the SWF version: below 5 it reads a leading decimal number or
 * gives 0, from 5 the whole string must be a number or the result is NaN, and from 6 "0x" hex is
 * read through ToInt32.
 */
#include "engine/avm1/value.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/avm1/object.h"

namespace avm1 {

// Only strings and objects point into the heap; the other types hold nothing to mark.
void Value::Trace(Tracer& t) const {
  if (type == Type::String)
    t.Mark(str);
  else if (type == Type::Object)
    t.Mark(static_cast<Cell*>(obj));
}

std::string NumberToString(double d) {
  if (std::isnan(d)) return "NaN";
  if (std::isinf(d)) return d > 0 ? "Infinity" : "-Infinity";
  if (d == 0) return "0";
  // Integers that print exactly take the short path.
  if (std::fabs(d) < 1e15 && d == std::trunc(d)) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.0f", d);
    return buf;
  }
  char buf[64];
  // The digits are rebuilt by hand: 12.5 gives "1.25000000000000e+01", then digits "125" after
  // trimming zeros and exp 1, so the fixed branch cuts it into "12" "." "5".
  std::snprintf(buf, sizeof buf, "%.14e", d);  // d.dddddddddddddde+XX: 15 digits
  // Split mantissa digits and exponent.
  std::string digits;
  bool neg = buf[0] == '-';
  const char* p = buf + (neg ? 1 : 0);
  for (; *p && *p != 'e'; ++p)
    if (*p >= '0' && *p <= '9') digits += *p;
  int exp = std::atoi(p + 1);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  std::string out = neg ? "-" : "";
  // 1e15 is trimmed to digits "1" with exp 15, giving "1e+15"; 1.5e-6 has exp -6 and gives
  // "1.5e-6".
  if (exp >= 15 || exp < -5) {
    out += digits[0];
    if (digits.size() > 1) {
      out += '.';
      out.append(digits, 1, std::string::npos);
    }
    out += 'e';
    out += exp >= 0 ? '+' : '-';
    out += std::to_string(std::abs(exp));
  } else if (exp >= 0) {
    // With no more digits than integer places, zeros pad the right: 123456789012345.6 rounds to 15
    // digits at exp 14 and prints with no fraction.
    if (static_cast<int>(digits.size()) <= exp + 1) {
      out += digits;
      out.append(exp + 1 - digits.size(), '0');
    } else {
      out.append(digits, 0, exp + 1);
      out += '.';
      out.append(digits, exp + 1, std::string::npos);
    }
  } else {
    // exp -4 with digits "123" gives "0." plus 3 zeros plus "123", that is "0.000123".
    out += "0.";
    out.append(-exp - 1, '0');
    out += digits;
  }
  return out;
}

std::string NumberToRadixString(double d, int radix) {
  if (radix == 10 || radix < 2 || radix > 36) return NumberToString(d);
  if (std::isnan(d)) return "NaN";
  if (std::isinf(d)) return d > 0 ? "Infinity" : "-Infinity";
  // Scripts see the integer part as a signed 32-bit value.
  std::int32_t n = ToInt32(d);
  bool neg = n < 0;
  // Negating through int64 keeps INT32_MIN in range: -2147483648 becomes u 2147483648. For -255 in
  // radix 16 the loop builds "ff", then "-ff".
  std::uint32_t u = neg ? static_cast<std::uint32_t>(-static_cast<std::int64_t>(n)) : static_cast<std::uint32_t>(n);
  std::string s;
  do {
    int r = static_cast<int>(u % radix);
    s.insert(s.begin(), static_cast<char>(r < 10 ? '0' + r : 'a' + r - 10));
    u /= radix;
  } while (u);
  if (neg) s.insert(s.begin(), '-');
  return s;
}

static bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

double StringToNumber(std::string_view s, int version) {
  std::size_t i = 0, n = s.size();
  if (version < 5) {
    // SWF 4 reads the leading decimal number and 0 when there is none.
    std::string text(s);
    char* end = nullptr;
    const char* p = text.c_str();
    while (IsSpace(*p)) ++p;
    // Only decimal digits count: no hex, no "Infinity", no "nan".
    const char* q = p + (*p == '-' || *p == '+');
    bool digit = (*q >= '0' && *q <= '9') || (*q == '.' && q[1] >= '0' && q[1] <= '9');
    // " 12abc" gives 12, while "abc", "0x10" and "Infinity" give 0.
    if (!digit || (q[0] == '0' && (q[1] == 'x' || q[1] == 'X'))) return 0;
    double d = std::strtod(p, &end);
    return end == p ? 0.0 : d;
  }
  while (i < n && IsSpace(s[i])) ++i;
  if (i == n) return version >= 5 ? std::nan("") : 0.0;
  std::size_t start = i;
  // Hexadecimal: "0x1F", "-0x1F" from SWF 6 on.
  if (version >= 6) {
    std::size_t j = i;
    bool neg = false;
    if (j < n && (s[j] == '-' || s[j] == '+')) {
      neg = s[j] == '-';
      ++j;
    }
    if (j + 1 < n && s[j] == '0' && (s[j + 1] == 'x' || s[j + 1] == 'X')) {
      j += 2;
      if (j == n) return std::nan("");
      double v = 0;
      for (; j < n; ++j) {
        char c = s[j];
        int dgt;
        if (c >= '0' && c <= '9')
          dgt = c - '0';
        else if (c >= 'a' && c <= 'f')
          dgt = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
          dgt = c - 'A' + 10;
        else
          return std::nan("");
        v = v * 16 + dgt;
      }
      // Hex literals are read as 32-bit signed values.
      v = static_cast<double>(ToInt32(v));
      return neg ? -v : v;
    }
  }
  std::size_t j = i;
  if (j < n && (s[j] == '-' || s[j] == '+')) ++j;
  // A spelled-out infinity is not accepted as a number here.
  if (s.substr(j, 8) == "Infinity") return std::nan("");
  bool digits = false;
  while (j < n && s[j] >= '0' && s[j] <= '9') ++j, digits = true;
  if (j < n && s[j] == '.') {
    ++j;
    while (j < n && s[j] >= '0' && s[j] <= '9') ++j, digits = true;
  }
  if (!digits) return std::nan("");
  // An exponent needs at least one digit: "1e" and "1e+" give NaN.
  if (j < n && (s[j] == 'e' || s[j] == 'E')) {
    std::size_t k = j + 1;
    if (k < n && (s[k] == '-' || s[k] == '+')) ++k;
    if (k < n && s[k] >= '0' && s[k] <= '9') {
      while (k < n && s[k] >= '0' && s[k] <= '9') ++k;
      j = k;
    } else {
      return std::nan("");
    }
  }
  std::size_t end = j;
  while (j < n && IsSpace(s[j])) ++j;
  // Trailing white space is allowed, anything else after the number makes it NaN: "12 " is 12,
  // "12px" is NaN.
  if (j != n) return std::nan("");
  std::string text(s.substr(start, end - start));
  return std::strtod(text.c_str(), nullptr);
}

std::int32_t ToInt32(double d) {
  if (!std::isfinite(d)) return 0;
  if (d >= -2147483648.0 && d <= 2147483647.0) return static_cast<std::int32_t>(d);
  // Out of range values wrap modulo 2^32: 4294967297 gives 1, and -4294967297 gives fmod -1, plus
  // 2^32 is 4294967295, read as -1.
  double m = std::fmod(std::trunc(d), 4294967296.0);
  if (m < 0) m += 4294967296.0;
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(m));
}

std::uint32_t ToUint32(double d) { return static_cast<std::uint32_t>(ToInt32(d)); }

std::int32_t ClampToInt32(double d) {
  if (std::isnan(d)) return 0;
  // Values saturate instead of wrapping: 3e9 gives 2147483647 and -Infinity gives -2147483648.
  return static_cast<std::int32_t>(std::clamp(d, -2147483648.0, 2147483647.0));
}

}  // namespace avm1
