#pragma once
// A button: the up, over and down states shown with their own display
// objects, and a hit area (the hit state's characters, never drawn) that
// decides where the pointer is over it. The pointer moves it through the
// transitions of its condition actions, which it queues with its parent clip.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/context.h"
#include "engine/display/container.h"
#include "engine/library/library.h"
#include "swf/records/button.h"

namespace engine {

class Button final : public Container {
 public:
  enum class State { Up, Over, Down };
  // Where the pointer and its button are, as the transitions see it.
  enum class Tracking { Idle, OverUp, OverDown, OutDown };

  Button(const Character& character, Context& context, std::shared_ptr<Library> library);
  Button* AsButton() override { return this; }

  const std::shared_ptr<Library>& SharedLibrary() const { return library_; }
  State CurrentState() const { return state_; }
  // Shows the state's characters; those that stay (same depth and character) keep their identity.
  void SetState(State state);
  Tracking CurrentTracking() const { return tracking_; }
  bool TrackAsMenu() const { return def_.trackAsMenu; }
  void SetTrackAsMenu(bool on) { def_.trackAsMenu = on; }
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool on) { enabled_ = on; }

  // Moves to `next`, shows its state and queues the actions of that transition.
  void Transition(Tracking next);
  // Queues the actions of the move from `from` to `to` without moving there
  // (a focused button clicked with the keyboard).
  void QueueTransitionActions(Tracking from, Tracking to);
  // Queues the actions that wait for `keyCode` (1..19 special keys, 32..126
  // characters); true when there were any.
  bool PressKey(std::uint8_t keyCode);
  bool HasKeyActions() const;

  // The hit area's bounds on the stage (the focus rectangle goes around them).
  Bounds HitAreaBounds() const;
  // Against the hit area (the hit state's characters), whatever state shows.
  bool HitTest(double stageX, double stageY, bool shapeFlag = true) const override;

  // Clips inside the shown state run their timelines with the button's parent.
  void AdvanceChildren();
  void Unloading() override;
  void Detach() override;
  bool HasUnloadHandler() const override;
  Context& GetContext() const override { return context_; }

 private:
  std::shared_ptr<DisplayObject> Make(const swf::ButtonRecord& record);
  void QueueActions(std::uint16_t condition);

  Context& context_;
  std::shared_ptr<Library> library_;
  swf::Button def_;
  std::optional<swf::ColorTransform> cxform_;            // DefineButtonCxform (DefineButton only)
  std::vector<std::shared_ptr<DisplayObject>> hitArea_;  // one per hit-state record, in record order
  State state_ = State::Up;
  bool built_ = false;
  Tracking tracking_ = Tracking::Idle;
  bool enabled_ = true;
};

}  // namespace engine
