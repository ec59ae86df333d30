#pragma once
// The MovieClip drawing methods (moveTo, lineTo, curveTo, beginFill,
// beginGradientFill, lineStyle, lineGradientStyle, endFill, clear): they turn
// script values into the clip's Drawing.
#include "engine/avm1/vm.h"

namespace engine::script {

void InstallDrawingMethods(avm1::Vm& vm, avm1::Object* clipProto);

}  // namespace engine::script
