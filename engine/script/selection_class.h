#pragma once
// The Selection object: the keyboard focus and the selection in the focused
// text field as scripts see them, and its onSetFocus listeners.
namespace avm1 {
class Vm;
}

namespace engine::script {

// Selection as a global broadcaster object (AsBroadcaster first).
void InstallSelection(avm1::Vm& vm);

}  // namespace engine::script
