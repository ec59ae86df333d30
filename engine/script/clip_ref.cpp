#include "engine/script/clip_ref.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "engine/display/movie_clip.h"
#include "engine/script/display_property.h"
#include "engine/script/script_runner.h"

namespace engine::script {
namespace {

bool IsLockRoot(avm1::Vm& vm, avm1::Str* atom) {
  const std::string& s = atom->s();
  if (vm.CaseSensitive()) return s == "_lockroot";
  if (s.size() != 9) return false;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(s[i])) != "_lockroot"[i]) return false;
  }
  return true;
}

}  // namespace

ClipRef::ClipRef(avm1::Object* proto, ScriptRunner& runner, std::weak_ptr<DisplayObject> object)
    : ClipObject(proto), runner_(runner), object_(std::move(object)) {}

DisplayObject* ClipRef::Display() const {
  DisplayObject* d = object_.lock().get();
  if (!d) return nullptr;
  // On the list: a parent chain up to the stage's root.
  const DisplayObject* top = d;
  while (top->Parent()) top = top->Parent();
  return runner_.GetStage().IsLevelRoot(top) ? d : nullptr;
}

MovieClip* ClipRef::Clip() const {
  DisplayObject* d = Display();
  return d ? d->AsMovieClip() : nullptr;
}

avm1::ClipObject* ClipRef::Parent() {
  DisplayObject* d = AnyDisplay();
  if (!d || !d->Parent()) return nullptr;
  return runner_.ObjectFor(*d->Parent());
}

avm1::ClipObject* ClipRef::Root() {
  // The top of the object's level, or the nearest clip that locks the root on the way.
  DisplayObject* d = AnyDisplay();
  if (!d) {
    MovieClip* root = runner_.GetStage().Root();
    return root ? runner_.ObjectFor(*root) : this;
  }
  DisplayObject* top = d;
  for (DisplayObject* o = d; o; o = o->Parent()) {
    top = o;
    if (MovieClip* clip = o->AsMovieClip(); clip && clip->LockRoot() && o->Parent()) break;
  }
  avm1::ClipObject* root = runner_.ObjectFor(*top);
  return root ? root : this;
}

avm1::ClipObject* ClipRef::Child(avm1::Vm&, avm1::Str* atom, bool caseSensitive) {
  DisplayObject* d = Display();
  Container* c = d ? d->AsContainer() : nullptr;
  if (!c) return nullptr;
  DisplayObject* child = atom->s().empty() ? nullptr : c->FindByName(atom->s(), caseSensitive);
  if (!child) return nullptr;
  // A named object scripts cannot reach (a shape, static text) stands for its parent.
  if (avm1::ClipObject* o = runner_.ObjectFor(*child)) return o;
  return this;
}

std::string ClipRef::TargetPath(bool slashForm) {
  // A clip off the display list has no path (it prints as the empty string).
  DisplayObject* d = Display();
  if (!d) return "";
  return slashForm ? d->SlashPath() : d->TargetPath();
}

void ClipRef::Play() {
  if (MovieClip* c = Clip()) c->Play();
}

void ClipRef::Stop() {
  if (MovieClip* c = Clip()) c->Stop();
}

void ClipRef::NextFrame() {
  if (MovieClip* c = Clip()) c->NextFrame();
}

void ClipRef::PrevFrame() {
  if (MovieClip* c = Clip()) c->PrevFrame();
}

void ClipRef::GotoFrame(int frame, bool play) {
  MovieClip* c = Clip();
  if (!c || frame < 0) return;
  c->GotoFrame(frame, !play);
  if (play) c->Play();
}

bool ClipRef::GotoLabel(const std::string& label, bool play) {
  MovieClip* c = Clip();
  if (!c) return false;
  const auto frame = c->Timeline().FindLabel(label);
  if (!frame) return false;
  GotoFrame(*frame, play);
  return true;
}

int ClipRef::FrameOf(const std::string& label) const {
  MovieClip* c = Clip();
  if (!c) return 0;
  if (const auto frame = c->Timeline().FindLabel(label)) return *frame + 1;
  // A number written as text names the frame itself.
  const char* begin = label.c_str();
  char* end = nullptr;
  const double n = std::strtod(begin, &end);
  if (end == begin || !std::isfinite(n) || n != std::floor(n)) return 0;
  while (*end && std::isspace(static_cast<unsigned char>(*end))) ++end;
  return *end ? 0 : avm1::ClampToInt32(n);
}

void ClipRef::CallFrame(avm1::Vm&, int frame) {
  if (MovieClip* c = Clip()) runner_.CallFrame(*c, frame - 1);
}

int ClipRef::CurrentFrame() const {
  MovieClip* c = Clip();
  return c ? std::max(1, c->CurrentFrame() + 1) : 1;
}

int ClipRef::TotalFrames() const {
  MovieClip* c = Clip();
  return c ? c->TotalFrames() : 1;
}

int ClipRef::FramesLoaded() const {
  MovieClip* c = Clip();
  return c ? c->FramesLoaded() : 1;
}

bool ClipRef::IsButton() const {
  DisplayObject* d = AnyDisplay();
  return d && d->GetType() == DisplayObject::Type::Button;
}

void ClipRef::CloneSprite(avm1::Vm&, const std::string& name, int depth) {
  // The action's depth counts from the bottom of the timeline's range.
  if (MovieClip* c = Clip()) {
    const int lowest = std::numeric_limits<int>::min() - kTimelineDepthOffset;
    DuplicateClip(*c, name, std::max(depth, lowest) + kTimelineDepthOffset);
  }
}

void ClipRef::RemoveSprite(avm1::Vm&) {
  if (DisplayObject* d = Display()) {
    runner_.GetFocus().Removing(*d);
    RemoveScriptClip(*d);
  }
}

void ClipRef::StartDrag(avm1::Vm&, bool lockCenter, const double* rect4) {
  if (DisplayObject* d = Display()) runner_.StartDrag(*d, lockCenter, rect4);
}

void ClipRef::StopDrag(avm1::Vm&) { runner_.StopDrag(); }

void ClipRef::ToggleQuality() {
  std::string& q = runner_.GetContext().quality;
  q = q == "LOW" ? "HIGH" : "LOW";
}

bool ClipRef::GetSpecial(avm1::Vm& vm, avm1::Str* atom, avm1::Value* out) {
  // Own properties come first, then children by instance name, then display properties.
  if (FindOwn(atom, vm.CaseSensitive())) return false;
  if (avm1::ClipObject* child = Child(vm, atom, vm.CaseSensitive())) {
    *out = avm1::Value(static_cast<avm1::Object*>(child));
    return true;
  }
  if (IsLockRoot(vm, atom)) {
    MovieClip* c = Clip();
    *out = c ? avm1::Value(c->LockRoot()) : avm1::Value();
    return true;
  }
  const auto prop = FindDisplayProperty(atom->s());
  if (!prop) return false;
  *out = GetDisplayProperty(vm, *this, *prop);
  return true;
}

bool ClipRef::SetSpecial(avm1::Vm& vm, avm1::Str* atom, avm1::Value v) {
  if (IsLockRoot(vm, atom)) {
    if (MovieClip* c = Clip()) c->SetLockRoot(vm.ToBool(v));
    return true;
  }
  const auto prop = FindDisplayProperty(atom->s());
  if (!prop) return false;
  return SetDisplayProperty(vm, *this, *prop, v);
}

void ClipRef::EnumerateSpecial(avm1::Vm& vm, std::vector<avm1::Str*>& out) {
  DisplayObject* d = Display();
  Container* c = d ? d->AsContainer() : nullptr;
  if (!c) return;
  // Named children that scripts reach, the most recently placed (highest depth) first.
  for (auto it = c->ChildList().rbegin(); it != c->ChildList().rend(); ++it) {
    DisplayObject& child = *it->second;
    if (child.Name().empty() || child.GetType() == DisplayObject::Type::Shape) continue;
    if (!runner_.ObjectFor(child)) continue;
    out.push_back(vm.Intern(child.Name()));
  }
}

std::shared_ptr<MovieClip> DuplicateClip(MovieClip& source, const std::string& name, int depth) {
  Container* parent = source.Parent();
  MovieClip* owner = parent ? parent->AsMovieClip() : nullptr;
  if (!owner || depth < kTimelineDepthOffset) return nullptr;
  auto copy = std::make_shared<MovieClip>(source.GetContext(), source.SharedLibrary(), source.SharedTimeline(),
                                          source.GetCharacter());
  copy->SetMatrix(source.GetMatrix());
  copy->SetColorTransform(source.GetColorTransform());
  copy->SetVisible(source.Visible());
  copy->SetClipActions(source.ClipActions());
  copy->Graphics() = source.Graphics();
  copy->SetName(name);
  owner->PlaceNew(depth, copy);
  return copy;
}

bool RemoveScriptClip(DisplayObject& object) {
  Container* parent = object.Parent();
  // Only the script range below the reserved top depths can be removed.
  constexpr int kRemovableDepths = 2130690032;
  if (!parent || object.Depth() < 0 || object.Depth() >= kRemovableDepths) return false;
  return parent->Remove(object.Depth());
}

DisplayObject* DisplayOf(avm1::Value self) {
  auto* ref = dynamic_cast<ClipRef*>(self.AsObject());
  return ref ? ref->Display() : nullptr;
}

}  // namespace engine::script
