#include "engine/script/script_runner.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "engine/avm1/globals/globals.h"
#include "engine/data/loaded_text.h"
#include "engine/display/button.h"
#include "engine/display/button_input.h"
#include "engine/display/edit_text.h"
#include "engine/display/movie_clip.h"
#include "engine/host/url_policy.h"
#include "engine/loading/data_load_policy.h"
#include "engine/loading/url_resolve.h"
#include "engine/script/clip_ref.h"
#include "engine/script/field_editing.h"
#include "engine/script/input_properties.h"
#include "engine/script/movie_clip_class.h"
#include "engine/script/movie_clip_loader.h"
#include "engine/script/selection_class.h"
#include "engine/script/text_field_class.h"
#include "engine/script/text_snapshot_class.h"
#include "engine/script/text_variables.h"
#include "engine/timeline_sound.h"
#include "platform/control/fscommand.h"
#include "swf/place_object.h"
#include "swf/tag_codes.h"

namespace engine::script {
namespace {

namespace ev = swf::clip_event;

// The handler method each clip event calls, in the order they are called.
constexpr std::pair<std::uint32_t, const char*> kHandlers[] = {
    {ev::Load, "onLoad"},           {ev::EnterFrame, "onEnterFrame"}, {ev::Unload, "onUnload"},
    {ev::MouseMove, "onMouseMove"}, {ev::MouseDown, "onMouseDown"},   {ev::MouseUp, "onMouseUp"},
    {ev::KeyDown, "onKeyDown"},     {ev::KeyUp, "onKeyUp"},           {ev::Data, "onData"},
    {ev::Press, "onPress"},         {ev::Release, "onRelease"},       {ev::ReleaseOutside, "onReleaseOutside"},
    {ev::RollOver, "onRollOver"},   {ev::RollOut, "onRollOut"},       {ev::DragOver, "onDragOver"},
    {ev::DragOut, "onDragOut"},
};

bool Scriptable(const DisplayObject& object) {
  using T = DisplayObject::Type;
  return object.GetType() == T::MovieClip || object.GetType() == T::Button || object.GetType() == T::EditText ||
         object.GetType() == T::Video;
}

// Clips in the order mouse and key events reach them: children before their
// parent, the highest depth first.
void CollectClips(MovieClip& clip, std::vector<std::shared_ptr<MovieClip>>& out) {
  const auto& children = clip.ChildList();
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    if (MovieClip* c = it->second->AsMovieClip()) CollectClips(*c, out);
  }
  out.push_back(clip.SharedClip());
}

// The clip events that make a clip act as a button, and their handler methods.
constexpr std::uint32_t kPointerEvents =
    ev::Press | ev::Release | ev::ReleaseOutside | ev::RollOver | ev::RollOut | ev::DragOver | ev::DragOut;
constexpr const char* kPointerHandlers[] = {"onPress",   "onRelease",  "onReleaseOutside", "onRollOver",
                                            "onRollOut", "onDragOver", "onDragOut"};

// The limits scripts run under: what the movie asks, within what the host allows. (Calls also
// stop where the native stack is nearly full, however deep the movie may nest them.)
avm1::Limits LimitsFor(const Context& context) {
  avm1::Limits limits;
  if (context.askedCallDepth) limits.maxCallDepth = context.askedCallDepth;
  if (context.askedScriptSeconds) limits.scriptSeconds = context.askedScriptSeconds;
  if (context.scriptSecondsCap > 0) limits.scriptSeconds = std::min(limits.scriptSeconds, context.scriptSecondsCap);
  return limits;
}

}  // namespace

ScriptRunner::ScriptRunner(Context& context, Stage& stage)
    : context_(context), stage_(stage), loads_(std::make_unique<ClipLoads>(*this)) {}

ScriptRunner::~ScriptRunner() = default;

avm1::Vm& ScriptRunner::Created() {
  if (!vm_) {
    vm_ = std::make_unique<avm1::Vm>(*this, context_.swfVersion);
    InstallClasses(*vm_);
  }
  return *vm_;
}

void ScriptRunner::InstallClasses(avm1::Vm& vm) {
  InstallMovieClip(vm);
  InstallSound(vm);
  InstallMovieClipLoader(vm);
  InstallTextField(vm, vm.clipProto_);
  InstallTextSnapshot(vm, vm.clipProto_);
  InstallInputProperties(vm);
  InstallSelection(vm);
  InstallNetStream(vm);
}

avm1::Vm& ScriptRunner::Machine() {
  avm1::Vm& vm = Created();
  vm.SetLimits(LimitsFor(context_));  // the movie's ScriptLimits tag may have come since
  if (!vm.root_) {
    if (MovieClip* root = stage_.Root()) vm.root_ = ObjectFor(*root);
  }
  return vm;
}

ClipRef* ScriptRunner::ObjectFor(DisplayObject& object) {
  auto it = objects_.find(&object);
  if (it != objects_.end()) {
    if (it->second->AnyDisplay() == &object) return it->second;
    objects_.erase(it);
  }
  if (!Scriptable(object)) return nullptr;
  avm1::Vm& vm = Created();
  // The object's classes are those of its movie's realm.
  const MovieClip* movie = object.AsMovieClip();
  if (!movie && object.Parent()) movie = object.Parent()->AsMovieClip();
  const avm1::RealmScope realm(vm, movie ? movie->SwfVersion() >= 7 : vm.RealmCaseSensitive());
  avm1::Object* proto = vm.objectProto_;
  if (object.GetType() == DisplayObject::Type::MovieClip) {
    proto = vm.clipProto_;
    if (avm1::Object* ctor = RegisteredClassOf(vm, object)) {
      if (avm1::Object* p = vm.Get(ctor, vm.atoms().prototype).AsObject()) proto = p;
    }
  } else if (object.GetType() == DisplayObject::Type::Button) {
    if (vm.buttonProto_) proto = vm.buttonProto_;
  } else {
    const bool video = object.GetType() == DisplayObject::Type::Video;
    avm1::Value tf = vm.Get(vm.global(), vm.Intern(video ? "Video" : "TextField"));
    if (avm1::Object* ctor = tf.AsObject()) {
      if (avm1::Object* p = vm.Get(ctor, vm.atoms().prototype).AsObject()) proto = p;
    }
  }
  auto* ref = vm.heap().New<ClipRef>(proto, *this, object.weak_from_this());
  objects_[&object] = ref;
  if (object.GetType() == DisplayObject::Type::EditText) InitFieldObject(vm, *ref);
  return ref;
}

void ScriptRunner::MovieLoaded(MovieClip& clip) {
  auto it = objects_.find(&clip);
  if (!vm_ || it == objects_.end() || !vm_->IsClipPrototype(it->second->proto_)) return;
  const avm1::RealmScope realm(*vm_, clip.SwfVersion() >= 7);
  it->second->proto_ = vm_->clipProto_;
}

void ScriptRunner::MarkRoots(avm1::Tracer& tracer) {
  // Script objects live as long as their display objects; the rest go with
  // the next collection unless scripts still hold them.
  std::erase_if(objects_, [](const auto& entry) { return entry.second->AnyDisplay() != entry.first; });
  for (const auto& [object, ref] : objects_) tracer.Mark(ref);
  soundsPlaying_.Trace(tracer);
  streams_.Trace(tracer);
  loads_->MarkRoots(tracer);
}

avm1::CodePtr ScriptRunner::CodeFor(std::span<const std::uint8_t> bytes, int version) {
  auto& code = code_[bytes.data()];
  if (!code || code->bytes.size() != bytes.size() || code->version != version) {
    auto fresh = std::make_shared<avm1::Code>();
    fresh->bytes.assign(bytes.begin(), bytes.end());
    fresh->version = version;
    code = std::move(fresh);
  }
  return code;
}

void ScriptRunner::Run(const QueuedAction& action) {
  const std::shared_ptr<MovieClip>& clip = action.target;
  if (!clip) return;
  avm1::Vm& vm = Machine();
  ClipRef* ref = ObjectFor(*clip);
  if (!ref) return;
  const bool alive = ref->Alive();
  BindPlacedFields(*this);
  switch (action.kind) {
    case ActionKind::Init:
      vm.Run(CodeFor(action.code, clip->SwfVersion()), ref);
      break;
    case ActionKind::Frame:
    case ActionKind::Button:
      if (alive) vm.Run(CodeFor(action.code, clip->SwfVersion()), ref);
      break;
    case ActionKind::ClipEvent:
    case ActionKind::Initialize:
    case ActionKind::Construct:
      if (!alive && !(action.event & ev::Unload)) break;
      if (!action.code.empty()) {
        vm.Run(CodeFor(action.code, clip->SwfVersion()), ref);
      } else {
        CallHandlers(*ref, action.event);
      }
      break;
  }
  focus_.Check();
}

ClipButtonRole ScriptRunner::ButtonRole(MovieClip& clip) {
  ClipButtonRole role;
  // A level's root is never a button, whatever handlers it has.
  if (stage_.IsLevelRoot(&clip)) return role;
  bool handlers = false;
  for (const auto& action : clip.ClipActions()) handlers = handlers || (action.events & kPointerEvents);
  if (!vm_ && !handlers) return role;
  avm1::Vm& vm = Machine();
  ClipRef* ref = ObjectFor(clip);
  if (!ref) return role;
  for (const char* name : kPointerHandlers) {
    if (handlers) break;
    handlers = !vm.Get(ref, vm.Intern(name)).IsUndefined();
  }
  if (!handlers) return role;
  const avm1::Value enabled = vm.Get(ref, vm.Intern("enabled"));
  role.active = enabled.IsUndefined() || vm.ToBool(enabled);
  role.trackAsMenu = vm.ToBool(vm.Get(ref, vm.Intern("trackAsMenu")));
  if (auto* area = dynamic_cast<ClipRef*>(vm.Get(ref, vm.Intern("hitArea")).AsObject())) role.hitArea = area->Display();
  return role;
}

void ScriptRunner::ButtonHandlers(Button& button, std::uint32_t clipEvent) {
  if (ClipRef* ref = ObjectFor(button)) CallHandlers(*ref, clipEvent);
}

void ScriptRunner::CallHandlers(ClipRef& clip, std::uint32_t events) {
  avm1::Vm& vm = Machine();
  if (events & ev::Construct) Construct(clip);
  for (const auto& [event, name] : kHandlers) {
    if (events & event) vm.CallMethodFromHost(&clip, name, {});
  }
}

avm1::Object* ScriptRunner::RegisteredClassOf(avm1::Vm& vm, const DisplayObject& object) {
  const MovieClip* clip = const_cast<DisplayObject&>(object).AsMovieClip();
  if (!clip || !object.GetCharacter() || vm.classes_.empty()) return nullptr;
  // The registry of the clip's own movie's kind (up to SWF 6, or later).
  const bool caseSensitive = clip->SwfVersion() >= 7;
  for (const auto& c : vm.classes_) {
    if (c.ctor && c.caseSensitive == caseSensitive && clip->GetLibrary().FindExport(c.name) == object.GetCharacter())
      return c.ctor;
  }
  return nullptr;
}

void ScriptRunner::Construct(ClipRef& clip) {
  if (clip.constructed_) return;
  clip.constructed_ = true;
  DisplayObject* d = clip.AnyDisplay();
  if (!d) return;
  avm1::Vm& vm = Machine();
  if (avm1::Object* ctor = RegisteredClassOf(vm, *d)) {
    // The class may have been registered after the object was first seen.
    if (avm1::Object* proto = vm.Get(ctor, vm.atoms().prototype).AsObject()) clip.proto_ = proto;
    vm.pinned_.push_back(avm1::Value(static_cast<avm1::Object*>(&clip)));
    vm.CallFromHost(avm1::Value(ctor), avm1::Value(static_cast<avm1::Object*>(&clip)), {});
    vm.pinned_.pop_back();
  }
}

void ScriptRunner::CallFrame(MovieClip& clip, int frame) {
  if (frame < 0 || frame >= clip.Timeline().FramesLoaded()) return;
  ClipRef* ref = ObjectFor(clip);
  if (!ref) return;
  const TimelineFrame& f = clip.Timeline().Frame(frame);
  for (const TagRef& tag : f.tags) {
    if (tag.code == swf::tag::DoAction) Machine().Run(CodeFor(f.Contents(tag), clip.SwfVersion()), ref);
  }
}

void ScriptRunner::BeforeFrame() {
  if (vm_) vm_->ClearStack();
  loads_->BeforeFrame();
}

void ScriptRunner::AfterFirstFrameActions() {
  loads_->AfterFrame();
  RefreshBoundFields();
  AnswerTextLoads();
}

void ScriptRunner::RefreshBoundFields() {
  context_.fieldsToBind.clear();  // every bound field is brought up to date below
  if (!vm_) return;
  if (MovieClip* root = stage_.Root()) UpdateBoundFields(*this, *root);
}

void ScriptRunner::AnswerTextLoads() {
  if (!vm_) return;
  // Loads whose bytes are in are answered in the order they were asked for.
  std::vector<TextLoadInFlight> due, waiting;
  for (TextLoadInFlight& load : textLoads_) (load.bytes.Done() ? due : waiting).push_back(std::move(load));
  textLoads_ = std::move(waiting);
  for (const TextLoadInFlight& load : due) {
    if (const auto& bytes = load.bytes.Bytes()) {
      const std::string text = data::DecodeLoadedText(*bytes);
      vm_->FinishLoad(load.id, &text);
    } else {
      vm_->FinishLoad(load.id, nullptr);
    }
  }
}

void ScriptRunner::AfterFrameActions() {
  loads_->AfterFrame();
  RefreshBoundFields();
  if (!vm_) return;
  AnswerTextLoads();
  streams_.Advance(*vm_, context_.frameIntervalMs);
  vm_->AdvanceTimers(context_.frameIntervalMs);
  if (auto* sound = dynamic_cast<TimelineSound*>(context_.sound)) soundsPlaying_.Deliver(*vm_, sound->GetMixer());
}

std::string ScriptRunner::ResolveUrl(std::string_view url) const { return loading::ResolveUrl(context_.movieUrl, url); }

void ScriptRunner::LoadIntoTarget(const avm1::TargetLoad& load) {
  ClipLoads::Request request;
  request.kind = load.url.empty() ? ClipLoads::Kind::Unload
                 : load.variables ? ClipLoads::Kind::Variables
                                  : ClipLoads::Kind::Movie;
  request.url = load.url.empty() ? std::string() : ResolveUrl(load.url);
  // With a method the current clip's variables go along: in the query for GET, as the body for POST.
  if (!request.url.empty() && load.source) {
    if (load.method == 1) request.url = avm1::WithVariables(*vm_, std::move(request.url), load.source);
    if (load.method == 2) request.postBody = avm1::EncodeVariables(*vm_, load.source);
  }
  request.level = load.level;
  if (load.level < 0) {
    auto* ref = dynamic_cast<ClipRef*>(load.target);
    DisplayObject* d = ref ? ref->Display() : nullptr;
    if (!d) return;
    request.target = d->weak_from_this();
  }
  loads_->Add(std::move(request));
}

avm1::Object* ScriptRunner::Level(int n) {
  MovieClip* level = stage_.Level(n);
  return level ? ObjectFor(*level) : nullptr;
}

std::string ScriptRunner::SandboxType() {
  // A local movie's sandbox comes from its FileAttributes network flag.
  if (loading::UrlScheme(context_.movieUrl) != "file") return "remote";
  return context_.useNetwork ? "localWithNetwork" : "localWithFile";
}

loading::MovieSecurity ScriptRunner::Security() const {
  loading::MovieSecurity movie;
  movie.url = context_.movieUrl;
  movie.swfVersion = context_.swfVersion;
  movie.useNetwork = context_.useNetwork;
  return movie;
}

bool ScriptRunner::LoadText(const avm1::TextLoad& load) {
  std::string url = ResolveUrl(load.url);
  if (const loading::LoadPermission permission = loading::CheckDataLoad(Security(), url); !permission.allowed) {
    // Refused: the load fails after the frame, as a missing file does.
    std::fprintf(stderr, "tavlo: %s\n", permission.reason.c_str());
    url.clear();
  }
  std::optional<std::string> post;
  if (load.post) post = load.body;
  textLoads_.push_back({load.id, loading::UrlBytes(url, loading::kMaxDataLoadBytes, std::move(post))});
  return true;
}

double ScriptRunner::TimerMs() {
  if (context_.timerMs) return context_.timerMs();
  // The frame clock plus a small step per call, so busy-wait loops end.
  if (timerSerial_ != context_.frameSerial) {
    timerSerial_ = context_.frameSerial;
    timerCalls_ = 0;
  }
  timerCalls_ += 1;
  const double frames = context_.frameSerial > 0 ? static_cast<double>(context_.frameSerial - 1) : 0;
  return frames * context_.frameIntervalMs + timerCalls_ / 8;
}

double ScriptRunner::WallClockMs() {
  if (context_.fixedNowMs) return static_cast<double>(*context_.fixedNowMs);
  using namespace std::chrono;
  return static_cast<double>(duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
}

void ScriptRunner::GetUrl(std::string_view url, std::string_view target, int method) {
  using Kind = host::GetUrlDecision::Kind;
  host::GetUrlDecision d = host::DecideGetUrl(url, target, context_.movieUrl);
  switch (d.kind) {
    case Kind::FsCommand:
      FsCommand(d.command, d.args);
      break;
    case Kind::LoadLevel:
    case Kind::UnloadLevel: {
      avm1::TargetLoad load;
      load.url = d.kind == Kind::LoadLevel ? d.url : std::string();
      load.level = d.level;
      load.method = method;
      LoadIntoTarget(load);
      break;
    }
    case Kind::OpenOnDesktop:
      if (context_.openUrl) context_.openUrl(d.url);
      break;
    case Kind::Refused:
      std::fprintf(stderr, "tavlo: %s\n", d.reason.c_str());
      break;
    case Kind::Ignored:
      break;
  }
}

void ScriptRunner::FsCommand(std::string_view command, std::string_view args) {
  using Kind = platform::FsCommandAction::Kind;
  const platform::FsCommandAction action = platform::InterpretFsCommand(command, args);
  switch (action.kind) {
    case Kind::Quit:
      context_.quitRequested = true;
      break;
    case Kind::AllowScale:
      // The stand-alone player keeps the movie at its own size while scaling is not allowed.
      stage_.SetScaleMode(action.flag ? ScaleMode::ShowAll : ScaleMode::NoScale);
      break;
    case Kind::ShowMenu:
      SetStageShowMenu(action.flag);
      break;
    default:
      break;
  }
  if (context_.fsCommand) context_.fsCommand(command, args);
}

namespace {
constexpr std::pair<ScaleMode, const char*> kScaleModeNames[] = {{ScaleMode::ShowAll, "showAll"},
                                                                 {ScaleMode::NoBorder, "noBorder"},
                                                                 {ScaleMode::ExactFit, "exactFit"},
                                                                 {ScaleMode::NoScale, "noScale"}};
}  // namespace

std::string ScriptRunner::StageScaleMode() {
  for (const auto& [mode, name] : kScaleModeNames)
    if (mode == stage_.GetScaleMode()) return name;
  return "showAll";
}

void ScriptRunner::SetStageScaleMode(std::string_view name) {
  for (const auto& [mode, known] : kScaleModeNames)
    if (name == known) stage_.SetScaleMode(mode);
}

std::string ScriptRunner::StageAlign() {
  const engine::StageAlign a = stage_.GetAlign();
  std::string name;
  if (a.y != 0) name += a.y < 0 ? 'T' : 'B';
  if (a.x != 0) name += a.x < 0 ? 'L' : 'R';
  return name;
}

void ScriptRunner::SetStageAlign(std::string_view name) {
  // The Stage class gives "T", "B", "L", "R", two of them, or "" (centred).
  engine::StageAlign a;
  for (const char c : name) {
    if (c == 'T' || c == 'B') a.y = c == 'T' ? -1 : 1;
    if (c == 'L' || c == 'R') a.x = c == 'L' ? -1 : 1;
  }
  stage_.SetAlign(a);
}

double ScriptRunner::StageWidth() {
  const bool view = stage_.GetScaleMode() == ScaleMode::NoScale && stage_.ViewWidth() > 0;
  return view ? stage_.ViewWidth() : stage_.Width();
}

double ScriptRunner::StageHeight() {
  const bool view = stage_.GetScaleMode() == ScaleMode::NoScale && stage_.ViewHeight() > 0;
  return view ? stage_.ViewHeight() : stage_.Height();
}

void ScriptRunner::StartDrag(DisplayObject& object, bool lockCenter, const double* rect) {
  Drag drag;
  drag.object = object.weak_from_this();
  if (!lockCenter) {
    drag.offsetX = object.X() - ParentPointer(object).first;
    drag.offsetY = object.Y() - ParentPointer(object).second;
  }
  if (rect) {
    drag.constrain = true;
    drag.left = rect[0];
    drag.top = rect[1];
    drag.right = rect[2];
    drag.bottom = rect[3];
  }
  drag_ = drag;
  FollowPointer();
}

DisplayObject* ScriptRunner::Dragged() const { return drag_ ? drag_->object.lock().get() : nullptr; }

std::pair<double, double> ScriptRunner::ParentPointer(const DisplayObject& object) const {
  double x = pointerX_ * 20, y = pointerY_ * 20;
  if (const Container* parent = object.Parent()) {
    if (const auto inverse = parent->WorldMatrix().Inverse()) {
      const double px = inverse->a * x + inverse->c * y + inverse->tx;
      const double py = inverse->b * x + inverse->d * y + inverse->ty;
      x = px, y = py;
    }
  }
  return {x / 20, y / 20};
}

void ScriptRunner::FollowPointer() {
  DisplayObject* d = Dragged();
  if (!d) return;
  auto [x, y] = ParentPointer(*d);
  x += drag_->offsetX;
  y += drag_->offsetY;
  if (drag_->constrain) {
    x = std::clamp(x, std::min(drag_->left, drag_->right), std::max(drag_->left, drag_->right));
    y = std::clamp(y, std::min(drag_->top, drag_->bottom), std::max(drag_->top, drag_->bottom));
  }
  d->SetX(x);
  d->SetY(y);
}

void ScriptRunner::Broadcast(std::uint32_t events) {
  MovieClip* root = stage_.Root();
  if (!root) return;
  std::vector<std::shared_ptr<MovieClip>> clips;
  CollectClips(*root, clips);
  for (const auto& clip : clips) clip->FireClipEvent(events);
}

void ScriptRunner::BroadcastListeners(std::string_view object, std::string_view message,
                                      std::vector<avm1::Value> args) {
  if (!vm_) return;
  avm1::Vm& vm = *vm_;
  args.insert(args.begin(), vm.Text(std::string(message)));
  for (const avm1::Value& v : args) vm.pinned_.push_back(v);
  vm.ForEachRealm([&] {
    if (avm1::Object* o = vm.Get(vm.global(), vm.Intern(object)).AsObject())
      vm.CallMethodFromHost(o, "broadcastMessage", args);
  });
  vm.pinned_.resize(vm.pinned_.size() - args.size());
}

Button* ScriptRunner::FocusedButton() {
  DisplayObject* focused = focus_.Current();
  return focused ? focused->AsButton() : nullptr;
}

void ScriptRunner::KeyToFocus(std::uint32_t event) {
  // A focused button hears the keys first (clips hear them through their clip events).
  Button* focused = FocusedButton();
  if (!focused) return;
  if (ClipRef* ref = ObjectFor(*focused)) CallHandlers(*ref, event);
}

void ScriptRunner::WheelToField(double lines) {
  // The wheel scrolls the text field under the pointer, a line a notch (down for negative notches).
  const int notches = static_cast<int>(std::lround(lines));
  if (notches == 0) return;
  DisplayObject* field = FindTopmost(stage_, pointerX_ * 20, pointerY_ * 20, [](DisplayObject& o) {
    return o.GetType() == DisplayObject::Type::EditText && static_cast<EditText&>(o).Model().MouseWheelEnabled();
  });
  if (!field) return;
  text::EditTextModel& m = static_cast<EditText&>(*field).Model();
  m.SetScroll(m.Scroll() - notches);
}

void ScriptRunner::AfterInputEvents(const InputEvent& event) {
  using Kind = InputEvent::Kind;
  focus_.Check();
  if (const MovieClip* root = stage_.Root()) focus_.PointerEvent(event, root->SwfVersion());
  if (event.kind == Kind::KeyDown && event.keyCode == 9) {
    focus_.Step(keysDown_.contains(16));
  } else if (event.kind == Kind::MouseDown && event.button == InputEvent::MouseButton::Left) {
    // A press gives the focus to the selectable text field under it, or takes it away.
    DisplayObject* field = FindTopmost(stage_, event.x * 20, event.y * 20, [&](DisplayObject& o) {
      return o.GetType() == DisplayObject::Type::EditText && focus_.Selectable(o);
    });
    focus_.Set(field);
    if (field) PlaceCaret(static_cast<EditText&>(*field), event.x, event.y);
  }
}

void ScriptRunner::OnInput(const InputEvent& event) {
  using Kind = InputEvent::Kind;
  switch (event.kind) {
    case Kind::MouseMove:
      pointerX_ = event.x, pointerY_ = event.y;
      FollowPointer();
      BroadcastListeners("Mouse", "onMouseMove");
      Broadcast(ev::MouseMove);
      break;
    case Kind::MouseDown:
      pointerX_ = event.x, pointerY_ = event.y;
      FollowPointer();
      if (event.button != InputEvent::MouseButton::Left) break;
      BroadcastListeners("Mouse", "onMouseDown");
      Broadcast(ev::MouseDown);
      break;
    case Kind::MouseUp:
      pointerX_ = event.x, pointerY_ = event.y;
      FollowPointer();
      if (event.button != InputEvent::MouseButton::Left) break;
      BroadcastListeners("Mouse", "onMouseUp");
      Broadcast(ev::MouseUp);
      break;
    case Kind::KeyDown:
      keysDown_.insert(event.keyCode);
      lastKeyCode_ = event.keyCode;
      lastKeyAscii_ = event.ascii;
      KeyToFocus(ev::KeyDown);
      BroadcastListeners("Key", "onKeyDown");
      Broadcast(ev::KeyDown);
      break;
    case Kind::MouseWheel:
      WheelToField(event.wheelLines);
      break;
    case Kind::FocusLost:
      focus_.Set(nullptr);
      break;
    case Kind::TextInput:
    case Kind::TextControl:
      EditFocusedField(*this, event);
      break;
    case Kind::KeyUp:
      keysDown_.erase(event.keyCode);
      lastKeyCode_ = event.keyCode;
      lastKeyAscii_ = event.ascii;
      KeyToFocus(ev::KeyUp);
      BroadcastListeners("Key", "onKeyUp");
      Broadcast(ev::KeyUp);
      break;
    default:
      break;
  }
}

}  // namespace engine::script
