// Math: constants and functions.
#include <cmath>

#include "engine/avm1/function.h"
#include "engine/avm1/globals/globals.h"
#include "engine/avm1/vm.h"

namespace avm1 {

namespace {

double Arg(Vm& vm, Args args, std::size_t i) { return i < args.size() ? vm.ToNumber(args[i]) : std::nan(""); }

template <double (*F)(double)>
Value Unary(Vm& vm, Value, Args args) {
  return Value(F(Arg(vm, args, 0)));
}

Value Atan2(Vm& vm, Value, Args a) { return Value(std::atan2(Arg(vm, a, 0), Arg(vm, a, 1))); }
Value Pow(Vm& vm, Value, Args a) { return Value(std::pow(Arg(vm, a, 0), Arg(vm, a, 1))); }
Value Round(Vm& vm, Value, Args a) { return Value(std::floor(Arg(vm, a, 0) + 0.5)); }

Value Max(Vm& vm, Value, Args a) {
  if (a.size() == 0) return Value(-HUGE_VAL);
  double r = -HUGE_VAL;
  for (std::size_t i = 0; i < a.size(); ++i) {
    double d = vm.ToNumber(a[i]);
    if (std::isnan(d)) return Value(d);
    r = std::max(r, d);
  }
  return Value(r);
}

Value Min(Vm& vm, Value, Args a) {
  if (a.size() == 0) return Value(HUGE_VAL);
  double r = HUGE_VAL;
  for (std::size_t i = 0; i < a.size(); ++i) {
    double d = vm.ToNumber(a[i]);
    if (std::isnan(d)) return Value(d);
    r = std::min(r, d);
  }
  return Value(r);
}

Value Random(Vm& vm, Value, Args) { return Value(std::uniform_real_distribution<double>(0.0, 1.0)(vm.random_)); }

double Abs(double d) { return std::fabs(d); }
double Acos(double d) { return std::acos(d); }
double Asin(double d) { return std::asin(d); }
double Atan(double d) { return std::atan(d); }
double Ceil(double d) { return std::ceil(d); }
double Cos(double d) { return std::cos(d); }
double Exp(double d) { return std::exp(d); }
double Floor(double d) { return std::floor(d); }
double Log(double d) { return std::log(d); }
double Sin(double d) { return std::sin(d); }
double Sqrt(double d) { return std::sqrt(d); }
double Tan(double d) { return std::tan(d); }

}  // namespace

void InstallMath(Vm& vm) {
  Object* m = vm.NewObject();
  vm.global()->Define(vm.Intern("Math"), Value(m), flag::DontEnum);
  constexpr std::uint16_t kConst = flag::DontEnum | flag::DontDelete | flag::ReadOnly;
  const std::pair<const char*, double> constants[] = {
      {"E", M_E},         {"LN10", M_LN10}, {"LN2", M_LN2},         {"LOG10E", M_LOG10E},
      {"LOG2E", M_LOG2E}, {"PI", M_PI},     {"SQRT1_2", M_SQRT1_2}, {"SQRT2", M_SQRT2}};
  for (auto& [name, v] : constants) m->Define(vm.Intern(name), Value(v), kConst);
  vm.Method(m, "abs", Unary<Abs>);
  vm.Method(m, "acos", Unary<Acos>);
  vm.Method(m, "asin", Unary<Asin>);
  vm.Method(m, "atan", Unary<Atan>);
  vm.Method(m, "ceil", Unary<Ceil>);
  vm.Method(m, "cos", Unary<Cos>);
  vm.Method(m, "exp", Unary<Exp>);
  vm.Method(m, "floor", Unary<Floor>);
  vm.Method(m, "log", Unary<Log>);
  vm.Method(m, "sin", Unary<Sin>);
  vm.Method(m, "sqrt", Unary<Sqrt>);
  vm.Method(m, "tan", Unary<Tan>);
  vm.Method(m, "atan2", Atan2);
  vm.Method(m, "pow", Pow);
  vm.Method(m, "round", Round);
  vm.Method(m, "max", Max);
  vm.Method(m, "min", Min);
  vm.Method(m, "random", Random);
}

}  // namespace avm1
