/*
 * Keeps children in a map keyed by depth, drawn and searched from the lowest depth up, plus a
 * leaving_ list for removed children that still have unload handlers to run. Remove sends such a
 * child both to the context's leaving list and to leaving_, where FindByName still finds it, until
 * DropLeaving detaches it. Insert goes through Remove, so a replaced child is unloaded the same
 * way.
 */
#include "engine/display/container.h"

#include <algorithm>

#include "engine/context.h"
#include "engine/data/case_fold.h"

namespace engine {
bool SameName(std::string_view a, std::string_view b, bool caseSensitive) {
  return caseSensitive ? a == b : data::SameFolded(a, b);
}

DisplayObject* Container::At(int depth) const {
  auto it = children_.find(depth);
  return it == children_.end() ? nullptr : it->second.get();
}

void Container::Insert(int depth, std::shared_ptr<DisplayObject> child) {
  // Removing first gives the replaced child its unload path; a plain map assignment would drop it
  // without unload events.
  Remove(depth);
  child->SetParent(this, depth);
  children_[depth] = std::move(child);
}

bool Container::Remove(int depth) {
  auto it = children_.find(depth);
  if (it == children_.end()) return false;
  // Moved out before the erase so the child outlives its map entry.
  std::shared_ptr<DisplayObject> gone = std::move(it->second);
  children_.erase(it);
  // Without handlers the child unloads and detaches at once; with them it keeps its parent
  // pointer, so its handlers can still reach it by name.
  if (!gone->HasUnloadHandler()) {
    gone->OnRemoved();
    return true;
  }
  gone->Unloading();
  GetContext().leaving.push_back(gone);
  leaving_.push_back(std::move(gone));
  return true;
}

void Container::DropLeaving(const DisplayObject& child) {
  // Matched by identity; a child not on the list, or already dropped, is ignored.
  auto it = std::find_if(leaving_.begin(), leaving_.end(), [&](const auto& c) { return c.get() == &child; });
  if (it == leaving_.end()) return;
  std::shared_ptr<DisplayObject> gone = std::move(*it);
  leaving_.erase(it);
  gone->Detach();
}

void Container::SwapDepths(int from, int to) {
  if (from == to) return;
  // Both nodes come out before either goes back, so reinsertion never meets a taken key; swapping
  // 3 and 5 with only 3 filled moves it to 5 and leaves 3 empty.
  auto a = children_.extract(from);
  auto b = children_.extract(to);
  if (!a.empty()) {
    a.key() = to;
    a.mapped()->SetParent(this, to);
    children_.insert(std::move(a));
  }
  if (!b.empty()) {
    b.key() = from;
    b.mapped()->SetParent(this, from);
    children_.insert(std::move(b));
  }
}

DisplayObject* Container::FindByName(std::string_view name, bool caseSensitive) const {
  // Children on the list come before leaving ones, so a present child wins over a leaving one of
  // the same name.
  for (const auto& [depth, child] : children_) {
    if (SameName(child->Name(), name, caseSensitive)) return child.get();
  }
  for (const auto& child : leaving_) {
    if (SameName(child->Name(), name, caseSensitive)) return child.get();
  }
  return nullptr;
}

int Container::NextHighestDepth() const {
  if (children_.empty()) return 0;
  // The map's last key is the highest; the floor of 0 matters for timeline depths, e.g. highest
  // -16383 gives -16382, reported as 0.
  return std::max(0, children_.rbegin()->first + 1);
}

Bounds Container::BoundsUnder(const swf::Matrix& m) const {
  Bounds b;
  for (const auto& [depth, child] : children_) b.Add(child->ShownBoundsUnder(m * child->ContentMatrix()));
  return b;
}

bool Container::HitTest(double stageX, double stageY, bool shapeFlag) const {
  // With shapeFlag the container itself tests nothing: only a visible child's hit counts.
  if (!shapeFlag) return DisplayObject::HitTest(stageX, stageY, false);
  return std::any_of(children_.begin(), children_.end(), [&](const auto& entry) {
    return entry.second->Visible() && entry.second->HitTest(stageX, stageY, true);
  });
}

void Container::Unloading() {
  // Recurses into children on the list only; leaving ones were handled when they left.
  for (auto& [depth, child] : children_) child->Unloading();
}

void Container::Detach() {
  // Leaving children are detached too, then let go.
  for (auto& [depth, child] : children_) child->Detach();
  for (auto& child : leaving_) child->Detach();
  leaving_.clear();
  DisplayObject::Detach();
}

bool Container::HasUnloadHandler() const {
  return std::any_of(children_.begin(), children_.end(), [](const auto& c) { return c.second->HasUnloadHandler(); });
}

}  // namespace engine
