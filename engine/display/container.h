#pragma once
// A display object with children, one per depth, drawn from the lowest depth up.
#include <map>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/display/display_object.h"

namespace engine {

struct Context;

// Instance names compare exactly from SWF 7 on and ignoring ASCII case before.
bool SameName(std::string_view a, std::string_view b, bool caseSensitive);

class Container : public DisplayObject {
 public:
  using DisplayObject::DisplayObject;
  Container* AsContainer() override { return this; }

  using Children = std::map<int, std::shared_ptr<DisplayObject>>;
  const Children& ChildList() const { return children_; }
  DisplayObject* At(int depth) const;
  // Puts `child` at `depth`, replacing (and unloading) what was there.
  void Insert(int depth, std::shared_ptr<DisplayObject> child);
  // Takes the child at `depth` off the list (it is unloaded); false when there
  // was none. A child with unload handlers stays the container's, found by
  // name, until DropLeaving: its handlers run while it can still be reached.
  bool Remove(int depth);
  // Lets go of `child`, taken off the list before.
  void DropLeaving(const DisplayObject& child);
  // Moves the child at `from` to `to`, swapping with what is there.
  void SwapDepths(int from, int to);
  // The first child named `name` (in depth order); scripts of movies before
  // SWF 7 compare names without regard to case.
  DisplayObject* FindByName(std::string_view name, bool caseSensitive) const;
  // One above the highest depth in use, never below 0.
  int NextHighestDepth() const;

  Bounds LocalBounds() const override { return BoundsUnder({}); }
  Bounds BoundsUnder(const swf::Matrix& m) const override;
  bool HitTest(double stageX, double stageY, bool shapeFlag = true) const override;
  void Unloading() override;
  void Detach() override;
  bool HasUnloadHandler() const override;
  virtual Context& GetContext() const = 0;

 private:
  Children children_;
  std::vector<std::shared_ptr<DisplayObject>> leaving_;
};

}  // namespace engine
