// Feeds arbitrary bytes to the movie decoder as each of the three kinds of
// movie, whole and in uneven pieces, then plays the movie's display list for a
// few frames with a goto back and forth, mixing its sound and decoding the
// pictures of its videos after each.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/display/video.h"
#include "engine/player.h"
#include "swf/stream_decoder.h"

namespace {

constexpr std::size_t kMaxInput = 1u << 20;

void ShowVideos(engine::DisplayObject& object) {
  if (object.GetType() == engine::DisplayObject::Type::Video) static_cast<engine::Video&>(object).CurrentFrame();
  if (engine::Container* container = object.AsContainer())
    for (const auto& [depth, child] : container->ChildList()) ShowVideos(*child);
}

void Present(engine::Player& player) {
  std::vector<std::int16_t> sound(1470 * 2);
  player.MixAudio(sound);
  if (engine::MovieClip* root = player.GetStage().Root()) ShowVideos(*root);
}

// Plays the movie; takes it over, since a decoded movie is not copied.
void Exercise(LoadResult movie) {
  if (!movie.Ok()) return;
  const auto r = std::make_shared<const LoadResult>(std::move(movie));
  for (const FrameIndex& f : r->frames)
    for (const TagRef& t : f.tags) {
      const auto contents = r->TagBody(t);
      if (!contents.empty()) (void)contents.back();
    }
  engine::Player player;
  player.GetContext().scriptSecondsCap = 1;  // an endless loop ends within a second, whatever the movie asks
  player.SetMovie(r);
  player.Start(0);
  Present(player);
  for (int i = 0; i < 4; ++i) {
    player.RunFrame();
    Present(player);
  }
  player.GotoFrame(r->header.frameCount / 2);
  player.RunFrame();
  Present(player);
  player.GotoFrame(0);
  player.RunFrame();
  Present(player);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0 || size > kMaxInput) return 0;
  std::vector<std::uint8_t> file(data, data + size);
  // The first byte picks the signature (a real movie's own one is kept, so
  // the corpus movies seed as themselves); the fuzzer owns everything after it.
  static constexpr char kSignatures[] = {'F', 'C', 'Z'};
  const std::uint8_t pick = file[0];
  if (pick != 'F' && pick != 'C' && pick != 'Z') file[0] = static_cast<std::uint8_t>(kSignatures[pick % 3]);
  if (file.size() >= 3) {
    file[1] = 'W';
    file[2] = 'S';
  }
  LoadResult whole = DecodeSwf(file);
  const bool wholeOk = whole.Ok();
  const std::size_t wholeFrames = whole.frames.size();
  Exercise(std::move(whole));

  // The same bytes in pieces whose sizes come from the input must index alike.
  SwfStreamDecoder decoder;
  std::size_t pos = 0, step = 1 + pick / 3;
  while (pos < file.size()) {
    const std::size_t n = std::min(step, file.size() - pos);
    decoder.Feed(std::span(file.data() + pos, n));
    pos += n;
    step = 1 + (step * 7 + file[pos - 1]) % 4096;
  }
  decoder.Finish();
  const LoadResult& pieces = decoder.Result();
  if (wholeOk != pieces.Ok() || wholeFrames != pieces.frames.size()) __builtin_trap();
  return 0;
}
