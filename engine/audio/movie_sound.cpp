#include "engine/audio/movie_sound.h"

#include <cstdio>

#include "engine/media/audio_decoder.h"

namespace engine::audio {

void MovieSound::DefineSound(std::span<const std::uint8_t> body) {
  const auto sound = swf::ParseDefineSound(body);
  if (!sound) {
    std::fprintf(stderr, "tavlo: a DefineSound tag is too short to read; skipped\n");
    return;
  }
  // The first definition of an id wins, as with every character.
  sounds_.emplace(sound->id, Definition{std::vector<std::uint8_t>(body.begin(), body.end()), nullptr});
}

Pcm MovieSound::Sound(std::uint16_t id) {
  const auto it = sounds_.find(id);
  if (it == sounds_.end()) return nullptr;
  Definition& d = it->second;
  if (!d.pcm) {
    const auto sound = swf::ParseDefineSound(d.body);
    auto decoded = media::DecodeSound(*sound);
    if (!decoded.ok)
      std::fprintf(
          stderr, "tavlo: sound %u %s; it plays as silence\n", id,
          media::AudioDecoder::Create(sound->format) ? "holds damaged data" : "has a format the player cannot decode");
    d.pcm = std::make_shared<const std::vector<std::int16_t>>(std::move(decoded.samples));
    d.body = {};
  }
  return d.pcm;
}

void MovieSound::Start(std::uint16_t id, const swf::SoundInfo& info, OwnerKey owner) {
  Pcm pcm = Sound(id);
  if (!pcm) return;
  EventStart start{std::move(pcm), info, owner};
  mixer_.StartEvent(std::move(start));
}

void MovieSound::StartSound(std::span<const std::uint8_t> body, OwnerKey owner) {
  const auto start = swf::ParseStartSound(body);
  if (!start) {
    std::fprintf(stderr, "tavlo: a StartSound tag is too short to read; skipped\n");
    return;
  }
  Start(start->id, start->info, owner);
}

void MovieSound::StartSound2(std::span<const std::uint8_t> body, OwnerKey owner,
                             const std::function<std::optional<std::uint16_t>(const std::string&)>& lookup) {
  const auto start = swf::ParseStartSound2(body);
  if (!start) {
    std::fprintf(stderr, "tavlo: a StartSound2 tag is too short to read; skipped\n");
    return;
  }
  if (const auto id = lookup ? lookup(start->className) : std::nullopt) Start(*id, start->info, owner);
}

void MovieSound::StreamHead(OwnerKey timeline, std::span<const std::uint8_t> body, const std::string& name) {
  const auto head = swf::ParseSoundStreamHead(body);
  if (!head) {
    std::fprintf(stderr, "tavlo: the stream sound head of %s is too short to read; skipped\n", name.c_str());
    return;
  }
  mixer_.StreamHead(timeline, *head, name);
}

void MovieSound::StreamBlock(OwnerKey timeline, int frame, std::span<const std::uint8_t> body) {
  mixer_.StreamBlock(timeline, frame, body);
}

}  // namespace engine::audio
