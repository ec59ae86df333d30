/*
 * Builds a button from its character and keeps its shown children in step with the pointer. The
 * constructor reads the button definition, adds a separate color transform for version 1, builds
 * one hit-area object per hit-state record, then shows the up state. SetState compares the new
 * state's records with the current children by depth and character, so objects that stay keep
 * their identity. Transition maps a tracking move to a shown state and a condition, and
 * QueueActions pushes the matching condition actions onto the context's action queue on behalf of
 * the parent clip.
 */
#include "engine/display/button.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/display/display_factory.h"
#include "engine/display/movie_clip.h"
#include "swf/tag_codes.h"

namespace engine {
namespace {

// Maps a state to the flag bit records carry; the return after the switch covers values outside
// the enum.
std::uint8_t StateBit(Button::State state) {
  switch (state) {
    case Button::State::Up:
      return swf::button_state::Up;
    case Button::State::Over:
      return swf::button_state::Over;
    case Button::State::Down:
      return swf::button_state::Down;
  }
  return swf::button_state::Up;
}

// Only OverDown shows the down state; a press dragged off the button shows over.
Button::State ShownFor(Button::Tracking t) {
  switch (t) {
    case Button::Tracking::Idle:
      return Button::State::Up;
    case Button::Tracking::OverUp:
    case Button::Tracking::OutDown:  // pressed and dragged off: shown as over, not down
      return Button::State::Over;
    case Button::Tracking::OverDown:
      return Button::State::Down;
  }
  return Button::State::Up;
}

// The condition a move from `from` to `to` fires (0 for none).
std::uint16_t ConditionFor(Button::Tracking from, Button::Tracking to) {
  using T = Button::Tracking;
  namespace c = swf::button_condition;
  // Nine moves fire a condition; Idle to OverDown and back are the menu moves, where a held press
  // is dragged onto or off the button. Any other pair, including from equal to to, gives 0.
  if (from == T::Idle && to == T::OverUp) return c::IdleToOverUp;
  if (from == T::OverUp && to == T::Idle) return c::OverUpToIdle;
  if (from == T::OverUp && to == T::OverDown) return c::OverUpToOverDown;
  if (from == T::OverDown && to == T::OverUp) return c::OverDownToOverUp;
  if (from == T::OverDown && to == T::OutDown) return c::OverDownToOutDown;
  if (from == T::OutDown && to == T::OverDown) return c::OutDownToOverDown;
  if (from == T::OutDown && to == T::Idle) return c::OutDownToIdle;
  if (from == T::Idle && to == T::OverDown) return c::IdleToOverDown;
  if (from == T::OverDown && to == T::Idle) return c::OverDownToIdle;
  return 0;
}

}  // namespace

Button::Button(const Character& character, Context& context, std::shared_ptr<Library> library)
    : Container(Type::Button, &character), context_(context), library_(std::move(library)) {
  std::string error;
  // A definition can come back together with an error (read only in part); it is kept and the
  // error logged. Without one, def_ stays default, with no records or actions, so the button shows
  // nothing.
  if (auto def = swf::ReadDefineButton(character.code, character.contents, &error)) {
    def_ = std::move(*def);
    if (!error.empty()) std::fprintf(stderr, "tavlo: button %u: %s\n", character.id, error.c_str());
  } else {
    std::fprintf(stderr, "tavlo: button %u shown empty: %s\n", character.id, error.c_str());
  }
  // For version 1 the color transform comes from a DefineButtonCxform tag attached to the same id;
  // when present it replaces every record's own transform in Make and SetState.
  if (def_.version == 1) {
    const auto cx = library_->Attachment(character.id, swf::tag::DefineButtonCxform);
    if (!cx.empty()) {
      if (auto read = swf::ReadDefineButtonCxform(cx)) cxform_ = read->cxform;
    }
  }
  for (const auto& record : def_.records) {
    // Hit-state records get a parent and depth but are kept in hitArea_, not Inserted as children;
    // clips among them start on their first frame.
    if (!(record.states & swf::button_state::HitTest)) continue;
    if (auto object = Make(record)) {
      object->SetParent(this, record.depth);
      if (MovieClip* clip = object->AsMovieClip()) clip->EnterFirstFrame();
      hitArea_.push_back(std::move(object));
    }
  }
  // built_ is still false here, so this first call builds the up state even though state_ already
  // equals Up.
  SetState(State::Up);
}

std::shared_ptr<DisplayObject> Button::Make(const swf::ButtonRecord& record) {
  const Character* c = library_->Find(record.characterId);
  // A record naming the button's own character would build the button again inside itself, so it
  // is skipped.
  if (!c || c == GetCharacter()) return nullptr;
  auto object = CreateDisplayObject(*c, context_, library_);
  if (!object) return nullptr;
  object->SetMatrix(record.matrix);
  object->SetColorTransform(cxform_ ? *cxform_ : record.cxform);
  if (record.blendMode) object->SetBlendMode(record.blendMode);
  if (!record.filters.empty()) object->SetFilters(record.filters);
  // Movie clips are named from the counter in the context, incremented before use.
  if (object->GetType() == Type::MovieClip) object->SetName("instance" + std::to_string(++context_.instanceCount));
  return object;
}

void Button::SetState(State state) {
  // After the first build, asking for the state already shown changes nothing.
  if (built_ && state == state_) return;
  built_ = true;
  state_ = state;
  const std::uint8_t bit = StateBit(state);
  // What each depth shows in the new state (the last record at a depth wins).
  std::map<int, const swf::ButtonRecord*> wanted;
  for (const auto& record : def_.records) {
    // A later record at the same depth overwrites the earlier one in the map.
    if (record.states & bit) wanted[record.depth] = &record;
  }
  // Depths are collected first so nothing is removed from the child list while it is being walked.
  std::vector<int> gone;
  for (const auto& [depth, child] : ChildList()) {
    const auto it = wanted.find(depth);
    // Example: up shows character 5 at depth 2; if over shows 7 there, the object is removed and
    // rebuilt, but if over also shows 5, it stays.
    if (it == wanted.end() || it->second->characterId != child->CharacterId()) gone.push_back(depth);
  }
  for (int depth : gone) Remove(depth);
  for (const auto& [depth, record] : wanted) {
    // A kept object only takes the new record's matrix and color transform.
    if (DisplayObject* kept = At(depth)) {
      kept->SetMatrix(record->matrix);
      kept->SetColorTransform(cxform_ ? *cxform_ : record->cxform);
      continue;
    }
    auto object = Make(*record);
    if (!object) continue;
    // The reference is taken before the object is moved into Insert; EnterFirstFrame runs after
    // Insert so the clip already has its parent.
    DisplayObject& placed = *object;
    Insert(depth, std::move(object));
    if (MovieClip* clip = placed.AsMovieClip()) clip->EnterFirstFrame();
  }
}

void Button::Transition(Tracking next) {
  if (next == tracking_) return;
  // The condition is read from the old tracking before tracking_ is overwritten.
  const std::uint16_t condition = ConditionFor(tracking_, next);
  tracking_ = next;
  SetState(ShownFor(next));
  if (condition) QueueActions(condition);
}

void Button::QueueActions(std::uint16_t condition) {
  // Actions run on behalf of the parent clip; a button without a clip parent queues nothing.
  MovieClip* parent = Parent() ? Parent()->AsMovieClip() : nullptr;
  if (!parent) return;
  for (const auto& action : def_.actions) {
    // conditions is a bit set, so one action can answer several transitions.
    if (action.conditions & condition) {
      context_.actions.Push({ActionKind::Button, parent->SharedClip(), action.actions, condition});
    }
  }
}

void Button::QueueTransitionActions(Tracking from, Tracking to) {
  if (const std::uint16_t condition = ConditionFor(from, to)) QueueActions(condition);
}

bool Button::PressKey(std::uint8_t keyCode) {
  MovieClip* parent = Parent() ? Parent()->AsMovieClip() : nullptr;
  // Code 0 means no button key, so it is refused; every action waiting for the code is queued with
  // condition 0.
  if (!parent || keyCode == 0) return false;
  bool any = false;
  for (const auto& action : def_.actions) {
    if (action.keyCode == keyCode) {
      context_.actions.Push({ActionKind::Button, parent->SharedClip(), action.actions, 0});
      any = true;
    }
  }
  return any;
}

bool Button::HasKeyActions() const {
  for (const auto& action : def_.actions)
    if (action.keyCode) return true;
  return false;
}

Bounds Button::HitAreaBounds() const {
  Bounds b;
  // The union of each hit-area object's local bounds under its world matrix; it stays empty when
  // there are no hit records.
  for (const auto& object : hitArea_) b.Add(object->LocalBounds().Transformed(object->WorldMatrix()));
  return b;
}

bool Button::HitTest(double stageX, double stageY, bool shapeFlag) const {
  // Without shapeFlag the test is against that bounding box, edges included; otherwise any one hit
  // object's own shape test is enough.
  if (!shapeFlag) {
    const Bounds b = HitAreaBounds();
    return !b.empty && stageX >= b.xMin && stageX <= b.xMax && stageY >= b.yMin && stageY <= b.yMax;
  }
  for (const auto& object : hitArea_)
    if (object->HitTest(stageX, stageY, true)) return true;
  return false;
}

void Button::AdvanceChildren() {
  // Clips are gathered as shared pointers first so the loop does not walk the child list while
  // timelines run; a clip no longer parented to the button by its turn is skipped.
  std::vector<std::shared_ptr<MovieClip>> clips;
  for (const auto& [depth, child] : ChildList()) {
    if (MovieClip* clip = child->AsMovieClip()) clips.push_back(clip->SharedClip());
  }
  for (const auto& clip : clips) {
    if (clip->Parent() == this) clip->AdvanceTree();
  }
}

void Button::Unloading() {
  // Hit-area objects are not in the child list, so they are passed the call here before the
  // container's own handling.
  for (auto& object : hitArea_) object->Unloading();
  Container::Unloading();
}

void Button::Detach() {
  // Hit-area objects are detached and then released.
  for (auto& object : hitArea_) object->Detach();
  hitArea_.clear();
  Container::Detach();
}

bool Button::HasUnloadHandler() const {
  // Hit-area objects count too, besides whatever the container reports.
  return Container::HasUnloadHandler() ||
         std::any_of(hitArea_.begin(), hitArea_.end(), [](const auto& o) { return o->HasUnloadHandler(); });
}

}  // namespace engine
