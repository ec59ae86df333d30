#pragma once
// The yellow frame the focused object shows after Tab: three pixels wide,
// inside the object's bounds rounded to whole stage pixels.
#include <optional>

#include "engine/display/display_object.h"
#include "engine/display/drawing.h"

namespace engine {

// The frame's outer rectangle in stage twips (whole pixels) for `stageBounds`;
// none when the bounds are empty.
std::optional<Bounds> FocusHighlightRect(const Bounds& stageBounds);

// The frame around `rect` (stage twips, as FocusHighlightRect gives it) as a
// drawing; a rectangle too small for a hole is filled whole.
Drawing FocusHighlightDrawing(const Bounds& rect);

}  // namespace engine
