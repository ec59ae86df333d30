#pragma once
// The keyboard focus: the one button, clip or text field that has it, how
// scripts and the pointer move it (with onKillFocus, onSetFocus and the
// Selection listeners told), how Tab and Shift+Tab step through the tab
// order, and which field's selection scripts see.
#include <memory>
#include <optional>
#include <vector>

#include "engine/display/display_object.h"
#include "engine/input_event.h"

namespace avm1 {
class Object;
}

namespace engine {
class EditText;
}

namespace engine::script {

class ScriptRunner;

class Focus {
 public:
  explicit Focus(ScriptRunner& runner) : runner_(runner) {}

  // The focused object while it is on the display list, else null.
  DisplayObject* Current() const;
  // Moves the focus to `target` (null: nowhere) and tells the objects and the
  // Selection listeners; nothing is told when it is already there. A text
  // field that gets (or keeps) the focus has all its text selected.
  void Set(DisplayObject* target);
  // Whether scripts may give `object` the focus: buttons, text fields, and clips
  // that are focusEnabled or act as buttons.
  bool Focusable(DisplayObject& object);
  // A text field the pointer can select text in (and give the focus to).
  bool Selectable(DisplayObject& field);
  // Drops the focus from an object that left the list or is no longer visible.
  void Check();
  // `object` is about to leave the list: the focus leaves it (or what is inside it) first.
  void Removing(DisplayObject& object);
  // Tab: the next (or previous) object of the tab order gets the focus.
  void Step(bool backwards);
  // The objects Tab steps through, in order.
  std::vector<DisplayObject*> TabOrder();
  // Whether the focused object shows its highlight: Tab shows it, the pointer
  // hides it (see PointerEvent).
  bool Highlighted() const { return highlighted_; }
  // The bounds (stage twips) the highlight frames: the focused button or
  // clip's while the highlight shows; none for text fields, which show a caret.
  std::optional<Bounds> HighlightBounds() const;
  // A pointer event in a movie of `swfVersion`: up to version 8, moves and
  // left or right button presses and releases hide the highlight.
  void PointerEvent(const InputEvent& event, int swfVersion);

  // The focused text field whose selection scripts see: a selectable field,
  // once the focus change has been told; else null.
  EditText* SelectionField() const;

 private:
  bool Tabbable(DisplayObject& object);
  // The object's tabIndex when it has one that counts.
  std::optional<double> TabIndex(avm1::Object& object);
  void Tell(DisplayObject* old, DisplayObject* target);
  void Drop(const std::shared_ptr<DisplayObject>& old);
  void Collect(DisplayObject& object, std::vector<DisplayObject*>& out);

  ScriptRunner& runner_;
  std::weak_ptr<DisplayObject> current_;
  bool telling_ = false;  // onKillFocus, onSetFocus and the listeners are being told
  bool highlighted_ = false;
};

}  // namespace engine::script
