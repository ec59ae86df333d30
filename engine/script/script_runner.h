#pragma once
// The bridge between the display list and the script machine: runs queued
// action blocks on the movie's AVM1 machine, answers the machine's host calls
// (log, clocks, URLs, fscommand), gives every display object its script
// object on first need, and delivers input and per-frame events to scripts.
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/actions/action_queue.h"
#include "engine/avm1/vm.h"
#include "engine/context.h"
#include "engine/display/stage.h"
#include "engine/loading/data_load_policy.h"
#include "engine/loading/url_bytes.h"
#include "engine/render/renderer.h"
#include "engine/script/clip_loads.h"
#include "engine/script/focus.h"
#include "engine/script/net_stream_class.h"
#include "engine/script/sound_class.h"

namespace engine::script {

class ClipRef;

class ScriptRunner final : public ActionRunner, public avm1::Host {
 public:
  ScriptRunner(Context& context, Stage& stage);
  ~ScriptRunner() override;
  ScriptRunner(const ScriptRunner&) = delete;
  ScriptRunner& operator=(const ScriptRunner&) = delete;
  // The runner whose machine `vm` is; null for a machine with another host.
  static ScriptRunner* Of(avm1::Vm& vm) { return dynamic_cast<ScriptRunner*>(&vm.host()); }

  // ActionRunner
  void Run(const QueuedAction& action) override;
  void BeforeFrame() override;
  void AfterFrameActions() override;
  void AfterFirstFrameActions() override;
  void OnInput(const InputEvent& event) override;
  void AfterInputEvents(const InputEvent& event) override;
  ClipButtonRole ButtonRole(MovieClip& clip) override;
  void ButtonHandlers(Button& button, std::uint32_t clipEvent) override;

  // avm1::Host
  void Log(std::string_view line) override { context_.Log(line); }
  double TimerMs() override;
  double WallClockMs() override;
  void GetUrl(std::string_view url, std::string_view target, int method) override;
  void FsCommand(std::string_view command, std::string_view args) override;
  void MarkRoots(avm1::Tracer& tracer) override;
  // Local files relative to the movie (read now) and http(s) bodies (arriving on a
  // worker thread), each answered after the frame in which all of it is in.
  bool LoadText(const avm1::TextLoad& load) override;
  // The movie's sandbox, which data loads are checked against.
  loading::MovieSecurity Security() const;
  void LoadIntoTarget(const avm1::TargetLoad& load) override;
  avm1::Object* Level(int n) override;
  std::optional<render::Bitmap> LibraryBitmap(std::string_view name) override;
  bool DrawIntoBitmap(const avm1::BitmapDraw& draw) override;
  // Makes the renderers BitmapData.draw draws with (none: it draws nothing).
  void SetBitmapRenderers(render::RendererFactory renderers) { bitmapRenderers_ = std::move(renderers); }
  std::string SandboxType() override;
  void SetClipboard(std::string_view text) override { context_.clipboard = text; }
  bool KeyIsDown(int code) override { return keysDown_.contains(code); }
  int LastKeyCode() override { return lastKeyCode_; }
  int LastKeyAscii() override { return lastKeyAscii_; }
  bool ShowMouse(bool show) override { return std::exchange(mouseShown_, show); }
  // The movie's size, or the view's while the movie is not scaled (once the host gives one).
  double StageWidth() override;
  double StageHeight() override;
  // Stage.scaleMode and Stage.align are the stage's own: they lay the movie on the view.
  std::string StageScaleMode() override;
  void SetStageScaleMode(std::string_view mode) override;
  std::string StageAlign() override;
  void SetStageAlign(std::string_view align) override;

  // The movie's machine, made on first need with the movie's version.
  avm1::Vm& Machine();
  // The script object of `object` (made on first need); null for objects
  // scripts cannot reach (shapes, static text).
  ClipRef* ObjectFor(DisplayObject& object);
  // A movie was loaded into `clip`: a script object it has that is a plain
  // clip takes the MovieClip class of the loaded movie's realm.
  void MovieLoaded(MovieClip& clip);
  Context& GetContext() { return context_; }
  Stage& GetStage() { return stage_; }
  // The pointer in stage pixels, as the last input left it.
  double PointerX() const { return pointerX_; }
  double PointerY() const { return pointerY_; }

  // Movies and variables loaded into clips and levels.
  ClipLoads& Loads() { return *loads_; }
  // A URL a script gave, made absolute against the movie's.
  std::string ResolveUrl(std::string_view url) const;

  // startDrag / stopDrag: the clip follows the pointer.
  struct Drag {
    std::weak_ptr<DisplayObject> object;
    double offsetX = 0, offsetY = 0;  // clip origin minus pointer, in parent px
    bool constrain = false;
    double left = 0, top = 0, right = 0, bottom = 0;
  };
  void StartDrag(DisplayObject& object, bool lockCenter, const double* rect);
  void StopDrag() { drag_.reset(); }
  DisplayObject* Dragged() const;

  // The keyboard focus.
  Focus& GetFocus() { return focus_; }
  // The button that has the focus, if a button has it.
  Button* FocusedButton();

  // Runs the DoAction blocks of a clip's frame now (the Call action).
  void CallFrame(MovieClip& clip, int frame);
  // Sound objects waiting for their sound to end.
  SoundCompletions& SoundsPlaying() { return soundsPlaying_; }
  // NetStream objects with a file to play.
  NetStreams& Streams() { return streams_; }
  // Runs a registered class's constructor on a clip once (attachMovie or its construct event).
  void Construct(ClipRef& clip);
  // Calls broadcastMessage(message, args...) on the global object `object`
  // (Mouse, Key, Stage, Selection) of every realm, when scripts run.
  void BroadcastListeners(std::string_view object, std::string_view message, std::vector<avm1::Value> args = {});
  // Adds the clip layer's classes to a realm of the machine.
  void InstallClasses(avm1::Vm& vm) override;

 private:
  avm1::Vm& Created();
  avm1::CodePtr CodeFor(std::span<const std::uint8_t> bytes, int version);
  // The constructor Object.registerClass gave the clip's exported symbol, or null.
  avm1::Object* RegisteredClassOf(avm1::Vm& vm, const DisplayObject& object);
  // The pointer in the parent's space of `object`, px.
  std::pair<double, double> ParentPointer(const DisplayObject& object) const;
  void CallHandlers(ClipRef& clip, std::uint32_t events);
  void KeyToFocus(std::uint32_t event);
  void WheelToField(double lines);
  // Every bound field on the list shows its variable (or gives it its text when undefined).
  void RefreshBoundFields();
  // Answers the data loads whose bytes are all in, in the order they were asked for.
  void AnswerTextLoads();
  void FollowPointer();
  // Sends `events` to every clip on the list (mouse and key clip events).
  void Broadcast(std::uint32_t events);

  Context& context_;
  Stage& stage_;
  render::RendererFactory bitmapRenderers_;
  std::unique_ptr<avm1::Vm> vm_;
  std::unique_ptr<ClipLoads> loads_;
  std::unordered_map<const DisplayObject*, ClipRef*> objects_;
  std::unordered_map<const std::uint8_t*, avm1::CodePtr> code_;
  double pointerX_ = 0, pointerY_ = 0;
  double timerCalls_ = 0;
  std::uint64_t timerSerial_ = 0;
  std::optional<Drag> drag_;
  std::set<int> keysDown_;
  int lastKeyCode_ = 0, lastKeyAscii_ = 0;
  bool mouseShown_ = true;
  // Script text loads (XML, LoadVars) until their bytes are in; answered after a frame.
  struct TextLoadInFlight {
    std::uint32_t id;
    loading::UrlBytes bytes;
  };
  std::vector<TextLoadInFlight> textLoads_;
  SoundCompletions soundsPlaying_;
  NetStreams streams_;
  Focus focus_{*this};
};

}  // namespace engine::script
