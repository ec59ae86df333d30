// Global functions: escape, unescape, parseInt, parseFloat, isNaN, isFinite,
// getTimer, updateAfterEvent, ASnative.
#include <cmath>
#include <cstdio>

#include "engine/avm1/function.h"
#include "engine/avm1/globals/globals.h"
#include "engine/avm1/vm.h"

namespace avm1 {

namespace {

Value Escape(Vm& vm, Value, Args args) {
  std::string s = vm.ToString(args[0]);
  std::string out;
  // Each byte outside ASCII letters and digits becomes %XX in uppercase hex, so a multi-byte
  // character yields one escape per byte, and "a b" gives "a%20b".
  for (unsigned char c : s) {
    if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
      out += static_cast<char>(c);
    } else {
      char buf[4];
      std::snprintf(buf, sizeof buf, "%%%02X", c);
      out += buf;
    }
  }
  return vm.Text(std::move(out));
}

// Gives a hex digit's value, or -1 for any other character; callers treat -1 as "not a digit" and
// stop or skip.
int Hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

Value Unescape(Vm& vm, Value, Args args) {
  std::string s = vm.ToString(args[0]);
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    // A '%' needs two valid hex digits after it to decode, otherwise it is copied literally. An
    // escaped zero byte ends the result, so "ab%00cd" gives "ab".
    if (s[i] == '%' && i + 2 < s.size() + 0 && Hex(s[i + 1]) >= 0 && Hex(s[i + 2]) >= 0) {
      char c = static_cast<char>(Hex(s[i + 1]) * 16 + Hex(s[i + 2]));
      if (c == 0) break;
      out += c;
      i += 2;
    } else if (s[i] == '+') {
      out += ' ';
    } else {
      out += s[i];
    }
  }
  return vm.Text(std::move(out));
}

Value ParseInt(Vm& vm, Value, Args args) {
  std::string s = vm.ToString(args[0]);
  // A radix of 0 means the radix is picked from the text below.
  int radix = args[1].IsUndefined() ? 0 : ToInt32(vm.ToNumber(args[1]));
  std::size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\n' || s[i] == '\r')) ++i;
  bool neg = false;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) neg = s[i++] == '-';
  // "0x1F" gives 31 in radix 16, "017" gives 15 in octal and "019" gives 19 in decimal. A lone "0"
  // fails the length test and is read in radix 10.
  if (radix == 0) {
    if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
      radix = 16;
      i += 2;
    } else if (i + 1 < s.size() && s[i] == '0') {
      // A leading zero means octal when every digit is octal.
      bool octal = true;
      for (std::size_t j = i; j < s.size() && s[j] >= '0' && s[j] <= '9'; ++j)
        if (s[j] > '7') octal = false;
      radix = octal ? 8 : 10;
    } else {
      radix = 10;
    }
  } else if (radix == 16 && i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
    i += 2;
  }
  // Radixes such as 1, 37 or any negative value give NaN.
  if (radix < 2 || radix > 36) return Value(std::nan(""));
  double v = 0;
  bool any = false;
  for (; i < s.size(); ++i) {
    int d = Hex(s[i]);
    char c = s[i];
    // Letters g to z extend the digit values past f, up to 35, so "z" in radix 36 is 35. The first
    // character that is not valid in the radix ends the number.
    if (c >= 'g' && c <= 'z') d = c - 'a' + 10;
    if (c >= 'G' && c <= 'Z') d = c - 'A' + 10;
    if (d < 0 || d >= radix) break;
    v = v * radix + d;
    any = true;
  }
  // With no digits, as for "" or "-", the result is NaN. The sign is applied last, so "-0" gives
  // negative zero.
  if (!any) return Value(std::nan(""));
  return Value(neg ? -v : v);
}

// The longest decimal prefix: further dots are skipped (and end any hope of
// an exponent); the exponent wraps as a 32-bit integer. Fraction digits add
// up one by one, as the reference rounds them.
Value ParseFloat(Vm& vm, Value, Args args) {
  // With no argument at all the result is undefined, not NaN.
  if (args.size() == 0) return Value();
  std::string s = vm.ToString(args[0]);
  std::size_t i = 0, n = s.size();
  while (i < n && (s[i] == ' ' || s[i] == '\t' || s[i] == '\n' || s[i] == '\r')) ++i;
  bool negative = false;
  if (i < n && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
  bool digits = false, dot = false, extraDot = false;
  double whole = 0, fraction = 0, scale = 0.1;
  for (; i < n; ++i) {
    if (s[i] >= '0' && s[i] <= '9') {
      digits = true;
      if (dot) {
        fraction += (s[i] - '0') * scale;
        scale /= 10;
      } else {
        whole = whole * 10 + (s[i] - '0');
      }
    } else if (s[i] == '.') {
      // "1.2.3" keeps adding fraction digits past the second dot and gives 1.23; the extra dot
      // then blocks the exponent, so "1.2.3e2" is still 1.23.
      extraDot = dot;
      dot = true;
    } else {
      break;
    }
  }
  if (!digits) return Value(std::nan(""));
  double value = whole + fraction;
  // "1.5e3" gives 1500. An 'e' with no digits after it, as in "2e", leaves the value at 2.
  if (!extraDot && i < n && (s[i] == 'e' || s[i] == 'E')) {
    std::size_t j = i + 1;
    bool neg = false;
    if (j < n && (s[j] == '-' || s[j] == '+')) neg = s[j++] == '-';
    std::uint32_t e = 0;
    bool expDigits = false;
    for (; j < n && s[j] >= '0' && s[j] <= '9'; ++j, expDigits = true)
      e = e * 10 + static_cast<std::uint32_t>(s[j] - '0');
    if (expDigits) {
      // For example, "1e4294967295" accumulates 4294967295, which reads as -1 as a signed 32-bit
      // value, so the result is 0.1.
      double exp = static_cast<std::int32_t>(e);
      value *= std::pow(10.0, neg ? -exp : exp);
    }
  }
  return Value(negative ? -value : value);
}

// Both functions convert the argument with ToNumber before testing it.
Value IsNaN(Vm& vm, Value, Args args) { return Value(std::isnan(vm.ToNumber(args[0]))); }
Value IsFinite(Vm& vm, Value, Args args) { return Value(std::isfinite(vm.ToNumber(args[0]))); }
// The host's millisecond timer is floored to a whole number of milliseconds.
Value GetTimer(Vm& vm, Value, Args) { return Value(std::floor(vm.host().TimerMs())); }
Value Nothing(Vm&, Value, Args) { return Value(); }

}  // namespace

void InstallFunctions(Vm& vm) {
  Object* g = vm.global();
  vm.Method(g, "escape", Escape);
  vm.Method(g, "unescape", Unescape);
  vm.Method(g, "parseInt", ParseInt);
  vm.Method(g, "parseFloat", ParseFloat);
  vm.Method(g, "isNaN", IsNaN);
  vm.Method(g, "isFinite", IsFinite);
  vm.Method(g, "getTimer", GetTimer);
  // updateAfterEvent is a no-op that returns undefined.
  vm.Method(g, "updateAfterEvent", Nothing);
  g->Define(vm.Intern("NaN"), Value(std::nan("")), flag::DontEnum);
  g->Define(vm.Intern("Infinity"), Value(HUGE_VAL), flag::DontEnum);
  // The reference's global object also holds an `o` that is null.
  g->Define(vm.Intern("o"), Value::Null(), flag::DontEnum);
}

}  // namespace avm1
