/*
 * Turns a movie's sound tag bodies into mixer calls. DefineSound bodies are decoded once and
 * cached by the address of their bytes, StartSound goes to StartEvent, a stream head is parsed
 * before being passed on, and blocks are passed on unparsed.
 */
#include "engine/audio/movie_sound.h"

#include <cstdio>

#include "engine/media/audio_decoder.h"

namespace engine::audio {

Pcm MovieSound::Sound(std::span<const std::uint8_t> defineSound) {
  const auto it = decoded_.find(defineSound.data());
  if (it != decoded_.end()) return it->second;
  const auto sound = swf::ParseDefineSound(defineSound);
  if (!sound) {
    std::fprintf(stderr, "tavlo: a DefineSound tag is too short to read; it plays as silence\n");
    // A body too short to read still caches an empty buffer. The warning is therefore printed
    // once, and later starts play an empty sound that ends at once.
    return decoded_[defineSound.data()] = std::make_shared<const std::vector<std::int16_t>>();
  }
  auto decoded = media::DecodeSound(*sound);
  // Whatever samples were decoded are still cached. The message tells apart a format with no
  // decoder from damaged data.
  if (!decoded.ok)
    std::fprintf(
        stderr, "tavlo: sound %u %s; it plays as silence\n", sound->id,
        media::AudioDecoder::Create(sound->format) ? "holds damaged data" : "has a format the player cannot decode");
  return decoded_[defineSound.data()] = std::make_shared<const std::vector<std::int16_t>>(std::move(decoded.samples));
}

void MovieSound::Start(std::span<const std::uint8_t> defineSound, const swf::SoundInfo& info, OwnerKey owner) {
  Pcm pcm = Sound(defineSound);
  if (!pcm) return;
  // No complete token is passed, so these starts are never reported by TakeCompleted.
  mixer_.StartEvent(EventStart{std::move(pcm), info, owner});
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
