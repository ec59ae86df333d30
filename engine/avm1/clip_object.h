#pragma once
// The script side of a display object (movie clip, button, text field). The
// display layer subclasses it; the machine reaches timelines and display
// properties only through these calls.
#include <string>

#include "engine/avm1/object.h"

namespace avm1 {

class ClipObject : public Object {
 public:
  explicit ClipObject(Object* proto) : Object(proto, Cls::Clip) {}
  // False once the display object has left the display list.
  virtual bool Alive() const { return true; }
  virtual ClipObject* Parent() { return nullptr; }
  virtual ClipObject* Root() { return this; }
  // A child display object by instance name, or null.
  virtual ClipObject* Child(Vm&, Str* /*atom*/, bool /*caseSensitive*/) { return nullptr; }
  // "_level0.a.b" (dot form) or "/a/b" (slash form).
  virtual std::string TargetPath(bool slashForm) = 0;
  virtual void Play() {}
  virtual void Stop() {}
  virtual void NextFrame() {}
  virtual void PrevFrame() {}
  // 0-based frame; `play` continues playing after the jump.
  virtual void GotoFrame(int /*frame*/, bool /*play*/) {}
  // False when the label is unknown.
  virtual bool GotoLabel(const std::string& /*label*/, bool /*play*/) { return false; }
  // 1-based frame of a label or of a number written as text; 0 when unknown.
  virtual int FrameOf(const std::string& /*label*/) const { return 0; }
  // Runs the actions of a frame now (the Call action).
  virtual void CallFrame(Vm&, int /*frame*/) {}
  virtual int CurrentFrame() const { return 1; }
  virtual int TotalFrames() const { return 1; }
  virtual int FramesLoaded() const { return TotalFrames(); }
  virtual bool IsButton() const { return false; }
  // Action codes the machine forwards to the display layer.
  virtual void CloneSprite(Vm&, const std::string& /*name*/, int /*depth*/) {}
  virtual void RemoveSprite(Vm&) {}
  virtual void StartDrag(Vm&, bool /*lockCenter*/, const double* /*rect4*/) {}
  virtual void StopDrag(Vm&) {}
  virtual void ToggleQuality() {}
  virtual void StopSounds() {}
};

}  // namespace avm1
