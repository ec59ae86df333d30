#pragma once
// flash.geom.Transform and MovieClip.transform: a clip's matrix and colour
// transform as flash.geom objects, their concatenations up to the stage, and
// its bounds on the stage in pixels.
#include "engine/avm1/vm.h"

namespace engine::script {

// SWF 8 and later.
void InstallTransform(avm1::Vm& vm, avm1::Object* clipProto);

}  // namespace engine::script
