#pragma once
// The script object of a display object: a movie clip, a button or a text
// field as scripts see it. It holds the display object weakly; once that has
// left the display list the object is no longer alive and timeline calls do
// nothing. Display properties (_x, _alpha, _name, ...) and child instance
// names read through to the display list.
#include <memory>
#include <string>

#include "engine/avm1/clip_object.h"
#include "engine/display/display_object.h"

namespace engine {
class MovieClip;
}

namespace engine::script {

class ScriptRunner;

class ClipRef final : public avm1::ClipObject {
 public:
  ClipRef(avm1::Object* proto, ScriptRunner& runner, std::weak_ptr<DisplayObject> object);

  // The display object while it is on the display list, else null.
  DisplayObject* Display() const;
  // The display object even after it left the list (null once destroyed).
  DisplayObject* AnyDisplay() const { return object_.lock().get(); }
  MovieClip* Clip() const;
  ScriptRunner& Runner() const { return runner_; }
  bool constructed_ = false;  // its registered class's constructor ran

  bool Alive() const override { return Display() != nullptr; }
  avm1::ClipObject* Parent() override;
  avm1::ClipObject* Root() override;
  avm1::ClipObject* Child(avm1::Vm& vm, avm1::Str* atom, bool caseSensitive) override;
  std::string TargetPath(bool slashForm) override;
  void Play() override;
  void Stop() override;
  void NextFrame() override;
  void PrevFrame() override;
  void GotoFrame(int frame, bool play) override;
  bool GotoLabel(const std::string& label, bool play) override;
  int FrameOf(const std::string& label) const override;
  void CallFrame(avm1::Vm& vm, int frame) override;
  int CurrentFrame() const override;
  int TotalFrames() const override;
  int FramesLoaded() const override;
  bool IsButton() const override;
  void CloneSprite(avm1::Vm& vm, const std::string& name, int depth) override;
  void RemoveSprite(avm1::Vm& vm) override;
  void StartDrag(avm1::Vm& vm, bool lockCenter, const double* rect4) override;
  void StopDrag(avm1::Vm& vm) override;
  void ToggleQuality() override;

  bool GetSpecial(avm1::Vm& vm, avm1::Str* atom, avm1::Value* out) override;
  bool SetSpecial(avm1::Vm& vm, avm1::Str* atom, avm1::Value v) override;
  void EnumerateSpecial(avm1::Vm& vm, std::vector<avm1::Str*>& out) override;

 private:
  ScriptRunner& runner_;
  std::weak_ptr<DisplayObject> object_;
};

// The display object a script's `this` stands for while it is on the display
// list, else null.
DisplayObject* DisplayOf(avm1::Value self);

// The clip scripts made with createEmptyMovieClip, duplicateMovieClip or attachMovie.
std::shared_ptr<MovieClip> DuplicateClip(MovieClip& source, const std::string& name, int depth);
// Takes a script-placed clip (depth 0 and up) off its parent's list; false when it may not be.
bool RemoveScriptClip(DisplayObject& object);

}  // namespace engine::script
