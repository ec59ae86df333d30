#pragma once
// The display properties scripts read and write on clips, buttons and text
// fields (_x, _y, _xscale, ... _ymouse), by name (never case-sensitive) and by
// the index getProperty/setProperty use.
#include <optional>
#include <string_view>

#include "engine/avm1/vm.h"

namespace engine::script {

class ClipRef;

enum class DisplayProperty {
  X,
  Y,
  XScale,
  YScale,
  CurrentFrame,
  TotalFrames,
  Alpha,
  Visible,
  Width,
  Height,
  Rotation,
  Target,
  FramesLoaded,
  Name,
  DropTarget,
  Url,
  HighQuality,
  FocusRect,
  SoundBufTime,
  Quality,
  XMouse,
  YMouse,
  Parent,
  Root,
};

std::optional<DisplayProperty> FindDisplayProperty(std::string_view name);
avm1::Value GetDisplayProperty(avm1::Vm& vm, ClipRef& clip, DisplayProperty prop);
// False when the property is not one the display object keeps (it then
// becomes an ordinary property).
bool SetDisplayProperty(avm1::Vm& vm, ClipRef& clip, DisplayProperty prop, avm1::Value v);

}  // namespace engine::script
