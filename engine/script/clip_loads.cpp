#include "engine/script/clip_loads.h"

#include <algorithm>
#include <cstdio>

#include "engine/avm1/heap.h"
#include "engine/avm1/vm.h"
#include "engine/data/loaded_text.h"
#include "engine/data/url_variables.h"
#include "engine/display/bitmap.h"
#include "engine/display/movie_clip.h"
#include "engine/loading/data_load_policy.h"
#include "engine/loading/load_channel.h"
#include "engine/loading/movie_loader.h"
#include "engine/loading/url_resolve.h"
#include "engine/script/clip_ref.h"
#include "engine/script/script_runner.h"
#include "swf/tag_codes.h"

namespace engine::script {
namespace {

bool IsSwf(std::span<const std::uint8_t> b) {
  return b.size() >= 8 && (b[0] == 'F' || b[0] == 'C' || b[0] == 'Z') && b[1] == 'W' && b[2] == 'S';
}

bool IsImage(std::span<const std::uint8_t> b) {
  if (b.size() >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF) return true;               // JPEG
  if (b.size() >= 8 && b[0] == 0x89 && b[1] == 'P' && b[2] == 'N' && b[3] == 'G') return true;  // PNG
  return b.size() >= 6 && b[0] == 'G' && b[1] == 'I' && b[2] == 'F' && b[3] == '8';             // GIF87a/89a
}

// What a loaded file gives the clip: a library and the timeline it plays.
struct LoadedMovie {
  std::shared_ptr<Library> library;
  std::shared_ptr<TimelineDef> timeline;
  std::uint64_t bytes = 0;  // getBytesLoaded / getBytesTotal and onLoadProgress
};

LoadedMovie EmptyMovie(const std::string& url) {
  LoadedMovie out;
  out.library = std::make_shared<Library>();
  MovieInfo info;
  info.url = url;
  out.library->SetInfo(info);
  out.timeline = std::make_shared<TimelineDef>(1);
  out.timeline->SetComplete();
  return out;
}

std::optional<LoadedMovie> DecodeSwf(const std::string& url, std::span<const std::uint8_t> bytes) {
  auto channel = std::make_shared<LoadChannel>();
  MovieLoader loader(channel, false);
  loader.Feed(bytes);
  loader.Finish();
  LoadProgress progress = channel->Poll();
  if (!progress.movie || !progress.movie->Ok()) return std::nullopt;
  auto movie = std::make_shared<const LoadResult>(std::move(*progress.movie));
  for (const std::string& w : movie->warnings) std::fprintf(stderr, "tavlo: %s: %s\n", url.c_str(), w.c_str());
  LoadedMovie out;
  out.library = std::make_shared<Library>(movie);
  MovieInfo info;
  info.version = std::max<int>(1, movie->header.version);
  info.url = url;
  info.bytesLoaded = info.bytesTotal = movie->header.fileLength;
  out.library->SetInfo(info);
  out.bytes = movie->header.fileLength;
  out.timeline = std::make_shared<TimelineDef>(movie->header.frameCount);
  for (const FrameIndex& frame : movie->frames) out.timeline->AddFrame(frame, movie->Body());
  out.timeline->SetComplete();
  return out;
}

// An image becomes a one-frame movie showing it (as a lossless-or-JPEG bitmap tag the decoders know).
LoadedMovie ImageMovie(const std::string& url, std::span<const std::uint8_t> bytes) {
  auto tag = std::make_shared<std::vector<std::uint8_t>>();
  tag->reserve(bytes.size() + 2);
  tag->push_back(1);  // character id 1
  tag->push_back(0);
  tag->insert(tag->end(), bytes.begin(), bytes.end());
  LoadedMovie out = EmptyMovie(url);
  out.library = std::make_shared<Library>(tag);
  MovieInfo info;
  info.url = url;
  info.bytesLoaded = info.bytesTotal = bytes.size();
  out.library->SetInfo(info);
  out.library->Define(swf::tag::DefineBitsJPEG2, std::span(*tag), 0, std::span(*tag));
  out.bytes = bytes.size();
  return out;
}

// URL-encoded variables onto a clip (or text field).
void SetVariables(avm1::Vm& vm, ClipRef& target, std::string_view text) {
  const data::DecodedVariables vars = data::DecodeUrlVariables(text);
  if (!vars.warning.empty()) std::fprintf(stderr, "tavlo: %s\n", vars.warning.c_str());
  vm.pinned_.push_back(avm1::Value(static_cast<avm1::Object*>(&target)));
  for (const auto& p : vars.pairs) vm.Set(&target, vm.Intern(p.name), vm.Text(p.value));
  vm.pinned_.pop_back();
}

}  // namespace

void ClipLoads::Add(Request request) {
  const DisplayObject* target = request.target.lock().get();
  auto same = [&](const Request& r) {
    return r.kind == Kind::Movie && !r.cancelled &&
           (request.level >= 0 ? r.level == request.level : r.level < 0 && r.target.lock().get() == target);
  };
  if (request.kind == Kind::Unload) {
    for (Request& r : pending_) {
      if (same(r)) r.cancelled = true;
    }
  } else if (request.kind == Kind::Movie) {
    std::erase_if(pending_, same);
  }
  if (request.kind == Kind::Movie) {
    request.source.emplace(request.url, kMaxMovieBytes, request.postBody);
  } else if (request.kind == Kind::Variables) {
    const loading::LoadPermission permission = loading::CheckDataLoad(runner_.Security(), request.url);
    // Refused variables fail as a missing file does.
    if (!permission.allowed) std::fprintf(stderr, "tavlo: %s\n", permission.reason.c_str());
    request.source.emplace(permission.allowed ? request.url : std::string(), loading::kMaxDataLoadBytes,
                           request.postBody);
  }
  pending_.push_back(std::move(request));
}

void ClipLoads::MarkRoots(avm1::Tracer& tracer) {
  for (const Request& r : pending_) {
    if (r.loader) tracer.Mark(r.loader);
  }
  for (const Arrived& a : arrived_) {
    if (a.loader) tracer.Mark(a.loader);
  }
}

void ClipLoads::BeforeFrame() {
  // Loads from the network wait for their whole body; the rest arrive now, in order.
  std::vector<Request> due, waiting;
  for (Request& r : pending_) (!r.source || r.source->Done() ? due : waiting).push_back(std::move(r));
  pending_ = std::move(waiting);
  for (const Request& r : due) Arrive(r);
}

void ClipLoads::AfterFrame() {
  // A file that is not there fails at the end of the frame that asked for it.
  std::vector<Request> failed;
  std::erase_if(pending_, [&](Request& r) {
    if (r.kind != Kind::Movie || r.cancelled || !r.source || !r.source->Done() || r.source->Bytes()) return false;
    failed.push_back(r);
    return true;
  });
  for (const Request& r : failed) Arrive(r);
  auto done = std::move(arrived_);
  arrived_.clear();
  // The movie that arrived last hears first.
  for (auto it = done.rbegin(); it != done.rend(); ++it) {
    auto clip = it->clip.lock();
    if (!clip || !it->loader) continue;
    ClipRef* ref = runner_.ObjectFor(*clip);
    Broadcast(it->loader, "onLoadInit", {ref ? avm1::Value(static_cast<avm1::Object*>(ref)) : avm1::Value()});
  }
}

std::shared_ptr<MovieClip> ClipLoads::TargetClip(const Request& request, bool create) {
  Stage& stage = runner_.GetStage();
  if (request.level >= 0) {
    if (MovieClip* level = stage.Level(request.level)) return level->SharedClip();
    if (!create || request.level == 0) return nullptr;
    auto timeline = std::make_shared<TimelineDef>(1);
    timeline->SetComplete();
    auto clip = std::make_shared<MovieClip>(runner_.GetContext(), std::make_shared<Library>(), timeline, nullptr);
    stage.SetLevel(request.level, clip);
    return clip;
  }
  auto target = request.target.lock();
  MovieClip* clip = target ? target->AsMovieClip() : nullptr;
  return clip ? clip->SharedClip() : nullptr;
}

void ClipLoads::Broadcast(avm1::Object* loader, const char* event, std::vector<avm1::Value> args) {
  if (!loader) return;
  avm1::Vm& vm = runner_.Machine();
  args.insert(args.begin(), vm.Text(event));
  const std::size_t pinned = vm.pinned_.size();
  vm.pinned_.push_back(avm1::Value(loader));
  vm.pinned_.insert(vm.pinned_.end(), args.begin(), args.end());
  vm.CallMethodFromHost(loader, "broadcastMessage", args);
  vm.pinned_.resize(pinned);
}

void ClipLoads::Arrive(const Request& request) {
  Stage& stage = runner_.GetStage();
  if (request.kind == Kind::Unload) {
    if (request.level > 0) {
      if (MovieClip* level = stage.Level(request.level)) {
        auto keep = level->SharedClip();
        stage.SetLevel(request.level, nullptr);
        keep->OnRemoved();
      }
    } else if (auto clip = TargetClip(request, false)) {
      clip->Unload();
    }
    return;
  }

  if (request.cancelled) {
    auto clip = TargetClip(request, false);
    ClipRef* ref = clip ? runner_.ObjectFor(*clip) : nullptr;
    Broadcast(request.loader, "onLoadStart", {ref ? avm1::Value(static_cast<avm1::Object*>(ref)) : avm1::Value()});
    return;
  }
  const std::vector<std::uint8_t>* bytes =
      request.source && request.source->Bytes() ? &*request.source->Bytes() : nullptr;
  if (request.kind == Kind::Variables) {
    auto target = request.level >= 0 ? TargetClip(request, false) : request.target.lock();
    if (!target || !bytes) return;
    ClipRef* ref = runner_.ObjectFor(*target);
    if (!ref) return;
    SetVariables(runner_.Machine(), *ref, data::DecodeLoadedText(*bytes));
    if (MovieClip* clip = target->AsMovieClip()) clip->FireClipEvent(swf::clip_event::Data);
    return;
  }

  if (!bytes) {
    auto clip = TargetClip(request, false);
    ClipRef* ref = clip ? runner_.ObjectFor(*clip) : nullptr;
    std::fprintf(stderr, "tavlo: cannot load %s\n", request.url.c_str());
    Broadcast(request.loader, "onLoadError",
              {ref ? avm1::Value(static_cast<avm1::Object*>(ref)) : avm1::Value(),
               runner_.Machine().Text("URLNotFound"), avm1::Value(0)});
    return;
  }
  auto clip = TargetClip(request, true);
  if (!clip) return;
  ClipRef* ref = runner_.ObjectFor(*clip);
  const avm1::Value target = ref ? avm1::Value(static_cast<avm1::Object*>(ref)) : avm1::Value();
  std::optional<LoadedMovie> movie;
  if (IsSwf(*bytes)) {
    movie = DecodeSwf(request.url, *bytes);
  } else if (IsImage(*bytes)) {
    movie = ImageMovie(request.url, *bytes);
  }
  if (!movie) movie = EmptyMovie(request.url);
  const auto bytesLoaded = static_cast<double>(movie->bytes);
  Broadcast(request.loader, "onLoadStart", {target});
  Broadcast(request.loader, "onLoadProgress", {target, avm1::Value(bytesLoaded), avm1::Value(bytesLoaded)});
  Broadcast(request.loader, "onLoadComplete", {target, avm1::Value(0)});
  clip->ReplaceMovie(movie->library, movie->timeline);
  runner_.MovieLoaded(*clip);
  if (const std::size_t query = request.url.find('?'); query != std::string::npos && ref) {
    // Variables in the URL's query string start out on the loaded movie's root.
    avm1::Vm& vm = runner_.Machine();
    SetVariables(vm, *ref, request.url.substr(query + 1));
  }
  if (const Character* picture = movie->library->Find(1);
      picture && picture->kind == CharacterKind::Bitmap && !movie->library->Info().version) {
    clip->EnterFirstFrame();
    clip->PlaceNew(kTimelineDepthOffset, std::make_shared<Bitmap>(*picture));
  }
  arrived_.push_back({clip, request.loader});
}

}  // namespace engine::script
