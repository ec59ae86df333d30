#pragma once
// MovieClipLoader: loadClip / unloadClip / getProgress, and listeners (itself
// first) that hear onLoadStart, onLoadProgress, onLoadComplete, onLoadInit and
// onLoadError through its broadcastMessage.
#include "engine/avm1/vm.h"

namespace engine::script {

void InstallMovieClipLoader(avm1::Vm& vm);

}  // namespace engine::script
