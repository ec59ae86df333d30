#include "engine/script/movie_clip_class.h"

#include <cmath>
#include <optional>

#include "engine/avm1/globals/globals.h"
#include "engine/display/display_factory.h"
#include "engine/display/movie_clip.h"
#include "engine/script/clip_path.h"
#include "engine/script/clip_properties.h"
#include "engine/script/clip_ref.h"
#include "engine/script/color_class.h"
#include "engine/script/drawing_methods.h"
#include "engine/script/script_runner.h"

namespace engine::script {
namespace {

using avm1::Args;
using avm1::Value;
using avm1::Vm;

// What getBounds reports for an object with nothing in it.
constexpr double kNoBounds = 6710886.35;
constexpr double kNoBoundsRounded = 6710886.4;

ClipRef* Self(Value self) { return dynamic_cast<ClipRef*>(self.AsObject()); }

MovieClip* SelfClip(Value self) {
  ClipRef* ref = Self(self);
  return ref ? ref->Clip() : nullptr;
}

Value ObjectValue(avm1::Object* o) { return o ? Value(o) : Value(); }

// A depth for a new clip, or nullopt when it is outside the range scripts may use.
std::optional<int> NewDepth(Vm& vm, Value v) {
  const double d = vm.ToNumber(v);
  if (!std::isfinite(d) || d < kTimelineDepthOffset || d > kMaxScriptDepth) return std::nullopt;
  return static_cast<int>(d);
}

int ToDepth(Vm& vm, Value v) {
  const double d = vm.ToNumber(v);
  return std::isfinite(d) ? avm1::ClampToInt32(d) : 0;
}

// gotoAndPlay / gotoAndStop argument: a frame number (1-based) or a label.
void Goto(Vm& vm, ClipRef* ref, Value frame, bool play) {
  if (!ref) return;
  if (frame.IsString() || frame.IsObject()) {
    const int n = ref->FrameOf(vm.ToString(frame));
    if (n > 0) ref->GotoFrame(n - 1, play);
    return;
  }
  const double n = vm.ToNumber(frame);
  if (!std::isfinite(n)) return;
  // A fraction is no frame number: it is looked up as a label.
  if (n != std::floor(n)) {
    const int number = ref->FrameOf(avm1::NumberToString(n));
    if (number > 0) ref->GotoFrame(number - 1, play);
    return;
  }
  // Frame numbers wrap as 32-bit integers; past the end is the last frame.
  const auto index = static_cast<std::int32_t>(static_cast<std::uint32_t>(avm1::ToInt32(n)) - 1u);
  if (index >= 0) ref->GotoFrame(index, play);
}

void CopyProperties(Vm& vm, Value from, avm1::Object* to) {
  avm1::Object* src = from.AsObject();
  if (!src || !to) return;
  for (avm1::Str* name : vm.Enumerate(src)) vm.Set(to, name, vm.Get(src, name));
}

// The matrix from `object`'s space to the stage as the player composes it for
// scripts: in fixed point, from the object up.
swf::Matrix FixedPointWorld(const DisplayObject& object) {
  swf::Matrix m = FixedPointMatrix(object.ContentMatrix());
  for (const Container* p = object.Parent(); p; p = p->Parent())
    m = FixedPointProduct(FixedPointMatrix(p->ContentMatrix()), m);
  return m;
}

// Stage twips of a point in `object`'s space given in px.
std::pair<double, double> ToStage(const DisplayObject& object, double x, double y) {
  const swf::Point p = FixedPointApply(FixedPointWorld(object), {x * 20, y * 20});
  return {p.x, p.y};
}

// Twips of `object`'s space of a stage point given in px.
std::optional<std::pair<double, double>> FromStage(const DisplayObject& object, double x, double y) {
  const auto inverse = FixedPointWorld(object).Inverse();
  if (!inverse) return std::nullopt;
  const swf::Point p = FixedPointApply(FixedPointMatrix(*inverse), {x * 20, y * 20});
  return std::pair{p.x, p.y};
}

Bounds StageBounds(const DisplayObject& object) { return object.ShownBoundsUnder(object.WorldMatrix()); }

// `object`'s bounds in the space of `space`: its own box in whole twips,
// carried by the fixed-point matrix from its space to the stage and on to
// `space`'s (the stage itself when that one has no inverse).
Bounds BoundsInSpace(const DisplayObject& object, const DisplayObject& space) {
  const Bounds b = object.ShownBounds().WholeTwips();
  if (&space == &object || b.empty) return b;
  swf::Matrix m = FixedPointMatrix(object.WorldMatrix());
  if (const auto inverse = space.WorldMatrix().Inverse()) m = FixedPointMatrix(*inverse) * m;
  return b.Transformed(m).WholeTwips();
}

// getBounds / getRect(space): the space is a clip, or a target path from the
// object (any other value read as text); an empty path names nothing.
Value BoundsIn(Vm& vm, Value self, Args args) {
  ClipRef* ref = Self(self);
  DisplayObject* d = ref ? ref->Display() : nullptr;
  if (!d) return Value();
  const DisplayObject* space = d;
  if (args.size() > 0) {
    ClipRef* target = Self(args[0]);
    if (!target) {
      const std::string path = vm.ToString(args[0]);
      target = path.empty() ? nullptr : ResolveClipPath(vm, *ref, path);
    }
    space = target ? target->Display() : nullptr;
    if (!space) return Value();
  }
  const Bounds b = BoundsInSpace(*d, *space);
  avm1::Object* out = vm.NewObject();
  // Once code of an SWF 8 movie asked for bounds, empty bounds carried into another space come out
  // rounded to a tenth; in the object's own space they stay as they are.
  Context& context = ref->Runner().GetContext();
  if (vm.version() >= 8) context.boundsRounded = true;
  if (b.empty) {
    const double none = context.boundsRounded && space != d ? kNoBoundsRounded : kNoBounds;
    for (const char* name : {"xMin", "xMax", "yMin", "yMax"}) vm.Set(out, vm.Intern(name), Value(none));
    return Value(out);
  }
  vm.Set(out, vm.Intern("xMin"), Value(b.xMin / 20));
  vm.Set(out, vm.Intern("xMax"), Value(b.xMax / 20));
  vm.Set(out, vm.Intern("yMin"), Value(b.yMin / 20));
  vm.Set(out, vm.Intern("yMax"), Value(b.yMax / 20));
  return Value(out);
}

Value AttachMovie(Vm& vm, Value self, Args args) {
  MovieClip* parent = SelfClip(self);

  if (!parent || args.size() < 3) return Value();
  const Character* character = parent->GetLibrary().FindExport(vm.ToString(args[0]));
  if (!character || character->kind != CharacterKind::Sprite) return Value();
  auto object = CreateDisplayObject(*character, parent->GetContext(), parent->SharedLibrary());
  if (!object) return Value();
  object->SetName(vm.ToString(args[1]));
  ScriptRunner& runner = Self(self)->Runner();
  const auto depth = NewDepth(vm, args[2]);
  if (!depth) return Value();
  ClipRef* ref = runner.ObjectFor(*object);
  parent->PlaceNew(*depth, object);
  CopyProperties(vm, args[3], ref);
  if (ref) runner.Construct(*ref);
  return ObjectValue(ref);
}

Value CreateEmptyMovieClip(Vm& vm, Value self, Args args) {
  MovieClip* parent = SelfClip(self);
  if (!parent || args.size() < 2) return Value();
  const auto depth = NewDepth(vm, args[1]);
  if (!depth) return Value();
  auto timeline = std::make_shared<TimelineDef>(1);
  timeline->SetComplete();
  auto clip = std::make_shared<MovieClip>(parent->GetContext(), parent->SharedLibrary(), timeline, nullptr);
  clip->SetName(vm.ToString(args[0]));
  ClipRef* ref = Self(self)->Runner().ObjectFor(*clip);
  parent->PlaceNew(*depth, clip);
  return ObjectValue(ref);
}

Value DuplicateMovieClip(Vm& vm, Value self, Args args) {
  MovieClip* source = SelfClip(self);
  if (!source || args.size() < 2) return Value();
  const auto depth = NewDepth(vm, args[1]);
  if (!depth) return Value();
  auto copy = DuplicateClip(*source, vm.ToString(args[0]), *depth);
  if (!copy) return Value();
  ClipRef* ref = Self(self)->Runner().ObjectFor(*copy);
  CopyProperties(vm, args[2], ref);
  return ObjectValue(ref);
}

Value HitTest(Vm& vm, Value self, Args args) {
  ClipRef* ref = Self(self);
  DisplayObject* d = ref ? ref->Display() : nullptr;
  if (!d) return Value(false);
  if (args.size() >= 2) {
    const double x = vm.ToNumber(args[0]) * 20, y = vm.ToNumber(args[1]) * 20;
    if (std::isnan(x) || std::isnan(y)) return Value(false);
    if (vm.ToBool(args[2])) return Value(d->HitTest(x, y));
    const Bounds b = StageBounds(*d);
    return Value(!b.empty && x >= b.xMin && x <= b.xMax && y >= b.yMin && y <= b.yMax);
  }
  ClipRef* other = Self(args[0]);
  DisplayObject* o = other ? other->Display() : nullptr;
  if (!o) return Value(false);
  const Bounds a = StageBounds(*d), b = StageBounds(*o);
  if (a.empty || b.empty) return Value(false);
  return Value(a.xMin <= b.xMax && b.xMin <= a.xMax && a.yMin <= b.yMax && b.yMin <= a.yMax);
}

// localToGlobal / globalToLocal(point): the point changes in place, in whole
// twips, when its own x and y are numbers.
Value PointConvert(Vm& vm, Value self, Args args, bool toGlobal) {
  ClipRef* ref = Self(self);
  DisplayObject* d = ref ? ref->Display() : nullptr;
  avm1::Object* pt = args[0].AsObject();
  if (!d || !pt) return Value();
  avm1::Str* xName = vm.Intern("x");
  avm1::Str* yName = vm.Intern("y");
  if (!vm.HasOwn(pt, xName) || !vm.HasOwn(pt, yName)) return Value();
  const Value xValue = vm.Get(pt, xName), yValue = vm.Get(pt, yName);
  if (!xValue.IsNumber() || !yValue.IsNumber()) return Value();
  const double x = vm.ToNumber(xValue), y = vm.ToNumber(yValue);
  const auto converted = toGlobal ? std::optional(ToStage(*d, x, y)) : FromStage(*d, x, y);
  if (!converted) return Value();
  vm.Set(pt, xName, Value(converted->first / 20));
  vm.Set(pt, yName, Value(converted->second / 20));
  return Value();
}

// setMask(mask): a clip, or a path read from the calling code's target; null
// or undefined unmasks. True when done, false when nothing was found.
Value SetMask(Vm& vm, Value self, Args args) {
  ClipRef* ref = Self(self);
  DisplayObject* d = ref ? ref->Display() : nullptr;
  if (!d || args.size() == 0) return Value();
  if (args[0].IsNullish()) {
    d->SetScriptMask(nullptr);
    return Value(true);
  }
  ClipRef* mask = Self(args[0]);
  if (!mask && !args[0].IsObject()) mask = ResolveCallerPath(vm, *ref, vm.ToString(args[0]));
  DisplayObject* m = mask ? mask->Display() : nullptr;
  if (!m) return Value(false);
  d->SetScriptMask(m);
  return Value(true);
}

Value SwapDepths(Vm& vm, Value self, Args args) {
  ClipRef* ref = Self(self);
  DisplayObject* d = ref ? ref->Display() : nullptr;
  Container* parent = d ? d->Parent() : nullptr;
  if (!parent) return Value();
  // A clip, or a path naming one, gives its depth; anything else is a depth
  // number (32-bit wrapped, NaN as 0); undefined leaves the clip where it is.
  ClipRef* other = Self(args[0]);
  if (!other && args[0].IsString()) other = ResolveClipPath(vm, *ref, vm.ToString(args[0]));
  int to;
  if (other) {
    DisplayObject* o = other->Display();
    if (!o || o->Parent() != parent) return Value();
    to = o->Depth();
  } else {
    if (args[0].IsUndefined()) return Value();
    to = avm1::ToInt32(vm.ToNumber(args[0]));
    if (to < kTimelineDepthOffset || to > kMaxScriptDepth) return Value();
  }
  const int from = d->Depth();
  if (from == to) return Value();
  parent->SwapDepths(from, to);
  // Swapped objects belong to scripts from now on: the timeline no longer moves or removes them.
  d->SetPlacedByTimeline(false);
  if (DisplayObject* o = parent->At(from)) o->SetPlacedByTimeline(false);
  return Value();
}

Value GetDepth(Vm&, Value self, Args) {
  ClipRef* r = Self(self);
  DisplayObject* d = r ? r->Display() : nullptr;
  if (!d) return Value();
  // A level root sits at the bottom of the timeline range.
  return Value(d->Parent() ? d->Depth() : kTimelineDepthOffset);
}

// loadMovie(url [, method]), loadVariables(url [, method]), unloadMovie(): into this clip.
// A method sends this clip's variables.
Value LoadInto(Vm& vm, Value self, Args args, bool variables, bool unload) {
  ClipRef* r = Self(self);
  if (!r || (!unload && args.size() == 0)) return Value();
  avm1::TargetLoad load;
  load.url = unload ? std::string() : vm.ToString(args[0]);
  if (!unload && load.url.empty()) return Value();
  load.target = r;
  load.variables = variables;
  if (!unload) {
    load.method = avm1::SendMethod(vm, args[1]);
    load.source = r;
  }
  r->Runner().LoadIntoTarget(load);
  return Value();
}

void InstallMethods(Vm& vm, avm1::Object* p) {
  vm.Method(p, "play", [](Vm&, Value self, Args) {
    if (ClipRef* r = Self(self)) r->Play();
    return Value();
  });
  vm.Method(p, "stop", [](Vm&, Value self, Args) {
    if (ClipRef* r = Self(self)) r->Stop();
    return Value();
  });
  vm.Method(p, "nextFrame", [](Vm&, Value self, Args) {
    if (ClipRef* r = Self(self)) r->NextFrame();
    return Value();
  });
  vm.Method(p, "prevFrame", [](Vm&, Value self, Args) {
    if (ClipRef* r = Self(self)) r->PrevFrame();
    return Value();
  });
  vm.Method(p, "gotoAndPlay", [](Vm& vm, Value self, Args args) {
    Goto(vm, Self(self), args[0], true);
    return Value();
  });
  vm.Method(p, "gotoAndStop", [](Vm& vm, Value self, Args args) {
    Goto(vm, Self(self), args[0], false);
    return Value();
  });
  vm.Method(p, "nextScene", [](Vm&, Value, Args) { return Value(); });
  vm.Method(p, "prevScene", [](Vm&, Value, Args) { return Value(); });
  vm.Method(p, "getDepth", GetDepth);
  vm.Method(p, "getNextHighestDepth", [](Vm&, Value self, Args) {
    MovieClip* c = SelfClip(self);
    return c ? Value(c->NextHighestDepth()) : Value();
  });
  vm.Method(p, "getInstanceAtDepth", [](Vm& vm, Value self, Args args) {
    MovieClip* c = SelfClip(self);
    if (!c) return Value();
    DisplayObject* d = c->At(ToDepth(vm, args[0]));
    if (!d) return Value();
    // Objects scripts cannot reach (shapes) answer as their parent.
    ClipRef* ref = Self(self)->Runner().ObjectFor(*d);
    return ref ? Value(static_cast<avm1::Object*>(ref)) : self;
  });
  vm.Method(p, "swapDepths", SwapDepths);
  vm.Method(p, "attachMovie", AttachMovie);
  vm.Method(p, "createEmptyMovieClip", CreateEmptyMovieClip);
  vm.Method(p, "duplicateMovieClip", DuplicateMovieClip);
  vm.Method(p, "removeMovieClip", [](Vm& vm, Value self, Args) {
    if (ClipRef* r = Self(self)) r->RemoveSprite(vm);
    return Value();
  });
  vm.Method(p, "getBounds", BoundsIn);
  vm.Method(p, "getRect", BoundsIn);
  vm.Method(p, "localToGlobal", [](Vm& vm, Value self, Args args) { return PointConvert(vm, self, args, true); });
  vm.Method(p, "globalToLocal", [](Vm& vm, Value self, Args args) { return PointConvert(vm, self, args, false); });
  vm.Method(p, "hitTest", HitTest);
  vm.Method(p, "getBytesLoaded", [](Vm&, Value self, Args) {
    MovieClip* c = SelfClip(self);
    return c ? Value(static_cast<double>(c->DefinitionBytes())) : Value();
  });
  vm.Method(p, "getBytesTotal", [](Vm&, Value self, Args) {
    MovieClip* c = SelfClip(self);
    if (!c) return Value();
    const MovieInfo& info = c->GetLibrary().Info();
    return Value(static_cast<double>(c->IsMovieRoot() && info.version ? info.bytesTotal : c->DefinitionBytes()));
  });
  vm.Method(p, "getSWFVersion", [](Vm&, Value self, Args) {
    MovieClip* c = SelfClip(self);
    return c ? Value(c->SwfVersion()) : Value();
  });
  vm.Method(p, "startDrag", [](Vm& vm, Value self, Args args) {
    ClipRef* r = Self(self);
    DisplayObject* d = r ? r->Display() : nullptr;
    if (!d) return Value();
    double rect[4];
    const bool constrain = args.size() >= 5;
    for (int i = 0; constrain && i < 4; ++i) rect[i] = vm.ToNumber(args[static_cast<std::size_t>(i) + 1]);
    r->Runner().StartDrag(*d, vm.ToBool(args[0]), constrain ? rect : nullptr);
    return Value();
  });
  vm.Method(p, "stopDrag", [](Vm&, Value self, Args) {
    if (ClipRef* r = Self(self)) r->Runner().StopDrag();
    return Value();
  });
  vm.Method(p, "getURL", [](Vm& vm, Value self, Args args) {
    if (args.size() == 0) return Value();
    const int method = avm1::SendMethod(vm, args[2]);
    const std::string url =
        method ? avm1::WithVariables(vm, vm.ToString(args[0]), self.AsObject()) : vm.ToString(args[0]);
    const std::string window = args.size() > 1 ? vm.ToString(args[1]) : "";
    vm.host().GetUrl(url, window, method);
    return Value();
  });
  vm.Method(p, "loadMovie", [](Vm& vm, Value self, Args args) { return LoadInto(vm, self, args, false, false); });
  vm.Method(p, "loadVariables", [](Vm& vm, Value self, Args args) { return LoadInto(vm, self, args, true, false); });
  vm.Method(p, "unloadMovie", [](Vm& vm, Value self, Args args) { return LoadInto(vm, self, args, false, true); });
  vm.Method(p, "setMask", SetMask);
}

}  // namespace

void InstallMovieClip(Vm& vm) {
  avm1::Object* global = vm.global();
  vm.clipProto_ = vm.NewObject();
  InstallMethods(vm, vm.clipProto_);
  InstallDrawingMethods(vm, vm.clipProto_);
  InstallClipProperties(vm, vm.clipProto_);
  InstallColor(vm);
  avm1::NativeFunction* clip = vm.NewNative([](Vm&, Value, Args) { return Value(); }, nullptr, vm.clipProto_);
  global->Define(vm.Intern("MovieClip"), Value(static_cast<avm1::Object*>(clip)), avm1::flag::DontEnum);

  vm.buttonProto_ = vm.NewObject();
  vm.Method(vm.buttonProto_, "getDepth", GetDepth);
  avm1::NativeFunction* button = vm.NewNative([](Vm&, Value, Args) { return Value(); }, nullptr, vm.buttonProto_);
  global->Define(vm.Intern("Button"), Value(static_cast<avm1::Object*>(button)), avm1::flag::DontEnum);
}

}  // namespace engine::script
