#include "engine/script/sound_class.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "engine/avm1/activation.h"
#include "engine/avm1/globals/accessor.h"
#include "engine/display/movie_clip.h"
#include "engine/media/audio_decoder.h"
#include "engine/script/clip_ref.h"
#include "engine/script/script_runner.h"
#include "engine/timeline_sound.h"

namespace engine::script {
namespace {

using avm1::Args;
using avm1::Object;
using avm1::Value;
using avm1::Vm;

struct SoundData final : avm1::NativeData {
  std::optional<std::string> target;  // the target clip's path; none: every sound
  audio::Pcm pcm;                     // the attached sound
  audio::ChannelId channel = 0;       // the last one start() made
  double lastPositionMs = 0;          // where that one was when it was last seen
};

SoundData* Data(Value self) {
  Object* o = self.AsObject();
  return o ? o->NativeAs<SoundData>() : nullptr;
}

TimelineSound* Timeline(Vm& vm) {
  ScriptRunner* runner = ScriptRunner::Of(vm);
  return runner ? dynamic_cast<TimelineSound*>(runner->GetContext().sound) : nullptr;
}

// A target path resolved from `from` (the root when null) as a movie clip.
MovieClip* ResolveClip(Vm& vm, const std::string& path, Object* from = nullptr) {
  avm1::Frame frame;
  frame.target = from ? from : vm.root_;
  frame.version = vm.version();
  auto* ref = dynamic_cast<ClipRef*>(vm.ResolveTargetString(frame, path));
  return ref ? ref->Clip() : nullptr;
}

MovieClip* RootClip(Vm& vm) {
  auto* ref = dynamic_cast<ClipRef*>(vm.root_);
  return ref ? ref->Clip() : nullptr;
}

// Whose sounds `data` controls: 0 for every sound; nullopt when its clip is not found now.
std::optional<audio::OwnerKey> Owner(Vm& vm, const SoundData& data) {
  if (!data.target) return audio::OwnerKey{0};
  MovieClip* clip = ResolveClip(vm, *data.target);
  if (!clip) return std::nullopt;
  return TimelineSound::KeyOf(*clip);
}

// The clip whose library names the sounds `data` attaches.
MovieClip* LibraryClip(Vm& vm, const SoundData& data) {
  return data.target ? ResolveClip(vm, *data.target) : RootClip(vm);
}

// The transform of the Sound object's clip, with the owner it belongs to.
std::optional<std::pair<audio::OwnerKey, audio::SoundTransform>> TransformOf(Vm& vm, Value self) {
  SoundData* data = Data(self);
  if (!data) return std::nullopt;
  const auto owner = Owner(vm, *data);
  if (!owner) return std::nullopt;
  TimelineSound* timeline = Timeline(vm);
  return std::pair{*owner, timeline ? timeline->GetMixer().Transform(*owner) : audio::SoundTransform{}};
}

void Store(Vm& vm, audio::OwnerKey owner, const audio::SoundTransform& t) {
  if (TimelineSound* timeline = Timeline(vm)) timeline->GetMixer().SetTransform(owner, t);
}

int Percent(Vm& vm, Value v) {
  const double d = vm.ToNumber(v);
  return std::isfinite(d) ? avm1::ClampToInt32(d) : 0;
}

Value Construct(Vm& vm, Value self, Args args) {
  Object* o = self.AsObject();
  if (!o) return Value();
  auto data = std::make_unique<SoundData>();
  Value target = args[0];
  if (auto* clip = dynamic_cast<avm1::ClipObject*>(target.AsObject())) {
    data->target = clip->TargetPath(false);
  } else if (!target.IsUndefined() && !target.IsNull()) {
    // A path, relative to the timeline running the constructor.
    const std::string path = vm.ToString(target);
    Object* from = vm.frames_.empty() ? nullptr : vm.frames_.back()->target;
    avm1::Frame frame;
    frame.target = from ? from : vm.root_;
    frame.version = vm.version();
    auto* found = dynamic_cast<avm1::ClipObject*>(vm.ResolveTargetString(frame, path));
    data->target = found ? found->TargetPath(false) : path;
  }
  o->native_ = std::move(data);
  return self;
}

Value GetVolume(Vm& vm, Value self, Args) {
  const auto t = TransformOf(vm, self);
  return t ? Value(t->second.volume) : Value();
}

Value SetVolume(Vm& vm, Value self, Args args) {
  if (auto t = TransformOf(vm, self)) {
    t->second.volume = Percent(vm, args[0]);
    Store(vm, t->first, t->second);
  }
  return Value();
}

Value GetPan(Vm& vm, Value self, Args) {
  const auto t = TransformOf(vm, self);
  return t ? Value(t->second.Pan()) : Value();
}

Value SetPan(Vm& vm, Value self, Args args) {
  if (auto t = TransformOf(vm, self)) {
    t->second.SetPan(Percent(vm, args[0]));
    Store(vm, t->first, t->second);
  }
  return Value();
}

Value GetTransform(Vm& vm, Value self, Args) {
  const auto t = TransformOf(vm, self);
  if (!t) return Value();
  Object* o = vm.NewObject();
  o->Define(vm.Intern("ll"), Value(t->second.leftToLeft));
  o->Define(vm.Intern("lr"), Value(t->second.leftToRight));
  o->Define(vm.Intern("rr"), Value(t->second.rightToRight));
  o->Define(vm.Intern("rl"), Value(t->second.rightToLeft));
  return Value(o);
}

Value SetTransform(Vm& vm, Value self, Args args) {
  Object* from = args[0].AsObject();
  auto t = TransformOf(vm, self);
  if (!from || !t) return Value();
  auto field = [&](const char* name, int& out) {
    const Value v = vm.Get(from, vm.Intern(name));
    if (!v.IsUndefined()) out = Percent(vm, v);
  };
  field("ll", t->second.leftToLeft);
  field("lr", t->second.leftToRight);
  field("rr", t->second.rightToRight);
  field("rl", t->second.rightToLeft);
  Store(vm, t->first, t->second);
  return Value();
}

Value AttachSound(Vm& vm, Value self, Args args) {
  SoundData* data = Data(self);
  if (!data) return Value();
  MovieClip* clip = LibraryClip(vm, *data);
  TimelineSound* timeline = Timeline(vm);
  if (!clip || !timeline) return Value();
  audio::Pcm pcm = timeline->Exported(*clip, vm.ToString(args[0]));
  if (pcm) {
    data->pcm = std::move(pcm);
    data->channel = 0;
    data->lastPositionMs = 0;
  }
  return Value();
}

Value Start(Vm& vm, Value self, Args args) {
  SoundData* data = Data(self);
  TimelineSound* timeline = Timeline(vm);
  ScriptRunner* runner = ScriptRunner::Of(vm);
  if (!data || !data->pcm || !timeline || !runner) return Value();
  const auto owner = Owner(vm, *data);
  if (!owner) return Value();
  audio::EventStart start;
  start.pcm = data->pcm;
  start.owner = *owner;
  const double offset = args.size() > 0 ? vm.ToNumber(args[0]) : 0;
  if (std::isfinite(offset) && offset > 0)
    start.offsetFrames = static_cast<std::size_t>(std::min(offset * media::kMixRate, 1e12));
  const double loops = args.size() > 1 ? vm.ToNumber(args[1]) : 1;
  start.info.loops = std::isfinite(loops) && loops > 1 ? static_cast<std::uint16_t>(std::min(loops, 65535.0)) : 1;
  const std::uint64_t token = runner->SoundsPlaying().Add(self.AsObject());
  start.completeToken = token;
  data->channel = timeline->GetMixer().StartEvent(std::move(start));
  runner->SoundsPlaying().SetChannel(token, data->channel);
  return Value();
}

Value Stop(Vm& vm, Value self, Args args) {
  SoundData* data = Data(self);
  TimelineSound* timeline = Timeline(vm);
  if (!data || !timeline) return Value();
  audio::Mixer& mixer = timeline->GetMixer();
  if (args.size() > 0) {
    MovieClip* clip = LibraryClip(vm, *data);
    if (audio::Pcm pcm = clip ? timeline->Exported(*clip, vm.ToString(args[0])) : nullptr) mixer.StopSound(pcm);
    return Value();
  }
  const auto owner = Owner(vm, *data);
  if (!owner) return Value();
  if (*owner == 0)
    mixer.StopAll();
  else
    mixer.StopOwner(*owner);
  return Value();
}

Value Duration(Vm&, Value self, Args) {
  SoundData* data = Data(self);
  if (!data || !data->pcm) return Value();
  return Value(std::round(audio::DurationMs(data->pcm)));
}

Value Position(Vm& vm, Value self, Args) {
  SoundData* data = Data(self);
  if (!data || !data->pcm) return Value();
  if (TimelineSound* timeline = Timeline(vm); timeline && data->channel) {
    if (const auto ms = timeline->GetMixer().PositionMs(data->channel)) data->lastPositionMs = *ms;
  }
  return Value(std::round(data->lastPositionMs));
}

Value Nothing(Vm&, Value, Args) { return Value(); }

}  // namespace

void InstallSound(Vm& vm) {
  Object* proto = vm.NewObject();
  avm1::NativeFunction* ctor = vm.NewNative(Construct, Construct, proto);
  vm.global()->Define(vm.Intern("Sound"), Value(static_cast<Object*>(ctor)), avm1::flag::DontEnum);
  constexpr std::uint16_t kV6 = avm1::flag::DontEnum | avm1::flag::Version6;
  vm.Method(proto, "getPan", GetPan);
  vm.Method(proto, "getTransform", GetTransform);
  vm.Method(proto, "getVolume", GetVolume);
  vm.Method(proto, "setPan", SetPan);
  vm.Method(proto, "setTransform", SetTransform);
  vm.Method(proto, "setVolume", SetVolume);
  vm.Method(proto, "stop", Stop);
  vm.Method(proto, "attachSound", AttachSound);
  vm.Method(proto, "start", Start);
  vm.Method(proto, "getDuration", Duration, kV6);
  vm.Method(proto, "setDuration", Nothing, kV6);
  vm.Method(proto, "getPosition", Position, kV6);
  vm.Method(proto, "setPosition", Nothing, kV6);
  vm.Method(proto, "loadSound", Nothing, kV6);
  vm.Method(proto, "getBytesLoaded", Nothing, kV6);
  vm.Method(proto, "getBytesTotal", Nothing, kV6);
  // Defined only where they show: a hidden getter would still catch assignments.
  if (vm.version() >= 6) {
    avm1::Accessor(vm, proto, "duration", Duration, nullptr);
    avm1::Accessor(vm, proto, "position", Position, nullptr);
  }
}

std::uint64_t SoundCompletions::Add(avm1::Object* sound) {
  const std::uint64_t token = next_++;
  playing_.push_back({token, 0, sound});
  return token;
}

void SoundCompletions::SetChannel(std::uint64_t token, audio::ChannelId channel) {
  for (auto& p : playing_)
    if (p.token == token) p.channel = channel;
  if (channel == 0) std::erase_if(playing_, [&](const Playing& p) { return p.token == token; });
}

void SoundCompletions::Trace(avm1::Tracer& tracer) const {
  for (const auto& p : playing_) tracer.Mark(p.sound);
}

void SoundCompletions::Deliver(Vm& vm, audio::Mixer& mixer) {
  const auto ended = mixer.TakeCompleted();
  std::vector<avm1::Object*> complete;
  std::erase_if(playing_, [&](const Playing& p) {
    if (std::find(ended.begin(), ended.end(), p.token) != ended.end()) {
      complete.push_back(p.sound);
      return true;
    }
    return !mixer.PositionMs(p.channel).has_value();  // stopped meanwhile
  });
  for (Object* sound : complete) {
    vm.pinned_.push_back(Value(sound));
    vm.CallMethodFromHost(sound, "onSoundComplete", {});
    vm.pinned_.pop_back();
  }
}

}  // namespace engine::script
