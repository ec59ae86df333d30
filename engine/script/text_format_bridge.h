#pragma once
// Converts between the engine's text formats and TextFormat script objects.
#include <span>

#include "engine/avm1/globals/text_format.h"
#include "engine/avm1/vm.h"
#include "engine/text/text_format.h"

namespace engine::script {

// A new TextFormat object with each setting that all `formats` share; the
// others (and all of them for an empty list) stay null.
avm1::Value FormatToScript(avm1::Vm& vm, std::span<const text::TextFormat* const> formats);
// Copies the settings `from` has (not null) onto `to`.
void ApplyScriptFormat(avm1::Vm& vm, const avm1::TextFormatObject& from, text::TextFormat& to);

}  // namespace engine::script
