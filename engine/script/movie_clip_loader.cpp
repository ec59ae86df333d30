#include "engine/script/movie_clip_loader.h"

#include <cmath>

#include "engine/avm1/function.h"
#include "engine/display/movie_clip.h"
#include "engine/script/clip_ref.h"
#include "engine/script/script_runner.h"

namespace engine::script {
namespace {

using avm1::Args;
using avm1::Value;
using avm1::Vm;

// Where a loadClip target points: a clip, or a level (a number, or "_levelN").
struct Target {
  DisplayObject* clip = nullptr;
  int level = -1;
};

// A path from _level0 ("a.b", "/a/b", "_level1.a").
DisplayObject* FindPath(Vm& vm, const std::string& path) {
  auto* ref = dynamic_cast<ClipRef*>(vm.ResolveTarget(vm.root_, vm.root_, path, vm.version()));
  return ref ? ref->Display() : nullptr;
}

std::optional<Target> TargetOf(Vm& vm, ScriptRunner& runner, Value v) {
  Target t;
  if (v.IsNumber()) {
    const double n = v.num;
    if (!std::isfinite(n) || n < 0) return std::nullopt;
    t.level = static_cast<int>(std::floor(n));
    return t;
  }
  if (v.IsString()) {
    const std::string path = vm.ToString(v);
    int level = 0;
    if (avm1::IsLevelName(path, &level)) {
      t.level = level;
      return t;
    }
    t.clip = FindPath(vm, path);
  } else if (auto* ref = dynamic_cast<ClipRef*>(v.AsObject())) {
    t.clip = ref->Display();
  }
  if (!t.clip || !t.clip->AsMovieClip()) return std::nullopt;
  if (runner.GetStage().IsLevelRoot(t.clip)) t.level = t.clip->LevelNumber();
  return t;
}

Value Construct(Vm& vm, Value self, Args) {
  avm1::Object* o = self.AsObject();
  if (!o) return Value();
  avm1::ArrayObject* listeners = vm.NewArray();
  listeners->elems_.push_back(self);
  o->Define(vm.Intern("_listeners"), Value(static_cast<avm1::Object*>(listeners)), avm1::flag::DontEnum);
  return Value();
}

Value LoadClip(Vm& vm, Value self, Args args) {
  ScriptRunner* runner = ScriptRunner::Of(vm);
  if (!runner || args.size() < 2) return Value();
  if (!args[0].IsString()) return Value(false);
  const auto target = TargetOf(vm, *runner, args[1]);
  if (!target) return Value(false);
  ClipLoads::Request request;
  request.url = runner->ResolveUrl(vm.ToString(args[0]));
  request.level = target->level;
  if (target->clip && target->level < 0) request.target = target->clip->weak_from_this();
  request.loader = self.AsObject();
  runner->Loads().Add(std::move(request));
  return Value(true);
}

Value UnloadClip(Vm& vm, Value, Args args) {
  ScriptRunner* runner = ScriptRunner::Of(vm);
  if (!runner) return Value();
  const auto target = TargetOf(vm, *runner, args[0]);
  if (!target) return Value(false);
  ClipLoads::Request request;
  request.kind = ClipLoads::Kind::Unload;
  request.level = target->level;
  if (target->clip && target->level < 0) request.target = target->clip->weak_from_this();
  runner->Loads().Add(std::move(request));
  return Value(true);
}

Value GetProgress(Vm& vm, Value, Args args) {
  ScriptRunner* runner = ScriptRunner::Of(vm);
  auto* ref = dynamic_cast<ClipRef*>(args[0].AsObject());
  MovieClip* clip = ref ? ref->Clip() : nullptr;
  if (!runner || !clip) return Value();
  avm1::Object* out = vm.NewObject();
  const double bytes = static_cast<double>(clip->DefinitionBytes());
  vm.Set(out, vm.Intern("bytesLoaded"), Value(bytes));
  vm.Set(out, vm.Intern("bytesTotal"), Value(bytes));
  return Value(out);
}

}  // namespace

void InstallMovieClipLoader(Vm& vm) {
  avm1::Object* proto = vm.NewObject();
  avm1::NativeFunction* ctor = vm.NewNative(Construct, Construct, proto);
  vm.global()->Define(vm.Intern("MovieClipLoader"), Value(static_cast<avm1::Object*>(ctor)), avm1::flag::DontEnum);
  vm.Method(proto, "loadClip", LoadClip);
  vm.Method(proto, "unloadClip", UnloadClip);
  vm.Method(proto, "getProgress", GetProgress);
  // The listener methods are AsBroadcaster's own.
  if (avm1::Object* bc = vm.Get(vm.global(), vm.Intern("AsBroadcaster")).AsObject()) {
    for (const char* name : {"addListener", "removeListener", "broadcastMessage"}) {
      proto->Define(vm.Intern(name), vm.Get(bc, vm.Intern(name)), avm1::flag::DontEnum);
    }
  }
}

}  // namespace engine::script
