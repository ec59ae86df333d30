#pragma once
// Movies, images and variables loaded into clips and levels: loadMovie,
// loadMovieNum, unloadMovie, loadVariables, loadVariablesNum and
// MovieClipLoader. A request made during a frame arrives at the start of the
// next one: the target clip takes the loaded movie's timeline (its first frame
// runs as that frame advances) and, after that frame's actions, the loader's
// listeners hear onLoadInit.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/avm1/value.h"
#include "engine/display/display_object.h"
#include "engine/loading/url_bytes.h"

namespace avm1 {
class Object;
class Tracer;
}  // namespace avm1

namespace engine {
class MovieClip;
}

namespace engine::script {

class ScriptRunner;

class ClipLoads {
 public:
  enum class Kind { Movie, Variables, Unload };
  struct Request {
    Kind kind = Kind::Movie;
    std::string url;                          // absolute
    std::weak_ptr<DisplayObject> target;      // the clip loaded into, when not a level
    int level = -1;                           // the level loaded into, or -1
    avm1::Object* loader = nullptr;           // the MovieClipLoader whose listeners hear of it
    bool cancelled = false;                   // unloaded before it arrived: it only starts
    std::optional<loading::UrlBytes> source;  // the movie's or the variables' bytes, once asked for
    std::optional<std::string> postBody;      // variables POSTed with an http(s) request
  };

  explicit ClipLoads(ScriptRunner& runner) : runner_(runner) {}

  void Add(Request request);
  // A new movie for the same clip or level replaces one not yet begun; an
  // unload cancels it (its loader hears only onLoadStart).
  // Start of a frame: the loads asked for before it arrive.
  void BeforeFrame();
  // After the frame's actions: onLoadInit for the movies that arrived.
  void AfterFrame();
  void MarkRoots(avm1::Tracer& tracer);

 private:
  struct Arrived {
    std::weak_ptr<DisplayObject> clip;
    avm1::Object* loader = nullptr;
  };

  void Arrive(const Request& request);
  // The clip a request loads into, made for a level that has none yet.
  std::shared_ptr<MovieClip> TargetClip(const Request& request, bool create);
  void Broadcast(avm1::Object* loader, const char* event, std::vector<avm1::Value> args);

  ScriptRunner& runner_;
  std::vector<Request> pending_;
  std::vector<Arrived> arrived_;
};

}  // namespace engine::script
