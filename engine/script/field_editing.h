#pragma once
// Editing in the focused text field as the user does it: characters typed,
// the editing commands (caret moves, selection, deletion, the clipboard), and
// a press that puts the caret under the pointer. Changes to the text tell the
// field's listeners (onChanged) and write its variable.
#include <string_view>

#include "engine/input_event.h"

namespace engine {
class EditText;
}

namespace engine::script {

class ScriptRunner;

// A TextInput or TextControl event for the focused field.
void EditFocusedField(ScriptRunner& runner, const InputEvent& event);
// A press at stage point (x, y) in pixels gave `field` the focus: the caret goes there.
void PlaceCaret(EditText& field, double x, double y);

}  // namespace engine::script
