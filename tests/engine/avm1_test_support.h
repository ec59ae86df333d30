/*
 * Gives tests a host and a way to hand-build AVM1 bytecode. LogHost gathers every logged line and
 * fixes both clocks, so the output does not depend on time. Asm appends actions byte by byte: a
 * bare opcode, or an opcode, a 16-bit little-endian length and a payload. Code copies those bytes,
 * adds a closing zero byte and a version, and the result goes to Vm::Run. Script pairs a LogHost
 * with a Vm and reaches globals, constructors, members and methods by name.
 */
#pragma once
// Builds AVM1 action lists by hand and runs them on a machine whose log is kept.
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/avm1/vm.h"
#include "swf/action_codes.h"

namespace avm1test {

class LogHost : public avm1::Host {
 public:
  // Every line is followed by a newline, so expected logs end in "\n".
  void Log(std::string_view line) override {
    log += line;
    log += '\n';
  }
  double TimerMs() override { return 0; }
  // A fixed timer and wall clock keep time-based output the same on every run.
  double WallClockMs() override { return 981152406000.0; }
  std::string log;
};

// An action list under construction.
class Asm {
 public:
  Asm& Op(std::uint8_t code) {
    b.push_back(code);
    return *this;
  }
  // The length is two bytes, low byte first, so a payload must stay under 65536 bytes.
  Asm& Rec(std::uint8_t code, const std::vector<std::uint8_t>& payload) {
    b.push_back(code);
    b.push_back(static_cast<std::uint8_t>(payload.size()));
    b.push_back(static_cast<std::uint8_t>(payload.size() >> 8));
    b.insert(b.end(), payload.begin(), payload.end());
    return *this;
  }
  // Push type 0 is a string, ended by a zero byte.
  Asm& Str(const std::string& s) { return Rec(swf::action::Push, Bytes(0, s)); }
  // Push type 6 writes the high 32-bit half of the double first, then the low half, each low byte
  // first. For 1.0 (0x3FF0000000000000) the payload is 6, 00 00 F0 3F, 00 00 00 00.
  Asm& Num(double d) {
    std::uint64_t u;
    std::memcpy(&u, &d, 8);
    std::vector<std::uint8_t> p{6};
    for (int i = 4; i < 8; ++i) p.push_back(static_cast<std::uint8_t>(u >> (8 * i)));
    for (int i = 0; i < 4; ++i) p.push_back(static_cast<std::uint8_t>(u >> (8 * i)));
    return Rec(swf::action::Push, p);
  }
  // Push type 4 reads register r.
  Asm& Reg(std::uint8_t r) { return Rec(swf::action::Push, {4, r}); }
  // Push type 3 is undefined and has no further bytes.
  Asm& Undef() { return Rec(swf::action::Push, {3}); }
  Asm& Trace(const std::string& s) { return Str(s).Op(swf::action::Trace); }
  // Pushes `function (params...) { body }`.
  Asm& Function(const Asm& body, const std::vector<std::string>& params = {}) {
    // The name is empty, only its zero terminator.
    std::vector<std::uint8_t> def{0};  // no name
    auto put16 = [&def](std::size_t v) {
      def.push_back(static_cast<std::uint8_t>(v));
      def.push_back(static_cast<std::uint8_t>(v >> 8));
    };
    // Parameter count, each name ended by a zero byte, then the body size, each number two bytes
    // with the low byte first.
    put16(params.size());
    for (const auto& p : params) {
      def.insert(def.end(), p.begin(), p.end());
      def.push_back(0);
    }
    put16(body.b.size());
    // The body follows the record rather than sitting inside it, so the record's length covers
    // only the header while the body size says how far the function reaches.
    Rec(swf::action::DefineFunction, def);
    b.insert(b.end(), body.b.begin(), body.b.end());
    return *this;
  }
  // Branch with a 16-bit offset relative to the next action.
  Asm& Branch(std::uint8_t code, std::int16_t off) {
    // With the low byte first, -5 is the size of the branch record itself, so it jumps back to its
    // own start.
    return Rec(code, {static_cast<std::uint8_t>(off), static_cast<std::uint8_t>(off >> 8)});
  }
  static std::vector<std::uint8_t> Bytes(std::uint8_t type, const std::string& s) {
    std::vector<std::uint8_t> p{type};
    p.insert(p.end(), s.begin(), s.end());
    p.push_back(0);
    return p;
  }
  // The appended zero is the End action, so a list ends even when the test adds none.
  avm1::CodePtr Code(int version = 8) const {
    auto c = std::make_shared<avm1::Code>();
    c->bytes = b;
    c->bytes.push_back(0);
    c->version = version;
    return c;
  }
  std::vector<std::uint8_t> b;
};

// A machine driven from C++: built-in classes constructed and called by name.
class Script {
 public:
  // host is declared before vm, so it is built first and the vm gets a live object; the order of
  // the members matters.
  explicit Script(int version = 8) : vm(host, version) {}
  avm1::Value Global(const std::string& name) { return vm.Get(vm.global(), vm.Intern(name)); }
  avm1::Value New(const std::string& cls, std::vector<avm1::Value> args = {}) {
    return vm.Construct(Global(cls), avm1::Args{args.data(), args.size()});
  }
  avm1::Value Call(avm1::Value self, const std::string& method, std::vector<avm1::Value> args = {}) {
    return vm.CallMethod(self, vm.Intern(method), avm1::Args{args.data(), args.size()});
  }
  avm1::Value Get(avm1::Value self, const std::string& name) { return vm.GetMember(self, vm.Intern(name)); }
  void Set(avm1::Value self, const std::string& name, avm1::Value v) {
    vm.SetMember(self, avm1::Value(vm.Intern(name)), v);
  }
  avm1::Value Text(const std::string& s) { return vm.Text(s); }
  std::string Str(avm1::Value v) { return vm.ToString(v); }
  LogHost host;
  avm1::Vm vm;
};

}  // namespace avm1test
