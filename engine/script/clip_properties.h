#pragma once
// The getter/setter properties of MovieClip.prototype that SWF 8 added
// (blendMode, cacheAsBitmap, filters) and attachBitmap: they read and write
// the display object.
#include "engine/avm1/vm.h"

namespace engine::script {

void InstallClipProperties(avm1::Vm& vm, avm1::Object* clipProto);

}  // namespace engine::script
