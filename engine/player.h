#pragma once
// The movie core: the display list of one movie and its frame lifecycle, moved
// from outside. Tick(nowMs) runs the frames that are due; it has no clock,
// window or thread of its own.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "engine/actions/action_queue.h"
#include "engine/actions/timeline_actions.h"
#include "engine/context.h"
#include "engine/display/button_input.h"
#include "engine/display/movie_fonts.h"
#include "engine/display/stage.h"
#include "engine/display/stage_drawer.h"
#include "engine/input_event.h"
#include "engine/library/library.h"
#include "engine/loading/load_channel.h"
#include "engine/render/renderer.h"
#include "engine/script/script_runner.h"
#include "engine/timeline_sound.h"
#include "swf/movie_types.h"

namespace engine {

class Player {
 public:
  // `log` gets the debug player's log lines (trace output and its warnings).
  explicit Player(std::function<void(std::string_view)> log = {});
  ~Player();
  Player(const Player&) = delete;
  Player& operator=(const Player&) = delete;

  // Where queued action blocks run: the movie's scripts by default; null puts
  // back the six timeline actions alone.
  void SetActionRunner(ActionRunner* runner) { runner_ = runner ? runner : &timelineActions_; }
  script::ScriptRunner& Scripts() { return *scripts_; }
  Context& GetContext() { return context_; }
  // Where the timelines' sound tags go; null puts back the player's own mixer.
  void SetSoundSink(TimelineSoundSink* sink) { context_.sound = sink ? sink : &sound_; }
  TimelineSound& Sound() { return sound_; }
  // Writes the movie's sound for the next interleaved.size() / 2 stereo frames
  // (44.1 kHz, signed 16-bit, left then right); silence before a movie plays.
  void MixAudio(std::span<std::int16_t> interleaved) { sound_.GetMixer().Mix(interleaved); }

  // Loading: the header, frames as a download streams them, then the whole movie.
  void SetHeader(const MovieHeader& header);
  void AddFrames(std::vector<StreamedFrame> frames);
  void SetMovie(std::shared_ptr<const LoadResult> movie);
  const std::optional<MovieHeader>& Header() const { return header_; }

  // Shows the first frame (once one is loaded) and counts frames from `nowMs`.
  // False while there is nothing to show yet.
  bool Start(std::uint64_t nowMs);
  bool Started() const { return stage_.Root() != nullptr; }
  // ms between frames at the movie's rate (a rate of 0 plays at 12).
  double FrameIntervalMs() const;
  // Runs the frames due by `nowMs`: one a tick normally, a few more to catch up
  // after a late tick; a longer gap is dropped, not played through. A stream
  // sound on the main timeline leads: frames whose sound has already played
  // are run (not drawn) until the timeline is where its sound is.
  void Tick(std::uint64_t nowMs);
  // The next frame is due a whole interval after `nowMs`.
  void RestartClock(std::uint64_t nowMs);
  // One whole frame: timelines advance, queued actions run.
  void RunFrame();
  // Runs queued actions until none is left (bounded, so actions that keep
  // queueing each other cannot hang the player).
  void RunActions();
  // Lets go of the objects taken off the list that their unload handlers kept.
  void ReleaseLeaving();

  // The root timeline as the host drives it.
  int CurrentFrame() const;
  int TotalFrames() const;
  bool Playing() const;
  void Play();
  void Stop();
  void GotoFrame(int frame);

  // Input in stage pixels; handled completely (its actions run) before it
  // returns. Buttons take it first: the pointer moves them through their
  // states, keys they wait for run their actions (and are not typed).
  void Input(const InputEvent& event);
  const ButtonInput& Buttons() const { return buttons_; }
  double PointerX() const { return pointerX_; }
  double PointerY() const { return pointerY_; }
  bool PointerDown() const { return pointerDown_; }

  // Draws the current frame into `renderer`, the stage laid on a view of
  // viewW x viewH px by its scale mode, anti-aliased by the movie's quality.
  // Characters are registered with the renderer once and kept until
  // another renderer is given or ReleaseRenderer is called; a renderer that
  // goes away first only leaves handles that are never used again.
  // Only `clip` (view px) is drawn when given; the rest of the target is kept.
  void Render(render::Renderer& renderer, double viewW, double viewH,
              std::optional<render::DeviceRect> clip = std::nullopt);
  // Gives back what the player registered with its renderer (still alive).
  void ReleaseRenderer();
  render::Quality RenderQuality() const;

  Stage& GetStage() { return stage_; }
  const Stage& GetStage() const { return stage_; }
  // The view the host shows the stage in, px. A change while the movie is not
  // scaled tells Stage's listeners (onResize), as the stage's size is the view's.
  void SetViewSize(int width, int height);
  std::uint32_t BackgroundRgb() const { return context_.background.value_or(0xFFFFFF); }

 private:
  void ApplyHeader();

  std::vector<std::shared_ptr<const std::vector<std::uint8_t>>> chunks_;  // streamed frames' bytes
  std::shared_ptr<const LoadResult> movie_;
  std::optional<MovieHeader> header_;
  std::shared_ptr<TimelineDef> rootTimeline_;
  std::shared_ptr<Library> library_;
  std::size_t framesAdded_ = 0;
  TimelineSound sound_;  // before the context and stage: clips tell it when they go
  TimelineActionRunner timelineActions_;
  Context context_;
  MovieFonts fonts_{context_.deviceFont};
  std::unique_ptr<StageDrawer> drawer_;
  Stage stage_;                                    // after the context and fonts: clips refer to them and go first
  std::unique_ptr<script::ScriptRunner> scripts_;  // after the stage: script objects refer to clips weakly
  ActionRunner* runner_ = nullptr;
  bool startStopped_ = false;
  double nextDueMs_ = 0;
  double pointerX_ = 0, pointerY_ = 0;
  bool pointerDown_ = false;
  ButtonInput buttons_;
};

}  // namespace engine
