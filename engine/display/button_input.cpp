#include "engine/display/button_input.h"

#include <vector>

namespace engine {
namespace {

DisplayObject* Search(DisplayObject& object, double x, double y, const std::function<bool(DisplayObject&)>& wanted) {
  if (!object.Visible()) return nullptr;
  if (Container* container = object.AsContainer(); container && !object.AsButton()) {
    const auto& children = container->ChildList();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
      if (it->second->ClipDepth() != 0) continue;  // masks are never targets
      if (DisplayObject* found = Search(*it->second, x, y, wanted)) return found;
    }
  }
  if (wanted(object) && object.HitTest(x, y, true)) return &object;
  return nullptr;
}

Button* ButtonOf(const std::weak_ptr<DisplayObject>& weak) {
  const auto strong = weak.lock();
  // Still on the display list?
  return strong && strong->Parent() ? strong->AsButton() : nullptr;
}

void ForEachButton(DisplayObject& object, const std::function<void(Button&)>& visit) {
  if (Button* button = object.AsButton()) visit(*button);
  if (Container* container = object.AsContainer()) {
    std::vector<std::shared_ptr<DisplayObject>> children;
    for (const auto& [depth, child] : container->ChildList()) children.push_back(child);
    for (const auto& child : children) ForEachButton(*child, visit);
  }
}

}  // namespace

DisplayObject* FindTopmost(const Stage& stage, double x, double y, const std::function<bool(DisplayObject&)>& wanted) {
  MovieClip* root = stage.Root();
  return root ? Search(*root, x, y, wanted) : nullptr;
}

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

Button* ButtonInput::Hovered() const { return ButtonOf(hovered_); }

void ButtonInput::Hover(Button* target) {
  Button* current = ButtonOf(hovered_);
  if (current == target) return;
  if (current) current->Transition(Button::Tracking::Idle);
  hovered_.reset();
  if (target) {
    target->Transition(Button::Tracking::OverUp);
    hovered_ = target->weak_from_this();
  }
}

bool ButtonInput::Pointer(const Stage& stage, const InputEvent& event) {
  using Kind = InputEvent::Kind;
  using T = Button::Tracking;
  if (event.kind != Kind::MouseMove && event.kind != Kind::MouseDown && event.kind != Kind::MouseUp) return false;
  if (event.kind != Kind::MouseMove && event.button != InputEvent::MouseButton::Left) return false;
  const double x = event.x * 20, y = event.y * 20;
  DisplayObject* hit = FindTopmost(stage, x, y, [](DisplayObject& o) {
    Button* b = o.AsButton();
    return b && b->Enabled();
  });
  Button* target = hit ? hit->AsButton() : nullptr;
  Button* hovered = ButtonOf(hovered_);
  Button* pressed = ButtonOf(pressed_);
  const T before = hovered ? hovered->CurrentTracking() : T::Idle;
  const T pressedBefore = pressed ? pressed->CurrentTracking() : T::Idle;

  switch (event.kind) {
    case Kind::MouseMove:
      if (!down_) {
        Hover(target);
      } else if (pressed && !pressed->TrackAsMenu()) {
        // A push button keeps the pointer until the release.
        pressed->Transition(target == pressed ? T::OverDown : T::OutDown);
      } else {
        // Menu buttons: the press follows the pointer from button to button.
        if (hovered && hovered != target) hovered->Transition(T::Idle);
        hovered_.reset();
        if (target && target->TrackAsMenu()) {
          target->Transition(T::OverDown);
          hovered_ = target->weak_from_this();
          pressed_ = hovered_;
        } else if (target) {
          hovered_ = target->weak_from_this();
        }
      }
      break;
    case Kind::MouseDown:
      down_ = true;
      Hover(target);
      if (target) {
        target->Transition(T::OverDown);
        pressed_ = target->weak_from_this();
      }
      break;
    case Kind::MouseUp:
      down_ = false;
      if (pressed) {
        pressed->Transition(pressed->CurrentTracking() == T::OverDown ? T::OverUp : T::Idle);
        if (pressed->CurrentTracking() == T::Idle && ButtonOf(hovered_) == pressed) hovered_.reset();
      }
      pressed_.reset();
      Hover(target);
      break;
    default:
      break;
  }
  Button* hoveredAfter = ButtonOf(hovered_);
  return hoveredAfter != hovered || (hoveredAfter && hoveredAfter->CurrentTracking() != before) ||
         (pressed && pressed->CurrentTracking() != pressedBefore);
}

bool ButtonInput::Key(const Stage& stage, const InputEvent& event) {
  const std::uint8_t code = ButtonKeyCode(event);
  MovieClip* root = stage.Root();
  if (!code || !root) return false;
  bool taken = false;
  ForEachButton(*root, [&](Button& b) { taken = b.PressKey(code) || taken; });
  return taken;
}

}  // namespace engine
