#pragma once
// The pointer and focus properties clips and buttons share through their
// prototypes: useHandCursor, enabled, trackAsMenu and the like.
namespace avm1 {
class Vm;
}

namespace engine::script {

// On MovieClip.prototype and Button.prototype (InstallMovieClip first).
void InstallInputProperties(avm1::Vm& vm);

}  // namespace engine::script
