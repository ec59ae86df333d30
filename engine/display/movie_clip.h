#pragma once
// A clip with its own timeline: the root movie and every sprite instance. It
// runs the display tags of the frames it enters, queues their actions, and
// rebuilds its display list on a backward goto the way the reference player
// does (objects that stay at the same depth with the same character live on).
#include <cstdint>
#include <map>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/context.h"
#include "engine/display/container.h"
#include "engine/display/drawing.h"
#include "engine/library/library.h"
#include "swf/place_object.h"

namespace engine {

class MovieClip : public Container {
 public:
  MovieClip(Context& context, std::shared_ptr<Library> library, std::shared_ptr<const TimelineDef> timeline,
            const Character* character);
  MovieClip* AsMovieClip() override { return this; }
  std::shared_ptr<MovieClip> SharedClip() { return std::static_pointer_cast<MovieClip>(shared_from_this()); }

  const TimelineDef& Timeline() const { return *timeline_; }
  const std::shared_ptr<const TimelineDef>& SharedTimeline() const { return timeline_; }
  Library& GetLibrary() const { return *library_; }
  const std::shared_ptr<Library>& SharedLibrary() const { return library_; }
  Context& GetContext() const override { return context_; }

  // 0-based; -1 before the first frame was entered.
  int CurrentFrame() const { return current_; }
  int TotalFrames() const { return timeline_->FrameCount(); }
  int FramesLoaded() const { return timeline_->FramesLoaded(); }
  bool Playing() const { return playing_; }

  // What scripts and the host call. A goto clamps to the loaded frames, runs
  // the display tags up to the target and queues the target frame's actions;
  // a goto to the current frame does nothing.
  void Play() { playing_ = true; }
  void Stop() { playing_ = false; }
  void NextFrame();
  void PrevFrame();
  void GotoFrame(int frame, bool stop);
  bool GotoLabel(std::string_view label, bool stop);

  // The frame lifecycle. EnterFirstFrame runs frame 0 (when the clip is placed
  // or the movie starts); AdvanceTree moves the child clips' timelines one
  // frame, the most recently made first, then this clip's own, each once per
  // frame (the reference's execution order: the root goes last).
  void EnterFirstFrame();
  void AdvanceTree();

  // The onClipEvent blocks it was placed with; Fire queues those for `event`.
  void SetClipActions(std::vector<swf::ClipAction> actions) { clipActions_ = std::move(actions); }
  const std::vector<swf::ClipAction>& ClipActions() const { return clipActions_; }
  // Queues the clip's onClipEvent blocks for `event`, then its handler methods.
  void FireClipEvent(std::uint32_t event);

  // Puts a new object on the list at `depth` (replacing what is there); a clip
  // then gets its initialize and construct events, runs its first frame and
  // gets its load event.
  void PlaceNew(int depth, std::shared_ptr<DisplayObject> object);

  void Unloading() override;
  bool HasUnloadHandler() const override;

  // What scripts drew into the clip, under its children (movie_clip_drawing.cpp).
  Drawing& Graphics() { return drawing_; }
  const Drawing& Graphics() const { return drawing_; }
  Bounds BoundsUnder(const swf::Matrix& m) const override;
  bool HitTest(double stageX, double stageY, bool shapeFlag = true) const override;
  // Loading a movie into the clip: its children go (unloaded), and it plays
  // `timeline` from its first frame with the loaded movie's library, keeping
  // its place, name, transform and clip events. The first frame runs when the
  // clip next advances.
  void ReplaceMovie(std::shared_ptr<Library> library, std::shared_ptr<const TimelineDef> timeline);
  // unloadMovie: the clip stays, empty, with no frames.
  void Unload();
  // The SWF version of the movie its timeline comes from.
  int SwfVersion() const;
  // Whether the clip holds a whole movie (a level, or one loaded into it).
  bool IsMovieRoot() const { return movieRoot_ || !Parent(); }
  // Bytes of its definition as getBytesLoaded/getBytesTotal count them.
  std::uint64_t DefinitionBytes() const;
  // _lockroot: scripts inside see this clip as _root.
  bool LockRoot() const { return lockRoot_; }
  void SetLockRoot(bool on) { lockRoot_ = on; }

 private:
  // What one depth holds after merging a span of frames' placements.
  struct MergedPlace {
    swf::PlaceObjectTag tag;
  };

  void Advance();
  // Runs the tags of `frame`; queues its actions when `actions` is set.
  void RunFrameTags(int frame, bool actions);
  void RunControlTag(std::uint16_t code, std::span<const std::uint8_t> contents, std::uint32_t offset,
                     std::span<const std::uint8_t> bytes, bool actions);
  void Place(const swf::PlaceObjectTag& tag);
  // Makes the object for `characterId` at `depth` with the tag's properties.
  std::shared_ptr<DisplayObject> Instantiate(std::uint16_t characterId, const swf::PlaceObjectTag& tag);
  void ApplyProperties(DisplayObject& object, const swf::PlaceObjectTag& tag, bool creating);
  void RebuildTo(int frame);
  void QueueFrameActions(int frame);

  Context& context_;
  std::shared_ptr<Library> library_;
  std::shared_ptr<const TimelineDef> timeline_;
  int current_ = -1;
  bool playing_ = true;
  std::uint64_t bornSerial_;
  std::uint64_t madeSerial_;  // order of making among all clips
  std::vector<swf::ClipAction> clipActions_;
  Drawing drawing_;
  bool lockRoot_ = false;
  bool movieRoot_ = false;
};

}  // namespace engine
