#include "engine/script/attach_bitmap.h"

#include <cmath>
#include <memory>

#include "engine/avm1/globals/bitmap_data.h"
#include "engine/display/movie_clip.h"
#include "engine/display/script_bitmap.h"
#include "engine/script/clip_ref.h"

namespace engine::script {
namespace {

using avm1::Args;
using avm1::Value;
using avm1::Vm;

// A live BitmapData and a depth scripts may use, else nothing happens.
Value AttachBitmap(Vm& vm, Value self, Args args) {
  auto* ref = dynamic_cast<ClipRef*>(self.AsObject());
  MovieClip* clip = ref ? ref->Clip() : nullptr;
  avm1::BitmapDataObject* bitmap = avm1::AsBitmapData(args[0]);
  if (!clip || !bitmap || args.size() < 2) return Value();
  const double depth = vm.ToNumber(args[1]);
  if (!std::isfinite(depth) || depth < kTimelineDepthOffset || depth > kMaxScriptDepth) return Value();
  const bool smoothing = vm.ToBool(args[3]);
  clip->PlaceNew(static_cast<int>(depth), std::make_shared<ScriptBitmap>(bitmap->shared, smoothing));
  return Value();
}

}  // namespace

void InstallAttachBitmap(Vm& vm, avm1::Object* clipProto) { vm.Method(clipProto, "attachBitmap", AttachBitmap); }

}  // namespace engine::script
