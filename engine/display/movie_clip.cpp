#include "engine/display/movie_clip.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/display/button.h"
#include "engine/display/display_factory.h"
#include "engine/display/edit_text.h"
#include "swf/records/video.h"
#include "swf/tag_codes.h"
#include "swf/timeline_tags.h"

namespace engine {
namespace {

// Clips nest at most this deep: a sprite that places itself would otherwise
// nest without end, each new clip entering its first frame as it is placed.
constexpr int kMaxClipNesting = 256;

int NestingDepth(const DisplayObject& object) {
  int n = 0;
  for (const Container* p = object.Parent(); p; p = p->Parent()) ++n;
  return n;
}

// Merges a later placement at the same depth into what the depth holds.
void Merge(swf::PlaceObjectTag& into, const swf::PlaceObjectTag& later) {
  if (later.characterId) into.characterId = later.characterId;
  if (later.matrix) into.matrix = later.matrix;
  if (later.colorTransform) into.colorTransform = later.colorTransform;
  if (later.ratio) into.ratio = later.ratio;
  if (later.name) into.name = later.name;
  if (later.clipDepth) into.clipDepth = later.clipDepth;
  if (later.blendMode) into.blendMode = later.blendMode;
  if (later.filters) into.filters = later.filters;
  if (later.cacheAsBitmap) into.cacheAsBitmap = later.cacheAsBitmap;
  if (later.visible) into.visible = later.visible;
}

bool IsPlaceTag(std::uint16_t code) {
  return code == swf::tag::PlaceObject || code == swf::tag::PlaceObject2 || code == swf::tag::PlaceObject3;
}
bool IsRemoveTag(std::uint16_t code) { return code == swf::tag::RemoveObject || code == swf::tag::RemoveObject2; }

}  // namespace

MovieClip::MovieClip(Context& context, std::shared_ptr<Library> library, std::shared_ptr<const TimelineDef> timeline,
                     const Character* character)
    : Container(Type::MovieClip, character),
      context_(context),
      library_(std::move(library)),
      timeline_(std::move(timeline)),
      bornSerial_(context.frameSerial),
      madeSerial_(++context.clipsMade) {}

void MovieClip::EnterFirstFrame() {
  if (current_ >= 0 || timeline_->FramesLoaded() == 0) return;
  current_ = 0;
  RunFrameTags(0, true);
}

void MovieClip::AdvanceTree() {
  // Snapshot the children, since scripts and tags change the list while it is
  // walked; clips placed by this frame already ran their first frame.
  std::vector<std::shared_ptr<DisplayObject>> children;
  for (const auto& [depth, child] : ChildList()) {
    if (child->AsMovieClip() || child->AsButton()) children.push_back(child);
  }
  // The most recently made clips first; buttons after them, in depth order.
  std::stable_sort(children.begin(), children.end(), [](const auto& a, const auto& b) {
    MovieClip* x = a->AsMovieClip();
    MovieClip* y = b->AsMovieClip();
    if (!x || !y) return x != nullptr && y == nullptr;
    return x->madeSerial_ > y->madeSerial_;
  });
  for (const auto& child : children) {
    if (child->Parent() != this) continue;
    if (MovieClip* clip = child->AsMovieClip()) {
      clip->AdvanceTree();
    } else {
      child->AsButton()->AdvanceChildren();  // clips in a button's state run too
    }
  }
  if (bornSerial_ != context_.frameSerial) Advance();
}

void MovieClip::Advance() {
  if (current_ < 0) {
    EnterFirstFrame();
    return;
  }
  FireClipEvent(swf::clip_event::EnterFrame);
  if (!playing_) return;
  const int total = timeline_->FrameCount();
  if (total <= 1) return;
  int next = current_ + 1;
  if (next >= total) {
    if (timeline_->Loops()) RebuildTo(0);  // looping back is a goto to the first frame
    return;
  }
  if (next >= timeline_->FramesLoaded()) return;  // waits for the download
  current_ = next;
  RunFrameTags(next, true);
}

void MovieClip::NextFrame() { GotoFrame(current_ + 1, true); }

void MovieClip::PrevFrame() { GotoFrame(current_ - 1, true); }

void MovieClip::GotoFrame(int frame, bool stop) {
  if (stop) playing_ = false;
  const int loaded = timeline_->FramesLoaded();
  if (loaded == 0) return;
  const int target = std::clamp(frame, 0, loaded - 1);
  if (target == current_) return;
  if (target < current_) {
    RebuildTo(target);
    return;
  }
  // A goto past the end lands on the last frame without running its scripts.
  const bool actions = frame < timeline_->FrameCount();
  for (int f = current_ + 1; f <= target; ++f) {
    current_ = f;
    RunFrameTags(f, f == target && actions);
  }
}

bool MovieClip::GotoLabel(std::string_view label, bool stop) {
  const auto frame = timeline_->FindLabel(label);
  if (!frame) return false;
  GotoFrame(*frame, stop);
  return true;
}

void MovieClip::RunFrameTags(int frame, bool actions) {
  const TimelineFrame& f = timeline_->Frame(frame);
  for (const TagRef& tag : f.tags) {
    const auto contents = f.Contents(tag);
    if (IsPlaceTag(tag.code)) {
      if (auto place = swf::ReadPlaceObject(tag.code, contents, SwfVersion())) Place(*place);
    } else if (IsRemoveTag(tag.code)) {
      if (auto remove = swf::ReadRemoveObject(tag.code, contents)) Remove(remove->depth + kTimelineDepthOffset);
    } else {
      RunControlTag(tag.code, contents, tag.offset, f.bytes, actions);
    }
  }
}

void MovieClip::RunControlTag(std::uint16_t code, std::span<const std::uint8_t> contents, std::uint32_t offset,
                              std::span<const std::uint8_t> bytes, bool actions) {
  namespace tag = swf::tag;
  switch (code) {
    case tag::DoAction:
      if (actions) context_.actions.Push({ActionKind::Frame, SharedClip(), contents, 0});
      break;
    case tag::DoInitAction: {
      if (contents.size() < 2) break;
      const std::uint16_t sprite = swf::DefinedCharacterId(contents);
      if (library_->MarkInitActionRun(sprite)) {
        context_.actions.Push({ActionKind::Init, SharedClip(), contents.subspan(2), 0});
      }
      break;
    }
    case tag::SetBackgroundColor:
      if (contents.size() >= 3 && !context_.background) {
        context_.background = static_cast<std::uint32_t>(contents[0] << 16 | contents[1] << 8 | contents[2]);
      }
      break;
    case tag::ScriptLimits:
      if (const auto limits = swf::ReadScriptLimits(contents)) {
        context_.askedCallDepth = limits->maxRecursionDepth;
        context_.askedScriptSeconds = limits->scriptTimeoutSeconds;
      }
      break;
    case tag::JPEGTables:
      if (library_->JpegTables().empty()) library_->SetJpegTables(contents);
      break;
    case tag::ExportAssets:
      for (const auto& asset : swf::ReadExportAssets(contents)) library_->Export(asset.id, asset.name);
      break;
    case tag::ImportAssets:
    case tag::ImportAssets2: {
      const auto imports = swf::ReadImportAssets(code, contents);
      for (const auto& asset : imports.assets) library_->Import(imports.url, asset.id, asset.name);
      break;
    }
    case tag::DefineButtonCxform:
    case tag::DefineButtonSound:
    case tag::DefineScalingGrid:
    case tag::DefineFontInfo:
    case tag::DefineFontInfo2:
    case tag::DefineFontAlignZones:
    case tag::DefineFontName:
      library_->AddAttachment(code, contents);
      break;
    case tag::VideoFrame:
      if (const auto frame = swf::ParseVideoFrame(contents))
        library_->AddVideoFrame(frame->streamId, frame->frameNum, frame->data);
      break;
    case tag::StartSound:
    case tag::StartSound2:
    case tag::SoundStreamHead:
    case tag::SoundStreamHead2:
    case tag::SoundStreamBlock:
      if (context_.sound && actions) context_.sound->OnSoundTag(*this, code, contents);
      break;
    default:
      if (KindOfDefinition(code)) library_->Define(code, contents, offset, bytes);
      break;
  }
}

void MovieClip::Place(const swf::PlaceObjectTag& tag) {
  const int depth = tag.depth + kTimelineDepthOffset;
  DisplayObject* existing = At(depth);
  if (!tag.move) {
    // PlaceObject (the first kind) always puts a new object there; the later
    // kinds leave an occupied depth as it is.
    if (!tag.characterId) return;
    if (existing && tag.version != 1) {
      context_.Log("Warning: Failed to place object at depth " + std::to_string(tag.depth) + ".");
      return;
    }
    if (auto object = Instantiate(*tag.characterId, tag)) PlaceNew(depth, std::move(object));
    return;
  }
  // Scripts own what they made or swapped there: the timeline moves it no more.
  if (!existing || !existing->PlacedByTimeline()) return;
  if (tag.characterId && *tag.characterId != existing->CharacterId()) {
    // Replace: the new character takes over the place and look of the old one.
    swf::PlaceObjectTag merged;
    merged.matrix = existing->GetMatrix();
    merged.colorTransform = existing->GetColorTransform();
    merged.ratio = existing->Ratio();
    if (!existing->Name().empty()) merged.name = existing->Name();
    if (existing->ClipDepth())
      merged.clipDepth = static_cast<std::uint16_t>(existing->ClipDepth() - kTimelineDepthOffset);
    Merge(merged, tag);
    if (auto object = Instantiate(*tag.characterId, merged)) PlaceNew(depth, std::move(object));
    return;
  }
  ApplyProperties(*existing, tag, false);
}

std::shared_ptr<DisplayObject> MovieClip::Instantiate(std::uint16_t characterId, const swf::PlaceObjectTag& tag) {
  const Character* character = library_->Find(characterId);
  if (!character) return nullptr;
  if (character->kind == CharacterKind::Sprite && NestingDepth(*this) >= kMaxClipNesting) {
    std::fprintf(stderr, "tavlo: sprite %u not placed: clips nest more than %d deep\n", characterId, kMaxClipNesting);
    return nullptr;
  }
  // Unnamed clips, buttons and fields get the reference's instance names, a
  // button before the clips its states show.
  std::string instanceName;
  const CharacterKind kind = character->kind;
  if ((!tag.name || tag.name->empty()) &&
      (kind == CharacterKind::Sprite || kind == CharacterKind::Button || kind == CharacterKind::EditText))
    instanceName = "instance" + std::to_string(++context_.instanceCount);
  auto object = CreateDisplayObject(*character, context_, library_);
  if (!object) return nullptr;
  object->SetPlacedByTimeline(true);
  ApplyProperties(*object, tag, true);
  if (!instanceName.empty()) object->SetName(instanceName);
  if (MovieClip* clip = object->AsMovieClip()) clip->SetClipActions(tag.clipActions);
  return object;
}

void MovieClip::PlaceNew(int depth, std::shared_ptr<DisplayObject> object) {
  DisplayObject& placed = *object;
  Insert(depth, std::move(object));
  // A clip is on the list before its first frame runs, so its scripts find it there.
  if (MovieClip* clip = placed.AsMovieClip()) {
    clip->FireClipEvent(swf::clip_event::Initialize | swf::clip_event::Construct);
    clip->EnterFirstFrame();
    clip->FireClipEvent(swf::clip_event::Load);
  }
}

void MovieClip::ApplyProperties(DisplayObject& object, const swf::PlaceObjectTag& tag, bool creating) {
  const bool scripted = object.TransformedByScript();
  if (tag.matrix && (creating || !scripted)) object.SetMatrix(*tag.matrix);
  if (tag.colorTransform && (creating || !scripted)) object.SetColorTransform(*tag.colorTransform);
  if (tag.ratio) object.SetRatio(*tag.ratio);
  if (tag.name) object.SetName(*tag.name);
  // A clip depth of 0 makes no mask.
  if (tag.clipDepth) object.SetClipDepth(*tag.clipDepth ? *tag.clipDepth + kTimelineDepthOffset : 0);
  if (tag.blendMode) object.SetBlendMode(*tag.blendMode);
  if (tag.filters) object.SetFilters(*tag.filters);
  if (tag.cacheAsBitmap) object.SetCacheAsBitmap(*tag.cacheAsBitmap);
  if (tag.visible) object.SetVisible(*tag.visible);
}

void MovieClip::RebuildTo(int frame) {
  // What every timeline depth holds at `frame`, played from the first frame.
  std::map<int, swf::PlaceObjectTag> state;
  for (int f = 0; f <= frame; ++f) {
    const TimelineFrame& tf = timeline_->Frame(f);
    for (const TagRef& tag : tf.tags) {
      const auto contents = tf.Contents(tag);
      if (IsPlaceTag(tag.code)) {
        auto place = swf::ReadPlaceObject(tag.code, contents, SwfVersion());
        if (!place) continue;
        const int depth = place->depth + kTimelineDepthOffset;
        auto it = state.find(depth);
        if (!place->move) {
          if (!place->characterId || (it != state.end() && place->version != 1)) continue;
          state[depth] = *place;
        } else if (it != state.end()) {
          Merge(it->second, *place);
        }
      } else if (IsRemoveTag(tag.code)) {
        if (auto remove = swf::ReadRemoveObject(tag.code, contents)) state.erase(remove->depth + kTimelineDepthOffset);
      } else if (KindOfDefinition(tag.code) || tag.code == swf::tag::DoInitAction ||
                 tag.code == swf::tag::ExportAssets || tag.code == swf::tag::JPEGTables ||
                 tag.code == swf::tag::VideoFrame) {
        // Definitions stay once made; the rest of the control tags run only when played.
        RunControlTag(tag.code, contents, tag.offset, tf.bytes, false);
      }
    }
  }
  // Timeline objects that are not there at `frame`, or hold another character,
  // go; so does whatever scripts put in the timeline's depths (below 0).
  std::vector<int> gone;
  for (const auto& [depth, child] : ChildList()) {
    if (!child->PlacedByTimeline()) {
      if (depth < 0) gone.push_back(depth);
      continue;
    }
    auto it = state.find(depth);
    if (it == state.end() || it->second.characterId.value_or(0) != child->CharacterId()) gone.push_back(depth);
  }
  for (int depth : gone) Remove(depth);
  current_ = frame;
  // The frame's own scripts run before those of the objects it places anew.
  QueueFrameActions(frame);
  for (const auto& [depth, place] : state) {
    if (DisplayObject* kept = At(depth)) {
      if (kept->PlacedByTimeline()) ApplyProperties(*kept, place, false);
      continue;
    }
    swf::PlaceObjectTag fresh = place;
    fresh.move = false;
    if (auto object = Instantiate(place.characterId.value_or(0), fresh)) PlaceNew(depth, std::move(object));
  }
}

void MovieClip::QueueFrameActions(int frame) {
  const TimelineFrame& f = timeline_->Frame(frame);
  for (const TagRef& tag : f.tags) {
    if (tag.code == swf::tag::DoAction) {
      context_.actions.Push({ActionKind::Frame, SharedClip(), f.Contents(tag), 0});
    } else if (tag.code == swf::tag::StartSound || tag.code == swf::tag::StartSound2) {
      if (context_.sound) context_.sound->OnSoundTag(*this, tag.code, f.Contents(tag));
    }
  }
}

void MovieClip::FireClipEvent(std::uint32_t event) {
  namespace ev = swf::clip_event;
  if ((event & (ev::Initialize | ev::Construct)) && event != ev::Initialize && event != ev::Construct) {
    // Each of the two runs in its own lane: a block for both runs once for each.
    FireClipEvent(event & ev::Initialize);
    FireClipEvent(event & ev::Construct);
    event &= ~(ev::Initialize | ev::Construct);
    if (!event) return;
  }
  const ActionKind kind = event == ev::Initialize  ? ActionKind::Initialize
                          : event == ev::Construct ? ActionKind::Construct
                                                   : ActionKind::ClipEvent;
  for (const auto& action : clipActions_) {
    if (action.events & event) context_.actions.Push({kind, SharedClip(), action.actions, action.events & event});
  }
  context_.actions.Push({kind, SharedClip(), {}, event});
}

int MovieClip::SwfVersion() const {
  const int version = library_->Info().version;
  return version ? version : context_.swfVersion;
}

std::uint64_t MovieClip::DefinitionBytes() const {
  if (IsMovieRoot()) {
    const MovieInfo& info = library_->Info();
    return info.version ? info.bytesLoaded : context_.movieBytes;
  }
  // A sprite counts its timeline's tags (after its id and frame count).
  const Character* c = GetCharacter();
  return c && c->kind == CharacterKind::Sprite && c->contents.size() >= 4 ? c->contents.size() - 4 : 0;
}

void MovieClip::ReplaceMovie(std::shared_ptr<Library> library, std::shared_ptr<const TimelineDef> timeline) {
  std::vector<int> depths;
  for (const auto& [depth, child] : ChildList()) depths.push_back(depth);
  for (int depth : depths) Remove(depth);
  if (context_.sound) context_.sound->OnClipRemoved(*this);
  library_ = std::move(library);
  timeline_ = std::move(timeline);
  movieRoot_ = true;
  current_ = -1;
  playing_ = true;
  // A fresh clip in the execution order: it advances (into its first frame) this frame.
  bornSerial_ = context_.frameSerial - 1;
  madeSerial_ = ++context_.clipsMade;
}

void MovieClip::Unload() {
  // The clip stays with no frames and nothing loaded.
  auto library = std::make_shared<Library>();
  MovieInfo info = library_->Info();
  info.bytesLoaded = info.bytesTotal = 0;
  library->SetInfo(info);
  ReplaceMovie(std::move(library), std::make_shared<TimelineDef>(TimelineDef::Empty()));
}

void MovieClip::Unloading() {
  FireClipEvent(swf::clip_event::Unload);
  if (context_.sound) context_.sound->OnClipRemoved(*this);
  Container::Unloading();
}

bool MovieClip::HasUnloadHandler() const {
  const bool own = std::any_of(clipActions_.begin(), clipActions_.end(),
                               [](const swf::ClipAction& a) { return a.events & swf::clip_event::Unload; });
  return own || Container::HasUnloadHandler();
}

}  // namespace engine
