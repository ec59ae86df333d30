// The action loop: one switch over the action codes of SWF 3 to 7.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/avm1/activation.h"
#include "engine/avm1/globals/globals.h"
#include "engine/avm1/vm.h"
#include "engine/data/loaded_text.h"
#include "platform/control/fscommand.h"
#include "swf/action_codes.h"

namespace avm1 {

namespace {

namespace op = swf::action;

struct Rd {
  const std::uint8_t* p;
  std::size_t pos, end;
  bool ok = true;
  std::uint8_t U8() { return pos + 1 <= end ? p[pos++] : (ok = false, 0); }
  std::uint16_t U16() {
    if (pos + 2 > end) return ok = false, 0;
    std::uint16_t v = static_cast<std::uint16_t>(p[pos] | (p[pos + 1] << 8));
    pos += 2;
    return v;
  }
  std::uint32_t U32() {
    if (pos + 4 > end) return ok = false, 0;
    std::uint32_t v = p[pos] | (p[pos + 1] << 8) | (p[pos + 2] << 16) | (static_cast<std::uint32_t>(p[pos + 3]) << 24);
    pos += 4;
    return v;
  }
  std::string_view Cstr() {
    std::size_t s = pos;
    while (pos < end && p[pos]) ++pos;
    std::string_view v(reinterpret_cast<const char*>(p + s), pos - s);
    if (pos < end)
      ++pos;
    else
      ok = false;
    return v;
  }
};

const char* const kPropNames[] = {"_x",           "_y",           "_xscale",       "_yscale",       "_currentframe",
                                  "_totalframes", "_alpha",       "_visible",      "_width",        "_height",
                                  "_rotation",    "_target",      "_framesloaded", "_name",         "_droptarget",
                                  "_url",         "_highquality", "_focusrect",    "_soundbuftime", "_quality",
                                  "_xmouse",      "_ymouse"};

// Compares two values with ECMA-262's abstract equality as the player does it.
// Clip values name their clip by its path: two with the same path are equal.
bool SameObject(Object* a, Object* b) {
  if (a == b) return true;
  if (a->cls_ != Cls::Clip || b->cls_ != Cls::Clip) return false;
  auto* x = static_cast<ClipObject*>(a);
  auto* y = static_cast<ClipObject*>(b);
  return x->Alive() && y->Alive() && x->TargetPath(false) == y->TargetPath(false);
}

bool LooseEquals(Vm& vm, Value a, Value b) {
  if (a.type == b.type) {
    switch (a.type) {
      case Type::Undefined:
      case Type::Null:
        return true;
      case Type::Number:
        // NaN is equal to itself here.
        return a.num == b.num || (std::isnan(a.num) && std::isnan(b.num));
      case Type::String:
        return a.str == b.str || a.str->s() == b.str->s();
      case Type::Bool:
        return a.b == b.b;
      case Type::Object:
        if (SameObject(a.obj, b.obj)) return true;
        if (vm.version() > 5) return false;
        {
          // SWF 5 compares two objects by their primitives.
          Value pa = vm.ToPrimitive(a);
          Value pb = vm.ToPrimitive(b);
          if (pa.IsObject() && pb.IsObject()) return pa.obj == pb.obj;
          return LooseEquals(vm, pa, pb);
        }
    }
  }
  if (a.IsNullish() && b.IsNullish()) return true;
  if (a.IsNullish() || b.IsNullish()) {
    // An object with no primitive value equals undefined and null.
    Value o = a.IsObject() ? a : b;
    return o.IsObject() && vm.ToPrimitive(o).IsNullish();
  }
  if (a.type == Type::Number && b.type == Type::String) return a.num == vm.ToNumber(b);
  if (a.type == Type::String && b.type == Type::Number) return vm.ToNumber(a) == b.num;
  if (a.type == Type::Bool) return LooseEquals(vm, Value(a.b ? 1.0 : 0.0), b);
  if (b.type == Type::Bool) return LooseEquals(vm, a, Value(b.b ? 1.0 : 0.0));
  if (a.type == Type::Object && b.type != Type::Object) {
    Value p = vm.ToPrimitive(a);
    if (p.type == Type::Object) return false;
    return LooseEquals(vm, p, b);
  }
  if (b.type == Type::Object && a.type != Type::Object) {
    Value p = vm.ToPrimitive(b);
    if (p.type == Type::Object) return false;
    return LooseEquals(vm, a, p);
  }
  return false;
}

bool StrictEquals(Value a, Value b) {
  if (a.type != b.type) return false;
  switch (a.type) {
    case Type::Undefined:
    case Type::Null:
      return true;
    case Type::Number:
      return a.num == b.num || (std::isnan(a.num) && std::isnan(b.num));
    case Type::String:
      return a.str == b.str || a.str->s() == b.str->s();
    case Type::Bool:
      return a.b == b.b;
    case Type::Object:
      return SameObject(a.obj, b.obj);
  }
  return false;
}

// The next code point of UTF-8 text at `i`, a pair of surrogates in their
// three-byte forms read as the one character they stand for.
std::uint32_t NextCodePoint(std::string_view s, std::size_t& i) {
  auto byte = [&](std::size_t k) { return k < s.size() ? static_cast<unsigned char>(s[k]) : 0u; };
  const unsigned b0 = byte(i);
  const std::size_t len = b0 < 0x80 ? 1 : b0 < 0xE0 ? 2 : b0 < 0xF0 ? 3 : 4;
  std::uint32_t cp = len == 1 ? b0 : b0 & (0x7Fu >> len);
  for (std::size_t k = 1; k < len; ++k) cp = (cp << 6) | (byte(i + k) & 0x3F);
  i += len;
  if (cp >= 0xD800 && cp < 0xDC00 && byte(i) == 0xED && byte(i + 1) >= 0xB0) {
    std::size_t j = i;
    const std::uint32_t low = NextCodePoint(s, j);
    cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
    i = j;
  }
  return cp;
}

// Strings order by their characters' code points.
bool StringLessThan(std::string_view a, std::string_view b) {
  std::size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    const std::uint32_t x = NextCodePoint(a, i), y = NextCodePoint(b, j);
    if (x != y) return x < y;
  }
  return i >= a.size() && j < b.size();
}

// a < b (or a > b when `greater`) as Less2 and Greater compute it: true,
// false, or undefined (NaN involved). The left operand converts first.
// An operand that stays an object (other than a clip, which counts as NaN)
// makes the answer false at once.
Value Compare(Vm& vm, Value a, Value b, bool greater) {
  auto stuck = [](Value v) { return v.IsObject() && v.obj->cls_ != Cls::Clip; };
  a = vm.ToPrimitive(a);
  if (stuck(a)) return Value(false);
  b = vm.ToPrimitive(b);
  if (stuck(b)) return Value(false);
  if (greater) std::swap(a, b);
  if (a.type == Type::String && b.type == Type::String) return Value(StringLessThan(a.str->s(), b.str->s()));
  double x = vm.ToNumber(a), y = vm.ToNumber(b);
  if (std::isnan(x) || std::isnan(y)) return Value();
  return Value(x < y);
}

// The byte offset of a count of UTF-16 units into UTF-8 text: a character of
// four bytes counts two units, and a count that ends inside one takes it whole.
std::size_t Utf8Offset(const std::string& s, std::size_t units) {
  std::size_t i = 0;
  while (i < s.size() && units > 0) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    i += c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    units -= std::min<std::size_t>(units, c >= 0xF0 ? 2 : 1);
  }
  return std::min(i, s.size());
}

std::string Utf8Encode(std::uint32_t cp) {
  std::string out;
  engine::data::AppendUtf8Unchecked(out, cp);
  return out;
}

std::uint32_t Utf8First(const std::string& s) {
  if (s.empty()) return 0;
  unsigned char c = static_cast<unsigned char>(s[0]);
  if (c < 0x80) return c;
  // A character beyond the 16-bit range has no single code.
  if (c >= 0xF0) return 0xFFFD;
  int n = c < 0xE0 ? 1 : 2;
  std::uint32_t cp = c & (0x3F >> n);
  for (int i = 1; i <= n && i < static_cast<int>(s.size()); ++i) cp = (cp << 6) | (s[i] & 0x3F);
  return cp;
}

// Text in the actions of SWF 5 and earlier is in the Windows Western code
// page; the machine keeps UTF-8.
std::string_view LegacyText(std::string_view s, int version, std::string& buf) {
  if (version > 5) return s;
  bool high = false;
  for (char c : s) high |= static_cast<unsigned char>(c) >= 0x80;
  if (!high) return s;
  static constexpr std::uint16_t k80[32] = {0x20AC, 0x81,   0x201A, 0x192,  0x201E, 0x2026, 0x2020, 0x2021,
                                            0x2C6,  0x2030, 0x160,  0x2039, 0x152,  0x8D,   0x17D,  0x8F,
                                            0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                            0x2DC,  0x2122, 0x161,  0x203A, 0x153,  0x9D,   0x17E,  0x178};
  buf.clear();
  for (char c : s) {
    auto u = static_cast<unsigned char>(c);
    engine::data::AppendUtf8Unchecked(buf, u >= 0x80 && u < 0xA0 ? k80[u - 0x80] : u);
  }
  return buf;
}

// Register `reg` as the running code sees it: its own, or past its count the
// one of the action list it runs under (the four registers of a timeline).
Value* RegisterSlot(Vm& vm, Frame& f, std::size_t reg) {
  if (reg < f.regCount) return &vm.regs_[f.regBase + reg];
  for (auto it = vm.frames_.rbegin(); it != vm.frames_.rend(); ++it) {
    Frame* top = *it;
    if (top->fn) continue;
    return reg < top->regCount ? &vm.regs_[top->regBase + reg] : nullptr;
  }
  return nullptr;
}

}  // namespace

Vm::Flow Vm::RunRange(Frame& f, std::size_t start, std::size_t end) {
  std::size_t pc = start;
  return Exec(f, pc, start, end);
}

// Runs [start, end) from `pc`. Returns Return when the function returned or the
// list ended; Next when pc reached `end` or a branch left the range (pc holds
// where it went).
Vm::Flow Vm::Exec(Frame& f, std::size_t& pc, std::size_t start, std::size_t end) {
  const std::uint8_t* b = f.code->bytes.data();
  const bool cs = f.version >= 7;
  auto& S = stack_;
  const std::size_t sb = f.stackBase;
  auto pop = [&]() -> Value {
    if (S.size() <= sb) return Value();
    Value v = S.back();
    S.pop_back();
    return v;
  };
  auto push = [&](Value v) { S.push_back(v); };
  auto pushBool = [&](bool x) { S.push_back(f.version < 5 ? Value(x ? 1.0 : 0.0) : Value(x)); };
  auto popArgs = [&](std::vector<Value>& out) {
    // A count past what the stack holds takes everything there is.
    double n = Num(pop());
    std::size_t avail = S.size() > sb ? S.size() - sb : 0;
    std::size_t count = n > 0 ? (n < static_cast<double>(avail) ? static_cast<std::size_t>(n) : avail) : 0;
    out.clear();
    for (std::size_t i = 0; i < count; ++i) out.push_back(pop());
  };
  std::vector<Value> argv;
  std::string text;  // scratch for decoded action text
  auto clipOf = [&](Object* o) -> ClipObject* {
    return o && o->cls_ == Cls::Clip ? static_cast<ClipObject*>(o) : nullptr;
  };

  while (pc < end) {
    if (++opsSinceCheck_ >= 8192) CheckTime();
    std::uint8_t code = b[pc];
    std::size_t data = pc + 1, len = 0;
    if (code >= 0x80) {
      if (pc + 3 > end) return Flow::Return;
      len = b[pc + 1] | (b[pc + 2] << 8);
      data = pc + 3;
    }
    std::size_t next = data + len;
    if (next > end) return Flow::Return;  // a record past the end ends the list
    Rd r{b, data, next};
    switch (code) {
      case op::End:
        return Flow::Return;

      // --- SWF 3 timeline ---
      case op::NextFrame:
        if (auto* c = clipOf(f.target)) c->NextFrame();
        break;
      case op::PrevFrame:
        if (auto* c = clipOf(f.target)) c->PrevFrame();
        break;
      case op::Play:
        if (auto* c = clipOf(f.target)) c->Play();
        break;
      case op::Stop:
        if (auto* c = clipOf(f.target)) c->Stop();
        break;
      case op::ToggleQuality:
        if (auto* c = clipOf(f.target)) c->ToggleQuality();
        break;
      case op::StopSounds:
        if (auto* c = clipOf(f.target)) c->StopSounds();
        break;
      case op::GotoFrame: {
        int frame = r.U16();
        if (auto* c = clipOf(f.target)) c->GotoFrame(frame, false);
        break;
      }
      case op::GoToLabel: {
        std::string label(r.Cstr());
        if (auto* c = clipOf(f.target)) c->GotoLabel(label, false);
        break;
      }
      case op::GetUrl: {
        std::string url(r.Cstr());
        std::string target(r.Cstr());
        TargetLoad load;
        std::string_view command;
        if (platform::SplitFsCommandUrl(url, command)) {
          host_.FsCommand(command, target);
        } else if (IsLevelName(target, &load.level)) {
          load.url = url;
          host_.LoadIntoTarget(load);
        } else {
          host_.GetUrl(url, target, 0);
        }
        break;
      }
      case op::WaitForFrame: {
        int frame = r.U16();
        int skip = r.U8();
        auto* c = clipOf(f.target);
        if (c && frame >= c->FramesLoaded() && frame < c->TotalFrames())
          pc = SkipActions(f, next, skip, end), next = pc;
        break;
      }
      case op::WaitForFrame2: {
        int skip = r.U8();
        Value fr = pop();
        auto* c = clipOf(f.target);
        if (c && !FrameLoaded(*c, fr)) pc = SkipActions(f, next, skip, end), next = pc;
        break;
      }
      case op::SetTarget: {
        std::string path(r.Cstr());
        SetTarget(f, path);
        break;
      }
      case op::SetTarget2: {
        Value v = pop();
        // A clip is found again by its path (the first clip of that name
        // there); one off the display list stays the target itself.
        if (v.IsObject() && v.obj->cls_ == Cls::Clip) {
          Frame probe = f;
          probe.target = f.base;
          Object* found = ResolveTargetString(probe, static_cast<ClipObject*>(v.obj)->TargetPath(false));
          SetTargetObject(f, found ? found : v.obj);
        } else
          SetTarget(f, v.IsUndefined() ? std::string() : ToString(v));
        break;
      }

      // --- SWF 4 arithmetic ---
      case op::Add: {
        Value yv = pop(), xv = pop();
        double x = Num(xv), y = Num(yv);
        push(Value(x + y));
        break;
      }
      case op::Subtract: {
        Value yv = pop(), xv = pop();
        double x = Num(xv), y = Num(yv);
        push(Value(x - y));
        break;
      }
      case op::Multiply: {
        Value yv = pop(), xv = pop();
        double x = Num(xv), y = Num(yv);
        push(Value(x * y));
        break;
      }
      case op::Divide: {
        Value yv = pop(), xv = pop();
        double x = Num(xv), y = Num(yv);
        if (y == 0 && f.version < 5)
          push(Value(Intern("#ERROR#")));
        else
          push(Value(x / y));
        break;
      }
      case op::Equals: {
        Value yv = pop(), xv = pop();
        double y = Num(yv), x = Num(xv);  // right operand first
        pushBool(x == y);
        break;
      }
      case op::Less: {
        Value yv = pop(), xv = pop();
        double x = Num(xv), y = Num(yv);
        pushBool(x < y);
        break;
      }
      case op::And: {
        Value yv = pop(), xv = pop();
        bool x = ToBool(xv), y = ToBool(yv);
        pushBool(x && y);
        break;
      }
      case op::Or: {
        Value yv = pop(), xv = pop();
        bool x = ToBool(xv), y = ToBool(yv);
        pushBool(x || y);
        break;
      }
      case op::Not:
        pushBool(!ToBool(pop()));
        break;
      case op::StringEquals: {
        Str* y = ToStr(pop());
        Str* x = ToStr(pop());
        pushBool(x->s() == y->s());
        break;
      }
      case op::StringLess: {
        Str* y = ToStr(pop());
        Str* x = ToStr(pop());
        pushBool(StringLessThan(x->s(), y->s()));
        break;
      }
      case op::StringGreater: {
        Str* y = ToStr(pop());
        Str* x = ToStr(pop());
        pushBool(StringLessThan(y->s(), x->s()));
        break;
      }
      case op::StringLength:
      case op::MBStringLength:
        push(Value(static_cast<double>(ToStr(pop())->Length())));
        break;
      case op::StringAdd: {
        Str* y = ToStr(pop());
        Str* x = ToStr(pop());
        push(Value(NewStr(x->s() + y->s())));
        break;
      }
      case op::StringExtract:
      case op::MBStringExtract: {
        double count = Num(pop());
        double index = Num(pop());
        const std::string& s = ToStr(pop())->s();
        // 1-based index and count wrap as 32-bit integers; out-of-range parts are clipped.
        long long i = static_cast<long long>(ToInt32(index)) - 1;
        long long n = ToInt32(count);
        long long total = static_cast<long long>(Str(std::string(s)).Length());
        if (i < 0) i = 0;
        if (n < 0 || i + n > total) n = std::max(0LL, total - i);
        std::size_t a = Utf8Offset(s, static_cast<std::size_t>(i));
        std::size_t e = Utf8Offset(s, static_cast<std::size_t>(i + n));
        push(Value(NewStr(s.substr(a, e - a))));
        break;
      }
      case op::Pop:
        pop();
        break;
      case op::ToInteger: {
        double d = Num(pop());
        push(Value(std::isnan(d) ? 0.0 : std::trunc(d)));
        break;
      }
      case op::CharToAscii:
      case op::MBCharToAscii: {
        const std::string& s = ToStr(pop())->s();
        push(Value(s.empty() ? (f.version >= 7 ? std::nan("") : 0.0) : static_cast<double>(Utf8First(s))));
        break;
      }
      case op::AsciiToChar:
      case op::MBAsciiToChar: {
        double d = Num(pop());
        std::uint32_t cp = static_cast<std::uint32_t>(ToInt32(d)) & 0xFFFF;
        if (cp >= 0xD800 && cp < 0xE000) cp = 0xFFFD;  // half a pair is no character
        push(Value(NewStr(cp ? Utf8Encode(cp) : std::string())));
        break;
      }
      case op::GetVariable: {
        Value name = pop();
        push(GetVariable(f, ToStr(name)));
        break;
      }
      case op::SetVariable: {
        Value v = pop();
        Value name = pop();
        SetVariable(f, ToStr(name), v);
        break;
      }
      case op::GetProperty: {
        double idx = Num(pop());
        Value tv = pop();
        Object* t = tv.IsObject() ? tv.obj : ResolveTargetString(f, ToString(tv));
        int i = std::isnan(idx) ? -1 : ClampToInt32(idx);
        if (t && i >= 0 && i < 22)
          push(GetMember(Value(t), Intern(kPropNames[i])));
        else
          push(Value());
        break;
      }
      case op::SetProperty: {
        Value v = pop();
        double idx = Num(pop());
        Value tv = pop();
        Object* t = tv.IsObject() ? tv.obj : ResolveTargetString(f, ToString(tv));
        int i = std::isnan(idx) ? -1 : ClampToInt32(idx);
        if (t && i >= 0 && i < 22) Set(t, Intern(kPropNames[i]), v);
        break;
      }
      case op::CloneSprite: {
        double depth = Num(pop());
        Str* name = ToStr(pop());
        Value src = pop();
        Object* o = src.IsObject() ? src.obj : ResolveTargetString(f, ToString(src));
        if (auto* c = clipOf(o)) c->CloneSprite(*this, name->s(), ClampToInt32(depth));
        break;
      }
      case op::RemoveSprite: {
        Value src = pop();
        Object* o = src.IsObject() ? src.obj : ResolveTargetString(f, ToString(src));
        if (auto* c = clipOf(o)) c->RemoveSprite(*this);
        break;
      }
      case op::Trace: {
        Value v = pop();
        std::string text = v.IsUndefined() ? std::string("undefined") : ToString(v);
        // The log ends a line at a carriage return as at a line feed.
        for (std::size_t i = 0; i < text.size(); ++i) {
          if (text[i] == '\r') text[i] = '\n';
        }
        host_.Log(text);
        break;
      }
      case op::StartDrag: {
        Value t = pop();
        bool lock = ToBool(pop());
        bool constrain = ToBool(pop());
        double rect[4];
        if (constrain) {
          rect[3] = Num(pop());
          rect[2] = Num(pop());
          rect[1] = Num(pop());
          rect[0] = Num(pop());
        }
        Object* o = t.IsObject() ? t.obj : ResolveTargetString(f, ToString(t));
        if (auto* c = clipOf(o)) c->StartDrag(*this, lock, constrain ? rect : nullptr);
        break;
      }
      case op::EndDrag:
        if (auto* c = clipOf(f.target)) c->StopDrag(*this);
        break;
      case op::RandomNumber: {
        double max = Num(pop());
        int m = std::isnan(max) ? 0 : ToInt32(max);
        push(Value(m > 0 ? static_cast<double>(random_() % static_cast<std::uint32_t>(m)) : 0.0));
        break;
      }
      case op::GetTime:
        push(Value(std::floor(host_.TimerMs())));
        break;
      case op::FsCommand2: {
        popArgs(argv);
        break;
      }

      case op::Push: {
        while (r.pos < next && r.ok) {
          std::uint8_t t = r.U8();
          switch (t) {
            case 0:
              push(Value(Intern(LegacyText(r.Cstr(), f.version, text))));
              break;
            case 1: {
              std::uint32_t u = r.U32();
              float fl;
              std::memcpy(&fl, &u, 4);
              push(Value(static_cast<double>(fl)));
              break;
            }
            case 2:
              push(Value::Null());
              break;
            case 3:
              push(Value());
              break;
            case 4: {
              std::uint8_t reg = r.U8();
              Value* slot = RegisterSlot(*this, f, reg);
              push(slot ? *slot : Value());
              break;
            }
            case 5:
              push(Value(r.U8() != 0));
              break;
            case 6: {
              std::uint64_t hi = r.U32(), lo = r.U32();
              std::uint64_t u = (hi << 32) | lo;
              double d;
              std::memcpy(&d, &u, 8);
              push(Value(d));
              break;
            }
            case 7:
              push(Value(static_cast<double>(static_cast<std::int32_t>(r.U32()))));
              break;
            case 8: {
              std::uint8_t i = r.U8();
              push(f.pool && i < f.pool->items_.size() ? f.pool->items_[i] : Value());
              break;
            }
            case 9: {
              std::uint16_t i = r.U16();
              push(f.pool && i < f.pool->items_.size() ? f.pool->items_[i] : Value());
              break;
            }
            default:
              r.ok = false;
              break;
          }
        }
        break;
      }
      case op::Jump: {
        std::int16_t off = static_cast<std::int16_t>(r.U16());
        std::size_t target = next + off;
        if (off < 0) MaybeCollectAt(f);
        if (target < start || target > end) {
          pc = target;
          return Flow::Next;
        }
        pc = target;
        continue;
      }
      case op::If: {
        std::int16_t off = static_cast<std::int16_t>(r.U16());
        Value c = pop();
        if (c.type == Type::Bool ? c.b : ToBool(c)) {
          std::size_t target = next + off;
          if (off < 0) MaybeCollectAt(f);
          if (target < start || target > end) {
            pc = target;
            return Flow::Next;
          }
          pc = target;
          continue;
        }
        break;
      }
      case op::Call: {
        Value fr = pop();
        CallFrame(f, fr);
        break;
      }
      case op::GotoFrame2: {
        std::uint8_t flags = r.U8();
        int bias = (flags & 2) ? r.U16() : 0;
        Value fr = pop();
        GotoFrame2(f, fr, (flags & 1) != 0, bias);
        break;
      }
      case op::GetUrl2: {
        std::uint8_t flags = r.U8();
        Value target = pop();
        Value url = pop();
        std::string u = ToString(url);
        if (std::string_view command; platform::SplitFsCommandUrl(u, command)) {
          host_.FsCommand(command, ToString(target));
          break;
        }
        // Flag 0x40 loads into a clip, 0x80 loads variables; a "_levelN" window loads into that level.
        TargetLoad load;
        load.url = u;
        load.variables = (flags & 0x80) != 0;
        load.method = flags & 3;
        load.source = f.target;
        const std::string targetText = target.IsObject() ? std::string() : ToString(target);
        if (IsLevelName(targetText, &load.level) || (flags & 0xC0)) {
          if (load.level < 0) load.target = target.IsObject() ? target.AsObject() : ResolveTargetString(f, targetText);
          host_.LoadIntoTarget(load);
        } else {
          // A browser window gets the current clip's variables in the query, whichever the method.
          host_.GetUrl((flags & 3) ? WithVariables(*this, u, f.target) : u, ToString(target), flags & 3);
        }
        break;
      }

      // --- SWF 5 ---
      case op::ConstantPool: {
        std::uint16_t n = r.U16();
        Pool* p = heap_.New<Pool>();
        p->items_.reserve(n);
        for (std::uint16_t i = 0; i < n && r.ok; ++i) {
          std::string_view s = r.Cstr();
          if (!r.ok) break;
          p->items_.push_back(Value(Intern(LegacyText(s, f.version, text))));
        }
        f.pool = p;
        break;
      }
      case op::Delete: {
        Str* name = ToStr(pop());
        Value obj = pop();
        Object* o = obj.AsObject();
        pushBool(o ? Delete(o, Intern(name->s())) : false);
        break;
      }
      case op::Delete2: {
        Str* name = ToStr(pop());
        pushBool(DeleteVariable(f, name));
        break;
      }
      case op::DefineLocal: {
        Value v = pop();
        Str* name = Intern(ToStr(pop())->s());
        Object* o = f.fn ? Locals(f) : f.target;
        if (o) {
          if (f.fn) {
            Property* p = o->FindOwn(name, cs);
            if (p)
              p->value = v;
            else
              o->props_.Add(name).value = v;
          } else {
            Set(o, name, v);
          }
        }
        break;
      }
      case op::DefineLocal2: {
        Str* name = Intern(ToStr(pop())->s());
        Object* o = f.fn ? Locals(f) : f.target;
        // On a timeline an inherited property counts as already defined.
        if (o && !(f.fn ? HasOwn(o, name) : Has(o, name))) {
          if (f.fn)
            o->props_.Add(name);
          else
            Set(o, name, Value());
        }
        break;
      }
      case op::CallFunction: {
        Str* name = ToStr(pop());
        popArgs(argv);
        Value self;
        Value fn = LookupFunction(f, name, &self);
        // `super(...)` by name calls the constructor above, as CallMethod does.
        if (fn.IsObject() && fn.obj->cls_ == Cls::Super) {
          push(CallMethodOp(f, fn, Value(), argv));
          break;
        }
        push(CallValue(f, fn, self, argv, nullptr));
        // Code whose clip has left the display list stops at its next call.
        if (BaseGone(f)) return Flow::Return;
        break;
      }
      case op::CallMethod: {
        Value nameV = pop();
        Value obj = pop();
        popArgs(argv);
        push(CallMethodOp(f, obj, nameV, argv));
        if (!obj.IsUndefined() && !obj.IsNull() && BaseGone(f)) return Flow::Return;
        break;
      }
      case op::NewObject: {
        Str* name = ToStr(pop());
        popArgs(argv);
        Value self;
        Value ctor = LookupFunction(f, name, &self);
        push(ConstructOp(f, ctor, argv));
        if (BaseGone(f)) return Flow::Return;
        break;
      }
      case op::NewMethod: {
        Value nameV = pop();
        Value obj = pop();
        popArgs(argv);
        Value ctor = nameV.IsUndefined() || (nameV.IsString() && nameV.str->s().empty()) ? obj : GetMember(obj, nameV);
        push(ConstructOp(f, ctor, argv));
        if (!obj.IsUndefined() && !obj.IsNull() && BaseGone(f)) return Flow::Return;
        break;
      }
      case op::Return: {
        f.ret = pop();
        return Flow::Return;
      }
      case op::Modulo: {
        Value yv = pop(), xv = pop();
        double x = Num(xv), y = Num(yv);
        // Integers in range take the integer path; fmod is slow.
        if (std::fabs(x) < 9e15 && std::fabs(y) < 9e15 && y != 0 &&
            x == static_cast<double>(static_cast<std::int64_t>(x)) &&
            y == static_cast<double>(static_cast<std::int64_t>(y))) {
          std::int64_t r = static_cast<std::int64_t>(x) % static_cast<std::int64_t>(y);
          push(Value(r == 0 && x < 0 ? -0.0 : static_cast<double>(r)));
        } else {
          push(Value(std::fmod(x, y)));
        }
        break;
      }
      case op::InitArray: {
        double n = Num(pop());
        std::size_t count = (n > 0 && n < 1e7) ? static_cast<std::size_t>(n) : 0;
        ArrayObject* a = NewArray();
        count = std::min(count, S.size() > sb ? S.size() - sb : 0);
        a->elems_.reserve(count);
        for (std::size_t i = 0; i < count; ++i) a->elems_.push_back(pop());
        push(Value(static_cast<Object*>(a)));
        break;
      }
      case op::InitObject: {
        double n = Num(pop());
        std::size_t pairsHeld = (S.size() > sb ? S.size() - sb : 0) / 2;
        // More pairs than the stack holds: no object, and nothing is taken.
        if (n > static_cast<double>(pairsHeld)) {
          push(Value());
          break;
        }
        std::size_t count = n > 0 ? static_cast<std::size_t>(n) : 0;
        Object* o = NewObject();
        std::vector<std::pair<Value, Value>> pairs;
        for (std::size_t i = 0; i < count; ++i) {
          Value v = pop();
          Value k = pop();
          pairs.emplace_back(k, v);
        }
        // Defined in the order they come off the stack (last pair first).
        for (auto& [k, v] : pairs) Set(o, Key(k), v);
        push(Value(o));
        break;
      }
      case op::TypeOf:
        push(Value(Intern(TypeOf(pop()))));
        break;
      case op::TargetPath: {
        Value v = pop();
        auto* c = clipOf(v.AsObject());
        push(c ? Value(NewStr(c->TargetPath(false))) : Value());
        break;
      }
      case op::Enumerate:
      case op::Enumerate2: {
        Value v = pop();
        Object* o = nullptr;
        if (code == op::Enumerate) {
          Value got = GetVariable(f, ToStr(v));
          o = got.AsObject();
        } else {
          o = v.AsObject();
        }
        push(Value());
        if (o) {
          std::vector<Str*> names = Enumerate(o);
          for (auto it = names.rbegin(); it != names.rend(); ++it) push(Value(*it));
        }
        break;
      }
      case op::Add2: {
        Value y = pop(), x = pop();
        if (x.type == Type::Number && y.type == Type::Number) {
          push(Value(x.num + y.num));
          break;
        }
        // An operand that stays an object joins as its text; a clip (whose
        // valueOf gives the clip) stays one and counts as NaN.
        auto operand = [&](Value v) {
          Value p = ToPrimitive(v);
          return p.IsObject() && p.obj->cls_ != Cls::Clip ? Value(ToStr(v)) : p;
        };
        x = operand(x);
        y = operand(y);
        if (x.type == Type::String || y.type == Type::String) {
          Str* xs = ToStr(x);
          Str* ys = ToStr(y);
          std::string s;
          s.reserve(xs->s().size() + ys->s().size());
          s += xs->s();
          s += ys->s();
          Str* out = NewStr(std::move(s));
          out->ascii_ = xs->ascii_ && ys->ascii_;
          push(Value(out));
        } else {
          push(Value(ToNumber(x) + ToNumber(y)));
        }
        break;
      }
      case op::Less2: {
        Value y = pop(), x = pop();
        if (x.type == Type::Number && y.type == Type::Number) {
          push(std::isnan(x.num) || std::isnan(y.num) ? Value() : Value(x.num < y.num));
          break;
        }
        push(Compare(*this, x, y, false));
        break;
      }
      case op::Greater: {
        Value y = pop(), x = pop();
        if (x.type == Type::Number && y.type == Type::Number) {
          push(std::isnan(x.num) || std::isnan(y.num) ? Value() : Value(x.num > y.num));
          break;
        }
        push(Compare(*this, x, y, true));
        break;
      }
      case op::Equals2: {
        Value y = pop(), x = pop();
        push(Value(LooseEquals(*this, x, y)));
        break;
      }
      case op::StrictEquals: {
        Value y = pop(), x = pop();
        push(Value(StrictEquals(x, y)));
        break;
      }
      case op::ToNumber:
        push(Value(Num(pop())));
        break;
      case op::ToString:
        push(Value(ToStr(pop())));
        break;
      case op::PushDuplicate: {
        Value v = S.size() > sb ? S.back() : Value();
        push(v);
        break;
      }
      case op::StackSwap: {
        Value a = pop(), c = pop();
        push(a);
        push(c);
        break;
      }
      case op::GetMember: {
        Value name = pop();
        Value obj = pop();
        push(GetMemberOrResolve(obj, name));
        break;
      }
      case op::SetMember: {
        Value v = pop();
        Value name = pop();
        Value obj = pop();
        SetMember(obj, name, v);
        break;
      }
      case op::Increment:
        push(Value(Num(pop()) + 1));
        break;
      case op::Decrement:
        push(Value(Num(pop()) - 1));
        break;
      case op::BitAnd: {
        std::int32_t y = ToInt32(Num(pop())), x = ToInt32(Num(pop()));
        push(Value(static_cast<double>(x & y)));
        break;
      }
      case op::BitOr: {
        std::int32_t y = ToInt32(Num(pop())), x = ToInt32(Num(pop()));
        push(Value(static_cast<double>(x | y)));
        break;
      }
      case op::BitXor: {
        std::int32_t y = ToInt32(Num(pop())), x = ToInt32(Num(pop()));
        push(Value(static_cast<double>(x ^ y)));
        break;
      }
      case op::BitLShift: {
        std::uint32_t y = ToUint32(Num(pop())) & 31;
        std::int32_t x = ToInt32(Num(pop()));
        push(Value(static_cast<double>(static_cast<std::int32_t>(static_cast<std::uint32_t>(x) << y))));
        break;
      }
      case op::BitRShift: {
        std::uint32_t y = ToUint32(Num(pop())) & 31;
        std::int32_t x = ToInt32(Num(pop()));
        push(Value(static_cast<double>(x >> y)));
        break;
      }
      case op::BitURShift: {
        std::uint32_t y = ToUint32(Num(pop())) & 31;
        std::uint32_t x = ToUint32(Num(pop()));
        push(Value(static_cast<double>(x >> y)));
        break;
      }
      case op::StoreRegister: {
        std::uint8_t reg = r.U8();
        Value* slot = r.ok ? RegisterSlot(*this, f, reg) : nullptr;
        if (slot) *slot = S.size() > sb ? S.back() : Value();
        break;
      }
      case op::With: {
        std::uint16_t size = r.U16();
        Value v = pop();
        std::size_t bodyEnd = std::min(next + size, end);
        Object* o = ToObject(v);
        if (!o) {
          // With on null/undefined skips its body.
          pc = bodyEnd;
          continue;
        }
        if (f.fn) Locals(f);  // the activation sits below the with scope
        Scope* saved = f.scope;
        f.scope = heap_.New<Scope>(saved, o, true);
        std::size_t inner = next;
        Flow fl;
        try {
          fl = Exec(f, inner, next, bodyEnd);
        } catch (...) {
          f.scope = saved;
          throw;
        }
        f.scope = saved;
        if (fl == Flow::Return) return fl;
        if (inner < start || inner > end) {
          pc = inner;
          return Flow::Next;
        }
        pc = inner;
        continue;
      }
      case op::DefineFunction:
      case op::DefineFunction2: {
        ScriptFunction* fn = heap_.New<ScriptFunction>(functionProto_);
        std::string_view name = r.Cstr();
        std::uint16_t nparams = r.U16();
        fn->v2_ = code == op::DefineFunction2;
        if (fn->v2_) fn->registers_ = r.U8();
        if (fn->v2_) fn->flags_ = r.U16();
        for (std::uint16_t i = 0; i < nparams && r.ok; ++i) {
          Param p{};
          if (fn->v2_) p.reg = r.U8();
          p.name = Intern(r.Cstr());
          fn->params_.push_back(p);
        }
        std::uint16_t size = r.U16();
        if (!r.ok) break;
        std::size_t bodyEnd = std::min<std::size_t>(next + size, end);
        fn->code_ = f.owner ? *f.owner : nullptr;
        fn->start_ = next;
        fn->end_ = bodyEnd;
        if (f.fn) Locals(f);  // closures keep the activation
        fn->scope_ = f.scope;
        fn->pool_ = f.pool;
        fn->base_ = f.target;
        fn->name_ = name.empty() ? nullptr : Intern(name);
        Object* proto = NewObject();
        proto->Define(atoms_.constructor, Value(static_cast<Object*>(fn)), flag::DontEnum);
        fn->Define(atoms_.prototype, Value(proto), flag::DontEnum);
        if (fn->name_) {
          Object* o = f.fn ? Locals(f) : f.target;
          if (o) Set(o, fn->name_, Value(static_cast<Object*>(fn)));
        } else {
          push(Value(static_cast<Object*>(fn)));
        }
        pc = bodyEnd;
        continue;
      }

      // --- SWF 6 ---
      case op::InstanceOf: {
        Value ctor = pop();
        Value v = pop();
        push(Value(InstanceOf(v, ctor)));
        break;
      }

      // --- SWF 7 ---
      case op::Extends: {
        Value superC = pop();
        Value sub = pop();
        Object* sc = superC.AsObject();
        Object* subc = sub.AsObject();
        if (sc && subc) {
          Object* proto = heap_.New<Object>(Get(sc, atoms_.prototype).AsObject());
          proto->Define(atoms_.ctor2, superC, flag::DontEnum);
          Set(subc, atoms_.prototype, Value(proto));
        }
        break;
      }
      case op::CastOp: {
        Value obj = pop();
        Value ctor = pop();
        // A primitive is wrapped (its constructor runs) and is never an instance.
        if (!obj.IsObject()) ToObjectByConstructor(obj);
        push(InstanceOf(obj, ctor) ? obj : Value::Null());
        break;
      }
      case op::ImplementsOp: {
        Value ctor = pop();
        double n = Num(pop());
        std::size_t count = (n > 0 && n < 1e6) ? static_cast<std::size_t>(n) : 0;
        std::vector<Value> interfaces;
        for (std::size_t i = 0; i < count && S.size() > sb; ++i) interfaces.push_back(pop());
        Implement(ctor, interfaces);
        break;
      }
      case op::Throw:
        throw ScriptThrow{pop()};
      case op::Try: {
        std::uint8_t flags = r.U8();
        std::uint16_t trySize = r.U16(), catchSize = r.U16(), finallySize = r.U16();
        bool inReg = flags & 4;
        Str* catchName = nullptr;
        std::uint8_t catchReg = 0;
        if (inReg)
          catchReg = r.U8();
        else
          catchName = Intern(r.Cstr());
        if (!r.ok) return Flow::Return;
        std::size_t tryStart = next, catchStart = std::min(tryStart + trySize, end);
        std::size_t finStart = std::min(catchStart + catchSize, end);
        std::size_t finEnd = std::min(finStart + finallySize, end);
        pc = TryBlock(f, tryStart, catchStart, finStart, finEnd, (flags & 1) != 0, (flags & 2) != 0, catchName,
                      catchReg, inReg);
        if (pc == kReturned) return Flow::Return;
        if (pc < start || pc > end) return Flow::Next;
        continue;
      }
      default:
        break;  // unknown actions are skipped by their length
    }
    if (!r.ok && code >= 0x80 && code != op::Push) {
      // A malformed record: skip it whole.
    }
    if (deferredThrow_) {
      Value thrown = *deferredThrow_;
      deferredThrow_.reset();
      throw ScriptThrow{thrown};
    }
    pc = next;
  }
  return Flow::Next;
}

}  // namespace avm1
