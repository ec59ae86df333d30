/*
 * Drives a loaded movie frame by frame. SetHeader sizes the stage and makes the root timeline;
 * AddFrames and SetMovie fill that timeline with streamed frames or with frames from the whole
 * body; Start builds the root clip once a frame is loaded. Tick then runs frames on the interval
 * given by the header's rate, and Input routes pointer and key events to the script runner and the
 * buttons. Each of these steps drains the shared action queue through RunActions and releases
 * clips that left the display list. Play and Stop are remembered even before the root clip exists.
 */
#include "engine/player.h"

#include <cmath>
#include <cstdio>

#include "engine/loading/file_attributes.h"
#include "swf/place_object.h"

namespace engine {
namespace {

// Frames run in one tick to catch up with a late timer.
constexpr int kMaxCatchUpFrames = 3;
// Frames run in one tick to catch up with the timelines' stream sound.
constexpr int kMaxStreamCatchUpFrames = 60;
// Action blocks run between two frames before the rest are dropped.
constexpr int kMaxActionsPerRun = 100000;
// This is 12 frames a second in the header's rate form: 12 << 8 is 3072, and 256000 / 3072 gives
// about 83.3 ms a frame.
constexpr std::uint16_t kDefaultRate88 = 12 << 8;
constexpr int kSpaceKey = 32;  // Key.SPACE

}  // namespace

Player::Player(std::function<void(std::string_view)> log)
    : scripts_(std::make_unique<script::ScriptRunner>(context_, stage_)), runner_(scripts_.get()) {
  context_.log = std::move(log);
  context_.fonts = &fonts_;
  context_.sound = &sound_;
}

Player::~Player() {
  // Clips first: they refer to the context.
  stage_.SetRoot(nullptr);
  while (!stage_.UpperLevels().empty()) stage_.SetLevel(stage_.UpperLevels().begin()->first, nullptr);
}

void Player::SetHeader(const MovieHeader& header) {
  // Only the first header counts. When SetMovie passes the whole movie's header again, it is
  // ignored.
  if (header_) return;
  header_ = header;
  context_.swfVersion = header.version;
  context_.movieBytes = header.fileLength;
  stage_.SetSize(header.stage.WidthPx(), header.stage.HeightPx());
  stage_.SetOrigin(header.stage.xMin, header.stage.yMin);
  rootTimeline_ = std::make_shared<TimelineDef>(header.frameCount);
  context_.frameIntervalMs = FrameIntervalMs();
  library_ = std::make_shared<Library>();
}

void Player::AddFrames(std::vector<StreamedFrame> frames) {
  if (!rootTimeline_) return;
  for (auto& frame : frames) {
    // Frames without bytes are skipped and not counted in framesAdded_.
    if (!frame.bytes) continue;
    rootTimeline_->AddFrame(frame.index, std::span(*frame.bytes));
    // The bytes are kept in chunks_ for the player's life, because the timeline was handed only a
    // span of them.
    chunks_.push_back(std::move(frame.bytes));
    ++framesAdded_;
  }
}

void Player::SetMovie(std::shared_ptr<const LoadResult> movie) {
  if (!movie) return;
  SetHeader(movie->header);
  movie_ = std::move(movie);
  // useNetwork changes only when the body has file attributes.
  if (const auto attributes = loading::ReadFileAttributes(movie_->Body())) {
    context_.useNetwork = (*attributes & loading::kUseNetworkFlag) != 0;
  }
  // Frames not streamed come from the whole body.
  for (std::size_t i = framesAdded_; i < movie_->frames.size(); ++i) {
    rootTimeline_->AddFrame(movie_->frames[i], movie_->Body());
  }
  // Taking the max keeps the count from dropping when more frames were streamed than the movie
  // lists.
  framesAdded_ = std::max(framesAdded_, movie_->frames.size());
  rootTimeline_->SetComplete();
  // A movie without an end tag is still complete, but it is marked broken off.
  if (!movie_->endTag) rootTimeline_->SetBrokenOff();
}

double Player::FrameIntervalMs() const {
  const std::uint16_t rate88 = header_ && header_->frameRate88 ? header_->frameRate88 : kDefaultRate88;
  // With 24 frames a second the rate is 6144, so 256000 / 6144 gives about 41.7 ms a frame.
  return 256000.0 / rate88;
}

bool Player::Start(std::uint64_t nowMs) {
  if (Started()) return true;
  // Returns false until at least one root frame is loaded, so a later call can try again.
  if (!rootTimeline_ || rootTimeline_->FramesLoaded() == 0) return false;
  auto root = std::make_shared<MovieClip>(context_, library_, rootTimeline_, nullptr);
  root->SetName("");
  stage_.SetRoot(root);
  // A Stop asked for before the start is applied to the new root before its first frame runs.
  if (startStopped_) root->Stop();
  ++context_.frameSerial;
  root->EnterFirstFrame();
  root->FireClipEvent(swf::clip_event::Load);
  RunActions();
  runner_->AfterFirstFrameActions();
  RunActions();
  // The clock starts after the first frame's actions, so the first Tick frame falls one interval
  // from now.
  RestartClock(nowMs);
  return true;
}

void Player::RestartClock(std::uint64_t nowMs) { nextDueMs_ = static_cast<double>(nowMs) + FrameIntervalMs(); }

void Player::Tick(std::uint64_t nowMs) {
  if (!Started()) return;
  const double interval = FrameIntervalMs();
  const double now = static_cast<double>(nowMs);
  // A tick a little early still counts: timers run at whole milliseconds.
  for (int n = 0; n < kMaxCatchUpFrames && now + interval / 2 >= nextDueMs_; ++n) {
    RunFrame();
    nextDueMs_ += interval;
  }
  // When the loop is still behind after the cap, the schedule restarts one interval from now
  // instead of running a backlog.
  if (now > nextDueMs_) nextDueMs_ = now + interval;
  // Frames skipped to catch up with a stream (the main movie's or a sprite's):
  // they run, their pictures are never shown.
  for (int n = 0; n < kMaxStreamCatchUpFrames; ++n) {
    // Catching up ends when there is no root, when the context's sound is no longer this player's,
    // or when the stream is no longer ahead.
    if (!stage_.Root() || context_.sound != &sound_ || !sound_.StreamAhead()) break;
    RunFrame();
  }
}

void Player::RunFrame() {
  MovieClip* root = stage_.Root();
  if (!root) return;
  ++context_.frameSerial;
  runner_->BeforeFrame();
  // Upper levels first, the highest first; _level0 last.
  std::vector<std::shared_ptr<MovieClip>> levels;
  // Levels are copied to shared pointers first, so advancing them does not walk the level map
  // while it may change.
  for (auto it = stage_.UpperLevels().rbegin(); it != stage_.UpperLevels().rend(); ++it) levels.push_back(it->second);
  for (const auto& level : levels) level->AdvanceTree();
  // The root is checked again after the upper levels have advanced.
  if (stage_.Root()) stage_.SharedRoot()->AdvanceTree();
  RunActions();
  runner_->AfterFrameActions();
  RunActions();
  // Clips that left during this frame are dropped from their parents only after all the frame's
  // actions have run.
  ReleaseLeaving();
}

void Player::Input(const InputEvent& event) {
  using Kind = InputEvent::Kind;
  if (event.kind == Kind::MouseMove || event.kind == Kind::MouseDown || event.kind == Kind::MouseUp) {
    pointerX_ = event.x;
    pointerY_ = event.y;
    // Only the left button changes pointerDown_; other buttons move the pointer but keep the
    // pressed state.
    if (event.kind != Kind::MouseMove && event.button == InputEvent::MouseButton::Left) {
      pointerDown_ = event.kind == Kind::MouseDown;
    }
  }
  // Mouse and key events to clips and listeners first, then what the pointer
  // does to buttons and button-like clips, each transition's actions run
  // before the next.
  const bool keyTaken = buttons_.Key(stage_, event);
  // A character a button takes is not typed.
  if (!(keyTaken && event.kind == Kind::TextInput)) runner_->OnInput(event);
  RunActions();
  runner_->AfterInputEvents(event);
  RunActions();
  // Space clicks a button only while the built-in runner is the active one.
  if (event.kind == Kind::KeyDown && event.keyCode == kSpaceKey && runner_ == scripts_.get()) {
    // Space clicks the focused button: its press, then its release.
    if (Button* button = scripts_->FocusedButton(); button && button->Enabled()) {
      // hold keeps the button alive while its own actions run.
      const std::shared_ptr<DisplayObject> hold = button->shared_from_this();
      using T = Button::Tracking;
      for (const auto& [from, to] : {std::pair{T::OverUp, T::OverDown}, std::pair{T::OverDown, T::OverUp}}) {
        button->QueueTransitionActions(from, to);
        RunActions();
        runner_->ButtonHandlers(*button, ClipEventFor(from, to));
        RunActions();
      }
    }
  }
  for (const ButtonInput::Change& change : buttons_.Pointer(stage_, *runner_, event)) {
    const std::uint32_t clipEvent = ClipEventFor(change.from, change.to);
    if (Button* button = change.object->AsButton()) {
      button->Transition(change.to);
      RunActions();
      if (clipEvent) runner_->ButtonHandlers(*button, clipEvent);
    } else if (MovieClip* clip = change.object->AsMovieClip(); clip && clipEvent) {
      clip->FireClipEvent(clipEvent);
    }
    RunActions();
  }
  ReleaseLeaving();
}

void Player::ReleaseLeaving() {
  // The list is taken and emptied first, so anything that leaves during the loop waits for the
  // next pass.
  auto leaving = std::move(context_.leaving);
  context_.leaving.clear();
  for (const auto& weak : leaving) {
    // Objects already destroyed, or with no parent, are skipped.
    if (auto object = weak.lock(); object && object->Parent()) object->Parent()->DropLeaving(*object);
  }
}

void Player::RunActions() {
  int run = 0;
  while (!context_.actions.Empty()) {
    // After 100000 blocks the queue is cleared, so actions that keep queueing each other cannot
    // hang the frame.
    if (++run > kMaxActionsPerRun) {
      std::fprintf(stderr, "tavlo: actions keep queueing each other; the rest of this frame's are dropped\n");
      context_.actions.Clear();
      break;
    }
    runner_->Run(context_.actions.Pop());
  }
}

render::Quality Player::RenderQuality() const {
  const std::string& q = context_.quality;
  if (q == "LOW") return render::Quality::Low;
  if (q == "MEDIUM") return render::Quality::Medium;
  if (q == "BEST") return render::Quality::Best;
  // Any other text, including lower-case "low", falls back to High.
  return render::Quality::High;
}

void Player::SetViewSize(int width, int height) {
  // An unchanged size is a no-op and fires no onResize.
  if (stage_.ViewWidth() == width && stage_.ViewHeight() == height) return;
  stage_.SetViewSize(width, height);
  // Stage.onResize is broadcast only once the movie has started and only under NoScale.
  if (Started() && stage_.GetScaleMode() == ScaleMode::NoScale) {
    scripts_->BroadcastListeners("Stage", "onResize");
    RunActions();
  }
}

void Player::Render(render::Renderer& renderer, double viewW, double viewH, std::optional<render::DeviceRect> clip) {
  // The drawer is rebuilt when a different renderer is passed.
  if (!drawer_ || &drawer_->Renderer() != &renderer) drawer_ = std::make_unique<StageDrawer>(renderer, fonts_);
  RenderView view;
  view.width = viewW;
  view.height = viewH;
  view.quality = RenderQuality();
  view.clip = clip;
  view.background = swf::Rgba::FromRgb(BackgroundRgb());
  view.focusHighlight = scripts_->GetFocus().HighlightBounds();
  drawer_->Draw(stage_, view);
}

void Player::ReleaseRenderer() {
  if (drawer_) drawer_->ReleaseAll();
  drawer_.reset();
}

int Player::CurrentFrame() const {
  const MovieClip* root = stage_.Root();
  // A negative frame reported by the root clip becomes 0.
  return root ? std::max(0, root->CurrentFrame()) : 0;
}

int Player::TotalFrames() const { return header_ ? header_->frameCount : 0; }

bool Player::Playing() const {
  const MovieClip* root = stage_.Root();
  // Before the root exists, playing means no Stop has been asked for.
  return root ? root->Playing() : !startStopped_;
}

void Player::Play() {
  startStopped_ = false;
  if (MovieClip* root = stage_.Root()) root->Play();
}

void Player::Stop() {
  startStopped_ = true;
  if (MovieClip* root = stage_.Root()) root->Stop();
}

void Player::GotoFrame(int frame) {
  MovieClip* root = stage_.Root();
  if (!root) return;
  root->GotoFrame(frame, false);
  // Actions queued by the jump run at once.
  RunActions();
}

}  // namespace engine
