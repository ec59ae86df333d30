// Feeds arbitrary bytes as an FLV file through a NetStream's playback: the
// file arrives in two pieces, the play head moves, pauses and seeks, pictures
// and sound are decoded and mixed; the bytes are also read as one script
// data tag.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/audio/mixer.h"
#include "engine/flv_playback.h"
#include "engine/media/amf0.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > (256u << 10)) return 0;
  const std::span<const std::uint8_t> bytes(data, size);
  engine::media::ReadScriptCall(bytes);
  engine::audio::Mixer mixer;
  engine::FlvPlayback playback(&mixer, "fuzz");
  playback.Start();
  playback.Append(bytes.first(size / 2));
  playback.Advance(40);
  playback.Append(bytes.subspan(size / 2));
  playback.Finish();
  std::vector<std::int16_t> out(2048);
  for (int i = 0; i < 12; ++i) {
    playback.Advance(40 + 40 * (i % 3));
    if (i == 4) playback.Pause(true);
    if (i == 5) playback.Pause(false);
    if (i == 7) playback.Seek(0.1);
    mixer.Mix(out);
  }
  return 0;
}
