#include "engine/timeline_sound.h"

#include <cstdio>
#include <string>

#include "engine/display/movie_clip.h"
#include "swf/records/sound.h"
#include "swf/tag_codes.h"

namespace engine {
namespace {

std::string NameOf(const MovieClip& clip) {
  return clip.Parent() ? "clip " + clip.TargetPath() : std::string("the main movie");
}

}  // namespace

audio::OwnerKey TimelineSound::KeyOf(const MovieClip& clip) {
  return static_cast<audio::OwnerKey>(reinterpret_cast<std::uintptr_t>(&clip));
}

void TimelineSound::Start(MovieClip& clip, std::uint16_t id, const swf::SoundInfo& info) {
  const Character* character = clip.GetLibrary().Find(id);
  if (!character || character->kind != CharacterKind::Sound) {
    std::fprintf(stderr, "tavlo: StartSound names character %u, which is no sound; skipped\n", id);
    return;
  }
  libraries_.insert(clip.SharedLibrary());
  sounds_.Start(character->contents, info, KeyOf(clip));
}

void TimelineSound::OnSoundTag(MovieClip& clip, std::uint16_t code, std::span<const std::uint8_t> contents) {
  namespace tag = swf::tag;
  switch (code) {
    case tag::StartSound: {
      const auto start = swf::ParseStartSound(contents);
      if (!start) {
        std::fprintf(stderr, "tavlo: a StartSound tag is too short to read; skipped\n");
        return;
      }
      Start(clip, start->id, start->info);
      return;
    }
    case tag::StartSound2: {
      const auto start = swf::ParseStartSound2(contents);
      if (!start) {
        std::fprintf(stderr, "tavlo: a StartSound2 tag is too short to read; skipped\n");
        return;
      }
      const Character* character = clip.GetLibrary().FindExport(start->className);
      if (!character) {
        std::fprintf(stderr, "tavlo: StartSound2 names \"%s\", which is not exported; skipped\n",
                     start->className.c_str());
        return;
      }
      Start(clip, character->id, start->info);
      return;
    }
    case tag::SoundStreamHead:
    case tag::SoundStreamHead2:
      sounds_.StreamHead(KeyOf(clip), contents, NameOf(clip));
      streamClips_[KeyOf(clip)] = clip.SharedClip();
      return;
    case tag::SoundStreamBlock:
      sounds_.StreamBlock(KeyOf(clip), clip.CurrentFrame(), contents);
      return;
    default:
      return;
  }
}

audio::Pcm TimelineSound::Exported(MovieClip& clip, std::string_view name) {
  const Character* character = clip.GetLibrary().FindExport(name);
  if (!character || character->kind != CharacterKind::Sound) return nullptr;
  libraries_.insert(clip.SharedLibrary());
  return sounds_.Sound(character->contents);
}

void TimelineSound::OnClipRemoved(MovieClip& clip) {
  mixer_.DropStream(KeyOf(clip));
  streamClips_.erase(KeyOf(clip));
}

bool TimelineSound::StreamAhead() {
  for (auto it = streamClips_.begin(); it != streamClips_.end();) {
    const std::shared_ptr<MovieClip> clip = it->second.lock();
    if (!clip) {
      it = streamClips_.erase(it);
      continue;
    }
    const auto sounding = mixer_.StreamFrame(it->first);
    if (clip->Playing() && sounding && *sounding > clip->CurrentFrame()) return true;
    ++it;
  }
  return false;
}

std::optional<int> TimelineSound::StreamFrame(const MovieClip& clip) const { return mixer_.StreamFrame(KeyOf(clip)); }

}  // namespace engine
