/*
 * Turns pointer and key events into button transitions. Pointer picks the topmost enabled button
 * or button-like clip under the point, then moves a single tracked target between Idle, OverUp,
 * OverDown and OutDown, returning each move as a Change for the caller to act on. The target is
 * held weakly and dropped once it leaves the display list. A push button keeps a press until
 * release, while a held press passes from one menu to the next. Key maps a key event to a button
 * key code and offers it to the buttons in display-list order until one takes it.
 */
#include "engine/display/button_input.h"

#include <vector>

#include "engine/display/movie_clip.h"
#include "swf/place_object.h"

namespace engine {
namespace {

// Children are tried before the object itself, walking the child list backwards from the top down,
// so the deepest match wins; a hidden object hides its whole subtree.
DisplayObject* Search(DisplayObject& object, double x, double y, const std::function<bool(DisplayObject&)>& wanted) {
  if (!object.Visible()) return nullptr;
  // Buttons are not descended into; a button is tested as a whole.
  if (Container* container = object.AsContainer(); container && !object.AsButton()) {
    const auto& children = container->ChildList();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
      if (it->second->ClipDepth() != 0) continue;  // masks are never targets
      if (DisplayObject* found = Search(*it->second, x, y, wanted)) return found;
    }
  }
  // `wanted` is checked before the more costly shape test.
  if (wanted(object) && object.HitTest(x, y, true)) return &object;
  return nullptr;
}

// A button or a button-like clip under the point, searched from the top down.
// A clip acting as a button takes the point for everything inside it.
DisplayObject* PickIn(DisplayObject& object, ActionRunner& roles, double x, double y) {
  if (!object.Visible()) return nullptr;
  // A disabled button, or one the point misses, gives nullptr, and the caller's loop goes on to
  // the next sibling.
  if (Button* button = object.AsButton()) return button->Enabled() && button->HitTest(x, y, true) ? button : nullptr;
  if (MovieClip* clip = object.AsMovieClip()) {
    const ClipButtonRole role = roles.ButtonRole(*clip);
    if (role.active) {
      // The role's own hit area, if set, decides the hit; otherwise the clip's own shape does.
      const DisplayObject& area = role.hitArea ? *role.hitArea : object;
      return area.HitTest(x, y, true) ? clip : nullptr;
    }
  }
  if (Container* container = object.AsContainer()) {
    const auto& children = container->ChildList();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
      if (it->second->ClipDepth() != 0) continue;  // masks are never targets
      if (DisplayObject* found = PickIn(*it->second, roles, x, y)) return found;
    }
  }
  return nullptr;
}

// The menu flag comes from the button definition or from the clip's button role.
bool IsMenu(DisplayObject& object, ActionRunner& roles) {
  if (Button* button = object.AsButton()) return button->TrackAsMenu();
  MovieClip* clip = object.AsMovieClip();
  return clip && roles.ButtonRole(*clip).trackAsMenu;
}

void ForEachButton(DisplayObject& object, const std::function<void(Button&)>& visit) {
  if (Button* button = object.AsButton()) visit(*button);
  if (Container* container = object.AsContainer()) {
    std::vector<std::shared_ptr<DisplayObject>> children;
    // Children are copied to shared pointers first, so the walk holds its own list while visits
    // run.
    for (const auto& [depth, child] : container->ChildList()) children.push_back(child);
    for (const auto& child : children) ForEachButton(*child, visit);
  }
}

}  // namespace

DisplayObject* FindTopmost(const Stage& stage, double x, double y, const std::function<bool(DisplayObject&)>& wanted) {
  MovieClip* root = stage.Root();
  // With no root movie, nothing is found.
  return root ? Search(*root, x, y, wanted) : nullptr;
}

// Printable characters 32..126 from text input map to themselves; key-downs map navigation keys to
// codes 1..19, e.g. 37 (left) to 1 and 27 (escape) to 19; anything else gives 0, meaning no key.
std::uint8_t ButtonKeyCode(const InputEvent& event) {
  if (event.kind == InputEvent::Kind::TextInput) {
    return event.character >= 32 && event.character <= 126 ? static_cast<std::uint8_t>(event.character) : 0;
  }
  if (event.kind != InputEvent::Kind::KeyDown) return 0;
  switch (event.keyCode) {
    case 37:
      return 1;  // left
    case 39:
      return 2;  // right
    case 36:
      return 3;  // home
    case 35:
      return 4;  // end
    case 45:
      return 5;  // insert
    case 46:
      return 6;  // delete
    case 8:
      return 8;  // backspace
    case 13:
      return 13;  // enter
    case 38:
      return 14;  // up
    case 40:
      return 15;  // down
    case 33:
      return 16;  // page up
    case 34:
      return 17;  // page down
    case 9:
      return 18;  // tab
    case 27:
      return 19;  // escape
    default:
      return 0;
  }
}

// The same nine moves as a button's conditions, as clip events for clips acting as buttons; the
// two menu moves map to DragOver and DragOut.
std::uint32_t ClipEventFor(Button::Tracking from, Button::Tracking to) {
  namespace ev = swf::clip_event;
  using T = Button::Tracking;
  if (from == T::Idle && to == T::OverUp) return ev::RollOver;
  if (from == T::OverUp && to == T::Idle) return ev::RollOut;
  if (from == T::OverUp && to == T::OverDown) return ev::Press;
  if (from == T::OverDown && to == T::OverUp) return ev::Release;
  if (from == T::OverDown && to == T::OutDown) return ev::DragOut;
  if (from == T::OutDown && to == T::OverDown) return ev::DragOver;
  if (from == T::OutDown && to == T::Idle) return ev::ReleaseOutside;
  if (from == T::Idle && to == T::OverDown) return ev::DragOver;  // a menu: a press dragged onto it
  if (from == T::OverDown && to == T::Idle) return ev::DragOut;   // a menu: the press dragged off it
  return 0;
}

DisplayObject* ButtonInput::Active() const {
  // A target that was destroyed, or that has no parent any more, counts as no target.
  const auto strong = active_.lock();
  // Still on the display list?
  return strong && strong->Parent() ? strong.get() : nullptr;
}

Button* ButtonInput::Hovered() const {
  DisplayObject* active = Active();
  return active ? active->AsButton() : nullptr;
}

DisplayObject* ButtonInput::Pick(const Stage& stage, ActionRunner& roles, double x, double y) const {
  MovieClip* root = stage.Root();
  // Pointer coordinates are scaled by 20 into twips, e.g. (10, 5) becomes (200, 100).
  return root ? PickIn(*root, roles, x * 20, y * 20) : nullptr;
}

void ButtonInput::Set(const std::shared_ptr<DisplayObject>& object, Tracking to, std::vector<Change>& out) {
  // A change for an object that is not the tracked one starts from Idle.
  const Tracking from = active_.lock() == object ? tracking_ : Tracking::Idle;
  // A Change is reported only when the tracking actually changes.
  if (from != to) out.push_back({object, from, to});
  if (to == Tracking::Idle) {
    // Going Idle releases the tracked target only if it is this object.
    if (active_.lock() == object) active_.reset();
    tracking_ = Tracking::Idle;
    return;
  }
  // Any other move makes this object the single tracked target.
  active_ = object;
  tracking_ = to;
}

void ButtonInput::Move(std::shared_ptr<DisplayObject> target, bool targetIsMenu, std::vector<Change>& out) {
  using T = Tracking;
  // A target that left the display list is dropped and tracking reset, so a stale press does not
  // carry over.
  std::shared_ptr<DisplayObject> active = Active() ? active_.lock() : nullptr;
  if (!active) tracking_ = T::Idle;
  // With no press, hovering simply follows the pointer: the old target goes Idle (roll out) and
  // the new one goes OverUp.
  if (!down_) {
    if (active == target) return;
    if (active) Set(active, T::Idle, out);
    if (target) Set(target, T::OverUp, out);
    return;
  }
  if (active && !activeIsMenu_ && (tracking_ == T::OverDown || tracking_ == T::OutDown)) {
    // A push button keeps the press until the release.
    if (target == active && tracking_ == T::OutDown) Set(active, T::OverDown, out);
    if (target != active && tracking_ == T::OverDown) Set(active, T::OutDown, out);
    return;
  }
  // Menus: a press follows the pointer from one to the next.
  if (active == target) return;
  // The previous menu goes Idle; a target is entered in OverDown only if it is a menu, so a plain
  // button under a held press gets nothing.
  if (active) Set(active, T::Idle, out);
  if (target && targetIsMenu) {
    Set(target, T::OverDown, out);
    activeIsMenu_ = true;
  }
}

std::vector<ButtonInput::Change> ButtonInput::Pointer(const Stage& stage, ActionRunner& roles,
                                                      const InputEvent& event) {
  using Kind = InputEvent::Kind;
  using T = Tracking;
  std::vector<Change> out;
  if (event.kind != Kind::MouseMove && event.kind != Kind::MouseDown && event.kind != Kind::MouseUp) return out;
  // Moves count whatever the button; presses and releases count only for the left button.
  if (event.kind != Kind::MouseMove && event.button != InputEvent::MouseButton::Left) return out;
  DisplayObject* hit = Pick(stage, roles, event.x, event.y);
  // shared_from_this lets the target be held weakly in active_ and strongly in each Change.
  std::shared_ptr<DisplayObject> target = hit ? hit->shared_from_this() : nullptr;
  const bool targetIsMenu = target && IsMenu(*target, roles);
  switch (event.kind) {
    case Kind::MouseMove:
      Move(target, targetIsMenu, out);
      break;
    case Kind::MouseDown: {
      // The pointer's position is handled first, then the press: a button under the pointer goes
      // Idle to OverUp, then OverUp to OverDown, and the menu flag is fixed at the press.
      Move(target, targetIsMenu, out);
      down_ = true;
      if (target) {
        Set(target, T::OverDown, out);
        activeIsMenu_ = targetIsMenu;
      }
      break;
    }
    case Kind::MouseUp: {
      Move(target, targetIsMenu, out);  // the pointer moves to where it is released
      // Example: B is pressed, dragged off (OutDown), and released over C; the first Move changes
      // nothing, B goes OutDown to Idle, and the second Move, now unpressed, rolls C over into
      // OverUp.
      down_ = false;
      std::shared_ptr<DisplayObject> active = Active() ? active_.lock() : nullptr;
      if (active && tracking_ == T::OverDown) Set(active, T::OverUp, out);
      if (active && tracking_ == T::OutDown) Set(active, T::Idle, out);
      Move(target, targetIsMenu, out);
      break;
    }
    default:
      break;
  }
  return out;
}

bool ButtonInput::Key(const Stage& stage, const InputEvent& event) {
  const std::uint8_t code = ButtonKeyCode(event);
  MovieClip* root = stage.Root();
  if (!code || !root) return false;
  // The first button that waits for the key takes it.
  bool taken = false;
  // Once one button takes the key, the short-circuit skips PressKey for the rest, though the walk
  // still visits them.
  ForEachButton(*root, [&](Button& b) { taken = taken || b.PressKey(code); });
  return taken;
}

}  // namespace engine
