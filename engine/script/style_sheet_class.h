#pragma once
// TextField.StyleSheet: named styles (objects of CSS property names and
// values) set one by one or read from CSS text, and their conversion into
// text formats (transform) that text fields apply to the HTML they show.
#include "engine/avm1/vm.h"
#include "engine/text/text_style.h"

namespace engine::script {

// Installs TextField.StyleSheet on the TextField constructor `textField`.
void InstallStyleSheet(avm1::Vm& vm, avm1::Object* textField);

// The styles of a StyleSheet object as fields apply them (none for other objects).
text::StyleSheet StylesOf(avm1::Object* sheet);

}  // namespace engine::script
