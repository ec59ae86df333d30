#pragma once
// MovieClip.attachBitmap(bitmap, depth, pixelSnapping, smoothing): a
// BitmapData shown in the clip at a depth.
#include "engine/avm1/vm.h"

namespace engine::script {

void InstallAttachBitmap(avm1::Vm& vm, avm1::Object* clipProto);

}  // namespace engine::script
