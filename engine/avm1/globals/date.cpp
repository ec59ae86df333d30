// Date: local time through the C library's zone (TZ), UTC methods, the
// current time from the host.
#include <cmath>
#include <cstdio>
#include <ctime>

#include "engine/avm1/function.h"
#include "engine/avm1/globals/globals.h"
#include "engine/avm1/vm.h"

namespace avm1 {

namespace {

// Milliseconds in one day.
constexpr double kMsPerDay = 86400000.0;

double DaysFromCivil(double y, double m, double d) {
  // m is 0-based and may be out of range: fold it into the year first.
  y += std::floor(m / 12);
  // For example, m = 14 gives y + 1 and m = 2; m = -1 gives y - 1 and m = 11, because fmod keeps
  // the sign and the result is then lifted by 12.
  m = std::fmod(m, 12);
  if (m < 0) m += 12;
  long long yy = static_cast<long long>(y) - (m < 2 ? 1 : 0);
  long long era = (yy >= 0 ? yy : yy - 399) / 400;
  long long yoe = yy - era * 400;
  long long mp = (static_cast<long long>(m) + 9) % 12;
  long long doy = (153 * mp + 2) / 5;
  long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return static_cast<double>(era * 146097 + doe - 719468) + d - 1;
}

// Broken-down time: month is 0-based, and day is the weekday with 0 for Sunday.
struct Fields {
  double year, month, date, hours, minutes, seconds, ms, day;
};

// Worked example: t = 0 gives year 1970, month 0, date 1, time 00:00:00.000 and day 4 (Thursday).
// Flooring the day count keeps rest non-negative before the epoch, so t = -1 reads 23:59:59.999 of
// the previous day.
Fields Split(double t) {
  Fields f{};
  double days = std::floor(t / kMsPerDay);
  double rest = t - days * kMsPerDay;
  long long z = static_cast<long long>(days) + 719468;
  long long era = (z >= 0 ? z : z - 146096) / 146097;
  long long doe = z - era * 146097;
  long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  long long y = yoe + era * 400;
  long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  long long mp = (5 * doy + 2) / 153;
  long long d = doy - (153 * mp + 2) / 5 + 1;
  long long m = mp < 10 ? mp + 3 : mp - 9;
  f.year = static_cast<double>(y + (m <= 2 ? 1 : 0));
  f.month = static_cast<double>(m - 1);
  f.date = static_cast<double>(d);
  f.hours = std::floor(rest / 3600000);
  f.minutes = std::floor(std::fmod(rest, 3600000) / 60000);
  f.seconds = std::floor(std::fmod(rest, 60000) / 1000);
  f.ms = std::fmod(rest, 1000);
  // The epoch day counts as 4. fmod keeps the sign for negative day counts, hence the lift by 7.
  double wd = std::fmod(days + 4, 7);
  f.day = wd < 0 ? wd + 7 : wd;
  return f;
}

// Fields are not range-checked. Overflowing values carry through plain multiplication; for
// example, hours 25 adds 90,000,000 ms, which is one day and one hour.
double Make(const Fields& f) {
  return DaysFromCivil(f.year, f.month, f.date) * kMsPerDay + f.hours * 3600000 + f.minutes * 60000 + f.seconds * 1000 +
         f.ms;
}

// The zone's offset from UTC at UTC time t, in ms.
double ZoneOffset(double t) {
  // Uses the C library's local time at the whole second. tm_gmtoff is seconds east of UTC, so a
  // zone one hour east gives 3,600,000. Non-finite times and failed conversions count as offset 0.
  if (!std::isfinite(t)) return 0;
  std::time_t secs = static_cast<std::time_t>(std::floor(t / 1000));
  std::tm tm{};
  if (!localtime_r(&secs, &tm)) return 0;
  return static_cast<double>(tm.tm_gmtoff) * 1000;
}

// The offset depends on the very instant being sought, so this takes two steps. It first guesses
// with the offset at local read as UTC, then uses the offset at that guess. In a +1 h zone, local
// 13:00 gives the guess 12:00, whose offset is again 1 h, so the result is 12:00 UTC.
double LocalToUtc(double local) {
  double guess = local - ZoneOffset(local);
  return local - ZoneOffset(guess);
}

double TimeOf(Value self) {
  Object* o = self.AsObject();
  // NaN for anything but a Date-class object holding a number.
  if (!o || o->cls_ != Cls::Date || !o->prim_.IsNumber()) return std::nan("");
  return o->prim_.num;
}

void SetTimeOf(Value self, double t) {
  if (Object* o = self.AsObject(); o && o->cls_ == Cls::Date) {
    // Stores NaN for non-finite times and for times beyond 8.64e15 ms, which is 100,000,000 days
    // either side of the epoch. Objects of other classes are left unchanged.
    if (!std::isfinite(t) || std::fabs(t) > 8.64e15) t = std::nan("");
    o->prim_ = Value(t);
  }
}

// Formats local time; for example, t = 0 in a zone at UTC gives "Thu Jan 1 00:00:00 GMT+0000
// 1970".
std::string Format(double t) {
  if (std::isnan(t)) return "Invalid Date";
  static const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  double off = ZoneOffset(t);
  Fields f = Split(t + off);
  // The offset in whole minutes, truncated toward zero. A zone at -5:30 gives -330, printed as
  // GMT-0530.
  int offMin = static_cast<int>(off / 60000);
  char sign = offMin < 0 ? '-' : '+';
  offMin = std::abs(offMin);
  char buf[96];
  std::snprintf(buf, sizeof buf, "%s %s %d %02d:%02d:%02d GMT%c%02d%02d %d", kDays[static_cast<int>(f.day)],
                kMonths[static_cast<int>(f.month)], static_cast<int>(f.date), static_cast<int>(f.hours),
                static_cast<int>(f.minutes), static_cast<int>(f.seconds), sign, offMin / 60, offMin % 60,
                static_cast<int>(f.year));
  return buf;
}

double FieldsToTime(Vm& vm, Args args, bool utc) {
  Fields f{};
  // Defaults for year, month, date, hours, minutes, seconds and ms: date is 1, the rest are 0.
  double n[7] = {0, 0, 1, 0, 0, 0, 0};
  for (std::size_t i = 0; i < 7 && i < args.size(); ++i) {
    // The first undefined argument ends the list; later arguments are ignored and their fields
    // keep the defaults.
    if (args[i].IsUndefined()) break;
    n[i] = vm.ToNumber(args[i]);
  }
  // Any non-finite field, whether given or converted, makes the whole result NaN.
  for (double d : n)
    if (!std::isfinite(d)) return std::nan("");
  f.year = std::trunc(n[0]);
  // Two-digit years fall in the 1900s, so (99, 11) is December 1999. Negative years and years from
  // 100 up stay as given.
  if (f.year >= 0 && f.year < 100) f.year += 1900;
  f.month = std::trunc(n[1]);
  f.date = std::trunc(n[2]);
  f.hours = std::trunc(n[3]);
  f.minutes = std::trunc(n[4]);
  f.seconds = std::trunc(n[5]);
  f.ms = std::trunc(n[6]);
  double t = Make(f);
  return utc ? t : LocalToUtc(t);
}

// Calling Date as a function ignores the arguments and returns the current time as text.
Value DateCtor(Vm& vm, Value, Args) { return vm.Text(Format(std::floor(vm.host().WallClockMs()))); }

Value DateConstruct(Vm& vm, Value self, Args args) {
  Object* o = self.AsObject();
  if (!o) return self;
  // The class must be set first, because SetTimeOf only writes to Date-class objects.
  o->cls_ = Cls::Date;
  double t;
  // No argument, or an undefined first one, means now, floored to whole ms. A single argument is a
  // time value in ms; two or more are local-time fields.
  if (args.size() == 0 || (args.size() >= 1 && args[0].IsUndefined()))
    t = std::floor(vm.host().WallClockMs());
  else if (args.size() == 1)
    t = vm.ToNumber(args[0]);
  else
    t = FieldsToTime(vm, args, false);
  SetTimeOf(self, t);
  return self;
}

Value Utc(Vm& vm, Value, Args args) { return Value(FieldsToTime(vm, args, true)); }

template <bool kUtc, int kField>
Value Getter(Vm&, Value self, Args) {
  double t = TimeOf(self);
  if (std::isnan(t)) return Value(t);
  Fields f = Split(kUtc ? t : t + ZoneOffset(t));
  // Index 8 is the year less 1900, used by getYear and getUTCYear.
  double v[] = {f.year, f.month, f.date, f.hours, f.minutes, f.seconds, f.ms, f.day, f.year - 1900};
  return Value(v[kField]);
}

// Setters: kField is the first field the arguments set, in the order
// year, month, date, hours, minutes, seconds, ms; kCount how many they may set.
template <bool kUtc, int kField, int kCount>
Value Setter(Vm& vm, Value self, Args args) {
  double t = TimeOf(self);
  if (std::isnan(t)) {
    // On an invalid date only the full-year setters go on, starting from time 0. All other setters
    // return NaN and change nothing.
    if (kField != 0) return Value(t);
    t = 0;
  }
  double local = kUtc ? t : t + ZoneOffset(t);
  Fields f = Split(local);
  double* slots[] = {&f.year, &f.month, &f.date, &f.hours, &f.minutes, &f.seconds, &f.ms};
  // Called with no arguments, the setter makes the date invalid.
  if (args.size() == 0) {
    SetTimeOf(self, std::nan(""));
    return Value(std::nan(""));
  }
  // Each argument overwrites one field from kField onward, and the remaining fields keep their
  // split values. Out-of-range values carry through Make; for example, setHours(25) gives 01:00 on
  // the next day.
  for (int i = 0; i < kCount && i < static_cast<int>(args.size()); ++i) {
    if (args[i].IsUndefined()) break;
    *slots[kField + i] = std::trunc(vm.ToNumber(args[i]));
  }
  double nt = Make(f);
  if (!kUtc) nt = LocalToUtc(nt);
  SetTimeOf(self, nt);
  // Returns the stored value, which SetTimeOf may have turned into NaN.
  return Value(TimeOf(self));
}

Value SetYear(Vm& vm, Value self, Args args) {
  double y = vm.ToNumber(args[0]);
  // Two-digit years map into the 1900s; only the local full year is then set.
  if (y >= 0 && y < 100) y += 1900;
  Value a = Value(y);
  return Setter<false, 0, 1>(vm, self, Args{&a, 1});
}

Value GetTime(Vm&, Value self, Args) { return Value(TimeOf(self)); }

Value SetTime(Vm& vm, Value self, Args args) {
  SetTimeOf(self, vm.ToNumber(args[0]));
  return Value(TimeOf(self));
}

Value GetTimezoneOffset(Vm&, Value self, Args) {
  double t = TimeOf(self);
  // Minutes west of UTC, so the sign is opposite to ZoneOffset: a zone one hour east gives -60. An
  // invalid date uses the offset at the epoch.
  return Value(-ZoneOffset(std::isnan(t) ? 0 : t) / 60000);
}

Value ToStringM(Vm& vm, Value self, Args) { return vm.Text(Format(TimeOf(self))); }

}  // namespace

void InstallDate(Vm& vm) {
  Object* proto = vm.NewObject();
  vm.dateProto_ = proto;
  NativeFunction* ctor = vm.NewNative(DateCtor, DateConstruct, proto);
  ctor->makes_ = Cls::Date;
  vm.global()->Define(vm.Intern("Date"), Value(static_cast<Object*>(ctor)), flag::DontEnum);
  vm.Method(ctor, "UTC", Utc);
  vm.Method(proto, "getFullYear", Getter<false, 0>);
  vm.Method(proto, "getMonth", Getter<false, 1>);
  vm.Method(proto, "getDate", Getter<false, 2>);
  vm.Method(proto, "getHours", Getter<false, 3>);
  vm.Method(proto, "getMinutes", Getter<false, 4>);
  vm.Method(proto, "getSeconds", Getter<false, 5>);
  vm.Method(proto, "getMilliseconds", Getter<false, 6>);
  vm.Method(proto, "getDay", Getter<false, 7>);
  vm.Method(proto, "getYear", Getter<false, 8>);
  vm.Method(proto, "getUTCFullYear", Getter<true, 0>);
  vm.Method(proto, "getUTCMonth", Getter<true, 1>);
  vm.Method(proto, "getUTCDate", Getter<true, 2>);
  vm.Method(proto, "getUTCHours", Getter<true, 3>);
  vm.Method(proto, "getUTCMinutes", Getter<true, 4>);
  vm.Method(proto, "getUTCSeconds", Getter<true, 5>);
  vm.Method(proto, "getUTCMilliseconds", Getter<true, 6>);
  vm.Method(proto, "getUTCDay", Getter<true, 7>);
  vm.Method(proto, "getUTCYear", Getter<true, 8>);
  // The third template argument is how many fields each setter accepts; for example, setHours(h,
  // m, s, ms) takes four, starting at hours.
  vm.Method(proto, "setFullYear", Setter<false, 0, 3>);
  vm.Method(proto, "setMonth", Setter<false, 1, 2>);
  vm.Method(proto, "setDate", Setter<false, 2, 1>);
  vm.Method(proto, "setHours", Setter<false, 3, 4>);
  vm.Method(proto, "setMinutes", Setter<false, 4, 3>);
  vm.Method(proto, "setSeconds", Setter<false, 5, 2>);
  vm.Method(proto, "setMilliseconds", Setter<false, 6, 1>);
  vm.Method(proto, "setUTCFullYear", Setter<true, 0, 3>);
  vm.Method(proto, "setUTCMonth", Setter<true, 1, 2>);
  vm.Method(proto, "setUTCDate", Setter<true, 2, 1>);
  vm.Method(proto, "setUTCHours", Setter<true, 3, 4>);
  vm.Method(proto, "setUTCMinutes", Setter<true, 4, 3>);
  vm.Method(proto, "setUTCSeconds", Setter<true, 5, 2>);
  vm.Method(proto, "setUTCMilliseconds", Setter<true, 6, 1>);
  vm.Method(proto, "setYear", SetYear);
  vm.Method(proto, "getTime", GetTime);
  vm.Method(proto, "valueOf", GetTime);
  vm.Method(proto, "setTime", SetTime);
  vm.Method(proto, "getTimezoneOffset", GetTimezoneOffset);
  vm.Method(proto, "toString", ToStringM);
}

}  // namespace avm1
