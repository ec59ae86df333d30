#pragma once
// The pointer and keys as buttons see them. What takes the pointer are
// buttons and the clips scripts made act as buttons (ActionRunner::ButtonRole):
// the topmost visible, enabled one whose hit area the pointer touches. One of
// them at a time tracks the pointer (hovered, pressed, dragged off or onto
// it); a move, a press or a release gives the transitions that follow, which
// the caller turns into button actions and clip events. A key press reaches
// the first button that waits for the key.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/actions/action_queue.h"
#include "engine/display/button.h"
#include "engine/display/stage.h"
#include "engine/input_event.h"

namespace engine {

// The topmost visible object under the stage point (twips) for which `wanted`
// holds, searched from the highest depth down and into children first; null when none.
DisplayObject* FindTopmost(const Stage& stage, double x, double y, const std::function<bool(DisplayObject&)>& wanted);

// The button key code (1..19 for named keys, 32..126 for characters) of a key
// press or typed character; 0 when no button can wait for it.
std::uint8_t ButtonKeyCode(const InputEvent& event);

// The clip event (press, release, rollOver, ...) of a transition; 0 for none.
std::uint32_t ClipEventFor(Button::Tracking from, Button::Tracking to);

class ButtonInput {
 public:
  using Tracking = Button::Tracking;
  struct Change {
    std::shared_ptr<DisplayObject> object;  // a button or a clip acting as one
    Tracking from, to;
  };

  // The topmost button or button-like clip under the stage point (px); null when none.
  DisplayObject* Pick(const Stage& stage, ActionRunner& roles, double x, double y) const;
  // Takes a pointer event (stage px) and returns the transitions it makes, in order.
  std::vector<Change> Pointer(const Stage& stage, ActionRunner& roles, const InputEvent& event);
  // Queues the actions of the first button waiting for this key; true when there was one.
  bool Key(const Stage& stage, const InputEvent& event);
  // The object tracking the pointer (hovered or pressed), if it is still on the list.
  DisplayObject* Active() const;
  Tracking ActiveTracking() const { return Active() ? tracking_ : Tracking::Idle; }
  // A button, if one is hovered or pressed.
  Button* Hovered() const;

 private:
  void Move(std::shared_ptr<DisplayObject> target, bool targetIsMenu, std::vector<Change>& out);
  void Set(const std::shared_ptr<DisplayObject>& object, Tracking to, std::vector<Change>& out);

  std::weak_ptr<DisplayObject> active_;
  Tracking tracking_ = Tracking::Idle;
  bool activeIsMenu_ = false;
  bool down_ = false;
};

}  // namespace engine
