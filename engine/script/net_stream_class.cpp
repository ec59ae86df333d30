#include "engine/script/net_stream_class.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>

#include "engine/avm1/globals/accessor.h"
#include "engine/avm1/globals/shared_object.h"
#include "engine/display/video.h"
#include "engine/flv_playback.h"
#include "engine/loading/byte_fetch.h"
#include "engine/loading/local_file.h"
#include "engine/loading/url_resolve.h"
#include "engine/script/clip_ref.h"
#include "engine/script/script_runner.h"
#include "engine/timeline_sound.h"

namespace engine::script {
namespace {

using avm1::Args;
using avm1::Object;
using avm1::Value;
using avm1::Vm;

struct ConnectionData final : avm1::NativeData {
  bool connected = false;
};

struct StreamData final : avm1::NativeData {
  std::shared_ptr<FlvPlayback> playback;
  std::unique_ptr<loading::ByteFetch> fetch;  // an http file still arriving
};

template <typename T>
T* DataOf(Value self) {
  Object* o = self.AsObject();
  return o ? o->NativeAs<T>() : nullptr;
}

audio::Mixer* MixerOf(Vm& vm) {
  ScriptRunner* runner = ScriptRunner::Of(vm);
  auto* sound = runner ? dynamic_cast<TimelineSound*>(runner->GetContext().sound) : nullptr;
  return sound ? &sound->GetMixer() : nullptr;
}

// Status events reach the object's onStatus as {code, level}.
void CallStatus(Vm& vm, Object* target, const std::string& code, const std::string& level) {
  Object* info = vm.NewObject();
  vm.Set(info, vm.Intern("code"), vm.Text(code));
  vm.Set(info, vm.Intern("level"), vm.Text(level));
  vm.CallMethodFromHost(target, "onStatus", {Value(info)});
}

// --- NetConnection ---

Value ConnectionConstruct(Vm&, Value self, Args) {
  if (Object* o = self.AsObject()) o->native_ = std::make_unique<ConnectionData>();
  return Value();
}

// Only connect(null) succeeds: progressive files need no server, and the player speaks to none.
Value Connect(Vm& vm, Value self, Args args) {
  auto* data = DataOf<ConnectionData>(self);
  if (!data) return Value();
  data->connected = args[0].IsNull();
  CallStatus(vm, self.AsObject(), data->connected ? "NetConnection.Connect.Success" : "NetConnection.Connect.Failed",
             data->connected ? "status" : "error");
  return Value(data->connected);
}

Value ConnectionClose(Vm&, Value self, Args) {
  if (auto* data = DataOf<ConnectionData>(self)) data->connected = false;
  return Value();
}

Value IsConnected(Vm&, Value self, Args) {
  const auto* data = DataOf<ConnectionData>(self);
  return Value(data && data->connected);
}

// --- NetStream ---

Value StreamConstruct(Vm& vm, Value self, Args) {
  Object* o = self.AsObject();
  if (!o) return Value();
  auto data = std::make_unique<StreamData>();
  data->playback = std::make_shared<FlvPlayback>(MixerOf(vm), "video stream");
  o->native_ = std::move(data);
  return Value();
}

Value Play(Vm& vm, Value self, Args args) {
  auto* data = DataOf<StreamData>(self);
  ScriptRunner* runner = ScriptRunner::Of(vm);
  if (!data || !runner || args.size() == 0) return Value();
  data->fetch.reset();
  const std::string url = runner->ResolveUrl(vm.ToString(args[0]));
  const std::string scheme = loading::UrlScheme(url);
  if (scheme == "http" || scheme == "https") {
    data->playback->Start();
    data->fetch = std::make_unique<loading::ByteFetch>(url, kMaxFlvBytes);
  } else if (auto bytes = loading::ReadLocalFile(loading::FileUrlPath(url.substr(0, url.find('?'))), kMaxFlvBytes)) {
    data->playback->Start();
    data->playback->Append(*bytes);
    data->playback->Finish();
  } else {
    data->playback->NotFound();
  }
  runner->Streams().Add(self.AsObject());
  return Value();
}

// pause() toggles; pause(flag) pauses or resumes.
Value Pause(Vm& vm, Value self, Args args) {
  auto* data = DataOf<StreamData>(self);
  if (!data) return Value();
  data->playback->Pause(args.size() == 0 ? !data->playback->Paused() : vm.ToBool(args[0]));
  return Value();
}

Value Seek(Vm& vm, Value self, Args args) {
  if (auto* data = DataOf<StreamData>(self)) data->playback->Seek(vm.ToNumber(args[0]));
  return Value();
}

Value StreamClose(Vm& vm, Value self, Args) {
  if (auto* data = DataOf<StreamData>(self)) {
    data->fetch.reset();
    data->playback->Close();
  }
  if (ScriptRunner* runner = ScriptRunner::Of(vm)) runner->Streams().Remove(self.AsObject());
  return Value();
}

Value SetBufferTime(Vm& vm, Value self, Args args) {
  if (auto* data = DataOf<StreamData>(self)) {
    const double t = vm.ToNumber(args[0]);
    data->playback->bufferTime = t > 0 ? t : 0;
  }
  return Value();
}

template <double (*Read)(const FlvPlayback&)>
Value Figure(Vm&, Value self, Args) {
  const auto* data = DataOf<StreamData>(self);
  return data ? Value(Read(*data->playback)) : Value();
}

double TimeOf(const FlvPlayback& p) { return p.TimeSeconds(); }
double BufferLengthOf(const FlvPlayback& p) { return p.BufferLengthSeconds(); }
double BufferTimeOf(const FlvPlayback& p) { return p.bufferTime; }
double BytesLoadedOf(const FlvPlayback& p) { return static_cast<double>(p.BytesLoaded()); }
double BytesTotalOf(const FlvPlayback& p) { return static_cast<double>(p.BytesTotal()); }

// --- Video ---

Video* VideoOf(Value self) {
  DisplayObject* d = DisplayOf(self);
  return d && d->GetType() == DisplayObject::Type::Video ? static_cast<Video*>(d) : nullptr;
}

Value AttachVideo(Vm&, Value self, Args args) {
  Video* video = VideoOf(self);
  if (!video) return Value();
  const auto* data = DataOf<StreamData>(args[0]);
  video->Attach(data ? data->playback : nullptr);
  return Value();
}

Value ClearVideo(Vm&, Value self, Args) {
  if (Video* video = VideoOf(self)) video->Clear();
  return Value();
}

Value VideoWidth(Vm&, Value self, Args) {
  Video* video = VideoOf(self);
  return video ? Value(video->PictureWidth()) : Value();
}

Value VideoHeight(Vm&, Value self, Args) {
  Video* video = VideoOf(self);
  return video ? Value(video->PictureHeight()) : Value();
}

Value Nothing(Vm&, Value, Args) { return Value(); }

// A global class of SWF 6 on: its constructor runs `construct`; returns its prototype.
Object* DefineClass(Vm& vm, const char* name, avm1::NativeFn construct) {
  Object* proto = vm.NewObject();
  auto* ctor = vm.NewNative(construct, construct, proto);
  vm.global()->Define(vm.Intern(name), Value(static_cast<Object*>(ctor)), avm1::flag::DontEnum | avm1::flag::Version6);
  return proto;
}

}  // namespace

void InstallNetStream(Vm& vm) {
  {
    Object* proto = DefineClass(vm, "NetConnection", ConnectionConstruct);
    vm.Method(proto, "connect", Connect);
    vm.Method(proto, "close", ConnectionClose);
    avm1::Accessor(vm, proto, "isConnected", IsConnected, nullptr);
  }
  {
    Object* proto = DefineClass(vm, "NetStream", StreamConstruct);
    vm.Method(proto, "play", Play);
    vm.Method(proto, "pause", Pause);
    vm.Method(proto, "seek", Seek);
    vm.Method(proto, "close", StreamClose);
    vm.Method(proto, "setBufferTime", SetBufferTime);
    vm.Method(proto, "attachAudio", Nothing);
    vm.Method(proto, "attachVideo", Nothing);
    avm1::Accessor(vm, proto, "time", Figure<TimeOf>, nullptr);
    avm1::Accessor(vm, proto, "bufferLength", Figure<BufferLengthOf>, nullptr);
    avm1::Accessor(vm, proto, "bufferTime", Figure<BufferTimeOf>, nullptr);
    avm1::Accessor(vm, proto, "bytesLoaded", Figure<BytesLoadedOf>, nullptr);
    avm1::Accessor(vm, proto, "bytesTotal", Figure<BytesTotalOf>, nullptr);
  }
  {
    Object* proto = DefineClass(vm, "Video", Nothing);
    vm.Method(proto, "attachVideo", AttachVideo);
    vm.Method(proto, "clear", ClearVideo);
    avm1::Accessor(vm, proto, "width", VideoWidth, nullptr);
    avm1::Accessor(vm, proto, "height", VideoHeight, nullptr);
  }
}

void NetStreams::Add(Object* stream) {
  if (std::find(streams_.begin(), streams_.end(), stream) == streams_.end()) streams_.push_back(stream);
}

void NetStreams::Remove(Object* stream) { std::erase(streams_, stream); }

void NetStreams::Trace(avm1::Tracer& tracer) const {
  for (Object* s : streams_) tracer.Mark(s);
}

void NetStreams::Advance(Vm& vm, double ms) {
  const auto streams = streams_;  // handlers may close streams or play others
  for (Object* stream : streams) {
    auto* data = stream->NativeAs<StreamData>();
    if (!data) continue;
    if (data->fetch) {
      auto progress = data->fetch->Poll();
      data->playback->Append(progress.bytes);
      if (progress.done) {
        const bool none = data->playback->BytesLoaded() == 0 && !progress.error.empty();
        data->fetch.reset();
        if (none) {
          data->playback->NotFound();
        } else {
          data->playback->Finish();
        }
      }
    }
    for (const StreamEvent& e : data->playback->Advance(ms)) {
      if (e.call) {
        std::vector<Value> args;
        for (const auto& a : e.call->args) args.push_back(avm1::FromStored(vm, a));
        vm.CallMethodFromHost(stream, e.call->name, args);
      } else {
        CallStatus(vm, stream, e.code, e.level);
      }
    }
  }
}

}  // namespace engine::script
