#pragma once
// The pointer and keys as buttons see them: which button the pointer is over
// (the topmost visible, enabled one whose hit area it touches), which one it
// pressed, and the transitions that follow a move, a press or a release, each
// queueing the button's actions for that transition. Key presses reach every
// button that waits for the key.
#include <cstdint>
#include <functional>
#include <memory>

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

class ButtonInput {
 public:
  // Takes a pointer event (stage px); returns true when a button changed state.
  bool Pointer(const Stage& stage, const InputEvent& event);
  // Queues the actions of every button waiting for this key; true when one did.
  bool Key(const Stage& stage, const InputEvent& event);
  // The button under the pointer, if any.
  Button* Hovered() const;

 private:
  void Hover(Button* target);

  std::weak_ptr<DisplayObject> hovered_;  // the button in OverUp (or OverDown while pressed)
  std::weak_ptr<DisplayObject> pressed_;  // the button the press went to, until the release
  bool down_ = false;
};

}  // namespace engine
