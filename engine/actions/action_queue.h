#pragma once
// Action blocks waiting to run, each with the clip it runs in. The frame
// lifecycle fills the queue (frame scripts, init actions, clip events, button
// actions) and empties it at the points where the reference runs actions.
#include <cstdint>
#include <deque>
#include <memory>
#include <span>

#include "engine/input_event.h"

namespace engine {

class Button;
class DisplayObject;
class MovieClip;

// How a clip takes the pointer: scripts make it act as a button by giving it
// pointer handlers (onPress, onRollOver, ...).
struct ClipButtonRole {
  bool active = false;               // it has pointer handlers and is enabled
  bool trackAsMenu = false;          // a press elsewhere may be dragged onto it
  DisplayObject* hitArea = nullptr;  // the object whose shapes it is hit by, or null for its own
};

enum class ActionKind {
  Init,        // DoInitAction: once per sprite definition, before the frame that first uses it
  Frame,       // DoAction of a frame the clip entered
  ClipEvent,   // an onClipEvent block of PlaceObject2/3 clip actions; with no code, the
               // clip's handler methods for the event (onLoad, onEnterFrame, ...)
  Button,      // a button's action block (its target is the button's parent clip)
  Initialize,  // as ClipEvent, for the initialize event: it runs ahead of frame scripts
  Construct,   // as ClipEvent, for the construct event (and the clip's class constructor): after
               // every queued initialize event, still ahead of frame scripts
};

struct QueuedAction {
  ActionKind kind = ActionKind::Frame;
  // Held until the block ran: a clip that left the list still gets its unload actions.
  std::shared_ptr<MovieClip> target;
  std::span<const std::uint8_t> code;  // the action records; they live as long as the movie
  std::uint32_t event = 0;             // ClipEvent: the event flag that fired it
};

class ActionQueue {
 public:
  // Init actions run before everything else queued, then initialize events,
  // then construct events, then the rest in order.
  void Push(QueuedAction action) {
    auto& lane = action.kind == ActionKind::Init         ? init_
                 : action.kind == ActionKind::Initialize ? initialize_
                 : action.kind == ActionKind::Construct  ? construct_
                                                         : normal_;
    lane.push_back(std::move(action));
  }
  bool Empty() const { return init_.empty() && initialize_.empty() && construct_.empty() && normal_.empty(); }
  QueuedAction Pop() {
    auto& lane = !init_.empty()         ? init_
                 : !initialize_.empty() ? initialize_
                 : !construct_.empty()  ? construct_
                                        : normal_;
    QueuedAction a = std::move(lane.front());
    lane.pop_front();
    return a;
  }
  void Clear() {
    init_.clear();
    initialize_.clear();
    construct_.clear();
    normal_.clear();
  }

 private:
  std::deque<QueuedAction> init_, initialize_, construct_, normal_;
};

// Runs one queued block. The AVM plugs in here; until it does, the timeline
// actions (stop, play, next/previous frame, goto frame or label) run alone.
class ActionRunner {
 public:
  virtual ~ActionRunner() = default;
  virtual void Run(const QueuedAction& action) = 0;
  // Before the timelines advance: what arrived since the last frame (loaded movies).
  virtual void BeforeFrame() {}
  // After the frame's queued actions: onEnterFrame handlers and the like.
  virtual void AfterFrameActions() {}
  // After the first frame's actions (timers start with the second): the
  // loads it asked for of files that are not there fail.
  virtual void AfterFirstFrameActions() {}
  // An input event, after the display list took it in (button states); the
  // runner queues or runs what listens to it.
  virtual void OnInput(const InputEvent& /*event*/) {}
  // After the event's mouse or key events ran, before buttons take the pointer.
  virtual void AfterInputEvents(const InputEvent& /*event*/) {}
  // Whether a clip acts as a button; clips never do without scripts.
  virtual ClipButtonRole ButtonRole(MovieClip& /*clip*/) { return {}; }
  // A button's handler methods for a pointer clip event (onPress, ...), after its own actions ran.
  virtual void ButtonHandlers(Button& /*button*/, std::uint32_t /*clipEvent*/) {}
};

}  // namespace engine
