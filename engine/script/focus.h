#pragma once
// The keyboard focus: the one button, clip or text field that has it, how
// scripts and the pointer move it (with onKillFocus, onSetFocus and the
// Selection listeners told), how Tab and Shift+Tab step through the tab
// order, and the selection in a focused text field.
#include <memory>
#include <vector>

#include "engine/display/display_object.h"

namespace engine::script {

class ScriptRunner;

class Focus {
 public:
  explicit Focus(ScriptRunner& runner) : runner_(runner) {}

  // The focused object while it is on the display list, else null.
  DisplayObject* Current() const;
  // Moves the focus to `target` (null: nowhere) and tells the objects and the
  // Selection listeners; nothing happens when it is already there.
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

  // The selection in the focused text field (-1 when there is none).
  struct Selection {
    int begin = -1, end = -1, caret = -1;
  };
  const Selection& FieldSelection() const { return selection_; }
  void SetFieldSelection(Selection s) { selection_ = s; }

 private:
  bool Tabbable(DisplayObject& object);
  void Drop(const std::shared_ptr<DisplayObject>& old);
  void Collect(DisplayObject& object, std::vector<DisplayObject*>& out);

  ScriptRunner& runner_;
  std::weak_ptr<DisplayObject> current_;
  Selection selection_;
};

}  // namespace engine::script
