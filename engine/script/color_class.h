#pragma once
// The Color class: the colour transform of the clip (or button) it targets,
// read and written in the reference's percentages and offsets.
#include "engine/avm1/vm.h"

namespace engine::script {

void InstallColor(avm1::Vm& vm);

}  // namespace engine::script
