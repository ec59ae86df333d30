/*
 * Loads a movie through a load channel and sets up a player whose log lines go to stdout. It then
 * runs the frames: Start for the first frame and RunFrame after that. After each frame it feeds
 * one input batch, mixes that frame's audio into the WAV file, and stops early when the movie asks
 * to quit. The set of keys held down is kept across batches, and the picture is written last,
 * after the WAV file is closed.
 */
#include "apps/swfrun/headless_run.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <set>

#include "apps/swfrun/picture.h"
#include "engine/audio/wav_writer.h"
#include "engine/loading/load_channel.h"
#include "engine/loading/movie_loader.h"
#include "engine/player.h"
#include "render_cairo/cairo_renderer.h"

namespace swfrun {
namespace {

// Input positions are picture pixels: they reach the movie through the
// picture's mapping of the stage, as a window's pointer does.
void DeliverBatch(engine::Player& player, std::vector<InputEntry> batch, std::set<int>& keysDown, int width,
                  int height) {
  using Kind = engine::InputEvent::Kind;
  // The inverse view matrix maps picture pixels back to the stage. When Inverse yields nothing,
  // mouse positions pass through unmapped.
  const auto toStage = player.GetStage().ViewMatrix(width, height).Inverse();
  for (InputEntry& entry : batch) {
    // The clipboard is set before the event check, so a clipboard-only entry still takes effect.
    if (entry.setsClipboard) player.GetContext().clipboard = entry.clipboard;
    if (!entry.event) continue;
    engine::InputEvent& ev = *entry.event;
    if (ev.kind == Kind::KeyDown) keysDown.insert(ev.keyCode);
    // A KeyUp with no matching KeyDown is dropped, and a repeated KeyDown is recorded once.
    if (ev.kind == Kind::KeyUp && keysDown.erase(ev.keyCode) == 0) continue;  // that key is not down
    if (toStage && (ev.kind == Kind::MouseMove || ev.kind == Kind::MouseDown || ev.kind == Kind::MouseUp)) {
      const swf::Point at = toStage->Apply({ev.x, ev.y});
      // Stage coordinates come back in twips, so dividing by 20 gives pixels, e.g. 2000 → 100.
      ev.x = at.x / 20;
      ev.y = at.y / 20;
    }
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
  // The channel is polled once, so a movie not delivered by then counts as not loaded.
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
  if (options.realTimer) {
    const auto start = std::chrono::steady_clock::now();
    context.timerMs = [start] {
      return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    };
  }
  context.movieUrl = "file://" + std::filesystem::absolute(options.movie).string();
  context.quality = UpperQuality(options.quality);
  context.deviceFont = options.deviceFont;
  // Bitmap drawing for scripts gets 1x1 Cairo renderers created on demand.
  player.Scripts().SetBitmapRenderers([] { return std::make_unique<render::CairoRenderer>(1, 1); });
  player.SetMovie(movie);

  std::optional<engine::audio::WavWriter> wav;
  if (!options.wav.empty()) {
    wav.emplace(options.wav);
    if (!wav->ok()) {
      error = "cannot write " + options.wav;
      return 2;
    }
  }
  // Each frame's sound follows it: frame k covers samples [k - 1, k) x rate / fps.
  const double samplesPerFrame = 44.1 * player.FrameIntervalMs();
  std::uint64_t samplesWritten = 0;
  std::vector<std::int16_t> buffer;

  // The picture: the stage's size unless asked otherwise.
  const int width = options.width ? options.width : static_cast<int>(player.GetStage().Width() + 0.5);
  // Adding 0.5 rounds to the nearest pixel, e.g. 550.4 → 550.
  const int height = options.height ? options.height : static_cast<int>(player.GetStage().Height() + 0.5);
  std::set<int> keysDown;
  for (int frame = 1; frame <= options.frames; ++frame) {
    if (frame == 1) {
      player.Start(0);
    } else {
      player.RunFrame();
    }
    if (input) DeliverBatch(player, input->NextBatch(), keysDown, width, height);
    if (wav) {
      const auto due = static_cast<std::uint64_t>(std::llround(frame * samplesPerFrame));
      buffer.resize((due - samplesWritten) * 2);
      player.MixAudio(buffer);
      wav->Write(buffer);
      samplesWritten = due;
    }
    // Quit is checked after the frame's input and audio, so that frame's sound is still written.
    if (context.quitRequested) break;
  }
  std::fflush(stdout);
  if (wav && !wav->Close()) {
    error = "cannot write " + options.wav;
    return 2;
  }
  // Drawn after the loop, so the picture shows the last frame run.
  if (!options.png.empty()) {
    if (!WritePicture(player, width, height, options.png, error)) return 2;
  }
  return 0;
}

}  // namespace swfrun
