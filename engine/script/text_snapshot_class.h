#pragma once
// The TextSnapshot class (the static text of a clip: count, search, text
// and selection) and MovieClip.getTextSnapshot.
namespace avm1 {
class Object;
class Vm;
}  // namespace avm1

namespace engine::script {

// Installs TextSnapshot on the global object and getTextSnapshot on `clipProto`.
void InstallTextSnapshot(avm1::Vm& vm, avm1::Object* clipProto);

}  // namespace engine::script
