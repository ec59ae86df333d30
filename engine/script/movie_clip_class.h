#pragma once
// The MovieClip and Button classes: their prototypes hold the methods scripts
// call on clips (timeline, depths, attach/duplicate/remove, bounds and
// coordinates, hit tests, drag). Clips reach the display list through ClipRef.
#include "engine/avm1/vm.h"

namespace engine::script {

void InstallMovieClip(avm1::Vm& vm);

}  // namespace engine::script
