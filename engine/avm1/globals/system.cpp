// System: capabilities describing this player, security calls (accepted;
// the sandbox type comes from the host), the clipboard and code page switches.
#include <cctype>
#include <string>

#include "engine/avm1/function.h"
#include "engine/avm1/globals/globals.h"
#include "engine/avm1/vm.h"

namespace avm1 {

namespace {

Value Nothing(Vm&, Value, Args) { return Value(); }

Value SetClipboard(Vm& vm, Value, Args args) {
  vm.host().SetClipboard(vm.ToString(args[0]));
  return Value();
}

Value SandboxType(Vm& vm, Value, Args) { return vm.Text(vm.host().SandboxType()); }

struct Capability {
  const char* name;
  const char* code;  // in serverString
  Value value;
};

void InstallCapabilities(Vm& vm, Object* system) {
  Object* caps = vm.NewObject();
  system->Define(vm.Intern("capabilities"), Value(caps));
  auto text = [&](const char* s) { return Value(vm.Intern(s)); };
  // A handheld player: sound and video decoding, no printing, no encoders, no IME.
  const Capability list[] = {
      {"avHardwareDisable", "AVD", Value(true)},
      {"hasAccessibility", "ACC", Value(false)},
      {"hasAudio", "A", Value(true)},
      {"hasAudioEncoder", "AE", Value(false)},
      {"hasEmbeddedVideo", "EV", Value(true)},
      {"hasIME", "IME", Value(false)},
      {"hasMP3", "MP3", Value(true)},
      {"hasPrinting", "PR", Value(false)},
      {"hasScreenBroadcast", "SB", Value(false)},
      {"hasScreenPlayback", "SP", Value(false)},
      {"hasStreamingAudio", "SA", Value(true)},
      {"hasStreamingVideo", "SV", Value(false)},
      {"hasVideoEncoder", "VE", Value(false)},
      {"isDebugger", "DEB", Value(false)},
      {"language", "L", text("en")},
      {"localFileReadDisable", "LFD", Value(false)},
      {"manufacturer", "M", text("Tavlo")},
      {"os", "OS", text("Tavlo")},
      {"pixelAspectRatio", "AR", Value(1)},
      {"playerType", "PT", text("StandAlone")},
      {"screenColor", "COL", text("color")},
      {"screenDPI", "DP", Value(96)},
      {"screenResolutionX", "R", Value(240)},
      {"screenResolutionY", nullptr, Value(320)},
      {"version", "V", text("TAV 8,0,0,0")},
      {"windowlessDisable", "WD", Value(true)},
  };
  std::string server;
  for (const Capability& c : list) {
    caps->Define(vm.Intern(c.name), c.value);
    if (!c.code) continue;
    std::string v;
    if (c.value.IsBool())
      v = c.value.b ? "t" : "f";
    else if (std::string_view(c.code) == "R")
      v = "240x320";
    else
      v = vm.ToString(c.value);
    if (!server.empty()) server += '&';
    server += c.code;
    server += '=';
    // Escaped as URL variables are.
    for (unsigned char ch : v) {
      if (std::isalnum(ch) || ch == '.') {
        server += static_cast<char>(ch);
      } else {
        static const char* hex = "0123456789ABCDEF";
        server += '%';
        server += hex[ch >> 4];
        server += hex[ch & 15];
      }
    }
  }
  caps->Define(vm.Intern("serverString"), vm.Text(server));
}

}  // namespace

void InstallSystem(Vm& vm) {
  Object* system = vm.NewObject();
  vm.global()->Define(vm.Intern("System"), Value(system), flag::DontEnum);
  system->Define(vm.Intern("useCodepage"), Value(false));
  system->Define(vm.Intern("exactSettings"), Value(vm.version() >= 7));
  vm.Method(system, "setClipboard", SetClipboard);
  vm.Method(system, "showSettings", Nothing);
  InstallCapabilities(vm, system);

  Object* security = vm.NewObject();
  system->Define(vm.Intern("security"), Value(security));
  vm.Method(security, "allowDomain", Nothing);
  vm.Method(security, "allowInsecureDomain", Nothing);
  vm.Method(security, "loadPolicyFile", Nothing);
  Property& sandbox = security->props_.Add(vm.Intern("sandboxType"));
  sandbox.getter = vm.NewNative(SandboxType);

  Object* ime = vm.NewObject();
  system->Define(vm.Intern("IME"), Value(ime));
  ime->Define(vm.Intern("ALPHANUMERIC_FULL"), Value(vm.Intern("ALPHANUMERIC_FULL")));
  ime->Define(vm.Intern("ALPHANUMERIC_HALF"), Value(vm.Intern("ALPHANUMERIC_HALF")));
  ime->Define(vm.Intern("CHINESE"), Value(vm.Intern("CHINESE")));
  ime->Define(vm.Intern("JAPANESE_HIRAGANA"), Value(vm.Intern("JAPANESE_HIRAGANA")));
  ime->Define(vm.Intern("JAPANESE_KATAKANA_FULL"), Value(vm.Intern("JAPANESE_KATAKANA_FULL")));
  ime->Define(vm.Intern("JAPANESE_KATAKANA_HALF"), Value(vm.Intern("JAPANESE_KATAKANA_HALF")));
  ime->Define(vm.Intern("KOREAN"), Value(vm.Intern("KOREAN")));
  ime->Define(vm.Intern("UNKNOWN"), Value(vm.Intern("UNKNOWN")));
  vm.Method(ime, "getEnabled", [](Vm&, Value, Args) { return Value(false); });
  vm.Method(ime, "setEnabled", [](Vm&, Value, Args) { return Value(false); });
  vm.Method(ime, "getConversionMode", [](Vm& vm, Value, Args) { return Value(vm.Intern("UNKNOWN")); });
  vm.Method(ime, "setConversionMode", [](Vm&, Value, Args) { return Value(false); });
  vm.Method(ime, "setCompositionString", [](Vm&, Value, Args) { return Value(false); });
  vm.Method(ime, "doConversion", [](Vm&, Value, Args) { return Value(false); });
}

}  // namespace avm1
