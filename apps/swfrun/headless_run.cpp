#include "apps/swfrun/headless_run.h"

#include <cstdio>
#include <memory>
#include <set>

#include "apps/swfrun/picture.h"
#include "engine/loading/load_channel.h"
#include "engine/loading/movie_loader.h"
#include "engine/player.h"

namespace swfrun {
namespace {

void DeliverBatch(engine::Player& player, std::vector<InputEntry> batch, std::set<int>& keysDown) {
  using Kind = engine::InputEvent::Kind;
  for (InputEntry& entry : batch) {
    if (entry.setsClipboard) player.GetContext().clipboard = entry.clipboard;
    if (!entry.event) continue;
    const engine::InputEvent& ev = *entry.event;
    if (ev.kind == Kind::KeyDown) keysDown.insert(ev.keyCode);
    if (ev.kind == Kind::KeyUp && keysDown.erase(ev.keyCode) == 0) continue;  // that key is not down
    player.Input(ev);
  }
}

std::string UpperQuality(const std::string& q) {
  std::string out = q;
  for (char& c : out) c = static_cast<char>(c - 'a' + 'A');
  return out;
}

}  // namespace

int RunMovie(const Options& options, std::optional<InputScript> input, std::string& error) {
  auto channel = std::make_shared<LoadChannel>();
  LoadMovieFile(options.movie, channel);
  LoadProgress progress = channel->Poll();
  if (!progress.error.empty() || !progress.movie) {
    error = "cannot play " + options.movie + ": " + (progress.error.empty() ? "it did not load" : progress.error);
    return 2;
  }
  auto movie = std::make_shared<const LoadResult>(std::move(*progress.movie));
  for (const std::string& w : movie->warnings)
    std::fprintf(stderr, "swfrun: %s: %s\n", options.movie.c_str(), w.c_str());

  engine::Player player([](std::string_view line) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
  });
  engine::Context& context = player.GetContext();
  context.fixedNowMs = options.nowMs;
  context.quality = UpperQuality(options.quality);
  context.deviceFont = options.deviceFont;
  player.SetMovie(movie);

  std::set<int> keysDown;
  for (int frame = 1; frame <= options.frames; ++frame) {
    if (frame == 1) {
      player.Start(0);
    } else {
      player.RunFrame();
    }
    if (input) DeliverBatch(player, input->NextBatch(), keysDown);
    if (context.quitRequested) break;
  }
  std::fflush(stdout);
  if (!options.png.empty()) {
    const int width = options.width ? options.width : static_cast<int>(player.GetStage().Width() + 0.5);
    const int height = options.height ? options.height : static_cast<int>(player.GetStage().Height() + 0.5);
    if (!WritePicture(player, width, height, options.png, error)) return 2;
  }
  return 0;
}

}  // namespace swfrun
