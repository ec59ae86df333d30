#pragma once
// The TextField class (its prototype of getter/setter properties and
// methods, TextField.StyleSheet) and MovieClip.createTextField.
#include <string_view>

#include "engine/avm1/vm.h"

namespace engine {
class EditText;
}

namespace engine::script {

class ScriptRunner;

// Installs TextField on the global object and createTextField on `clipProto`.
void InstallTextField(avm1::Vm& vm, avm1::Object* clipProto);

// A text field's new script object: a broadcaster (onChanged) whose first
// listener is itself.
void InitFieldObject(avm1::Vm& vm, avm1::Object& field);

// Text a script or the user gave a field: stored, and written to the
// field's variable when it has one.
void SetFieldText(ScriptRunner& runner, EditText& field, std::u32string_view text, bool html);

}  // namespace engine::script
