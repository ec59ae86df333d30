#pragma once
// What the script machine needs from outside: output, time, URLs and the
// display list (reached through ClipObject).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/render/bitmap.h"
#include "swf/records/geometry.h"

namespace avm1 {

class Object;
class Tracer;
class Vm;
}  // namespace avm1

namespace engine::storage {
class SharedObjectStore;
}

namespace avm1 {

// A text load a script asked for (XML.load, LoadVars.load, sendAndLoad).
struct TextLoad {
  std::uint32_t id = 0;  // handed back to Vm::FinishLoad
  std::string url;       // as the script gave it; relative to the movie
  bool post = false;
  std::string body;  // POST data (URL-encoded variables or XML text)
};

// A load into a clip or a level (loadMovie, loadMovieNum, loadVariables,
// loadVariablesNum, unloadMovie: GetURL2 with its load flags, or a "_levelN" window).
struct TargetLoad {
  std::string url;           // as the script gave it; empty: unload
  Object* target = nullptr;  // the clip (or object) named, when it resolved to one
  int level = -1;            // the level named, or -1
  bool variables = false;    // URL-encoded variables, not a movie
  int method = 0;            // 0 none, 1 GET, 2 POST: the current clip's variables are sent
  Object* source = nullptr;  // the current clip (whose variables are sent)
};

// BitmapData.draw: `source` (a BitmapData, or the clip behind a script object)
// drawn over `target` under `matrix` (source px to target px), only inside
// `clip` (target px) when there is one.
struct BitmapDraw {
  render::Bitmap* target = nullptr;
  const render::Bitmap* sourceBitmap = nullptr;
  Object* sourceObject = nullptr;
  swf::Matrix matrix;
  swf::ColorTransform cxform;
  bool clipped = false;
  int clipX = 0, clipY = 0, clipWidth = 0, clipHeight = 0;
  bool smoothing = false;
};

class Host {
 public:
  virtual ~Host() = default;
  // One line of the movie's log: trace() output and "Warning: ..." lines.
  virtual void Log(std::string_view line) = 0;
  // getTimer(): milliseconds since the movie started.
  virtual double TimerMs() = 0;
  // Date: milliseconds since 1970 UTC.
  virtual double WallClockMs() = 0;
  virtual void GetUrl(std::string_view /*url*/, std::string_view /*target*/, int /*method*/) {}
  virtual void FsCommand(std::string_view /*command*/, std::string_view /*args*/) {}
  virtual void LoadIntoTarget(const TargetLoad& /*load*/) {}
  // _levelN: the root clip of level n, or null when the level is empty.
  virtual Object* Level(int /*n*/) { return nullptr; }
  // Starts loading `load.url` as text; the host answers later, from its frame
  // loop, with Vm::FinishLoad(load.id, ...). False: refused at once.
  virtual bool LoadText(const TextLoad& /*load*/) { return false; }
  // System.security.sandboxType: "remote", "localWithFile", "localWithNetwork" or "localTrusted".
  virtual std::string SandboxType() { return "localTrusted"; }
  // System.setClipboard.
  virtual void SetClipboard(std::string_view /*text*/) {}
  // Key: state of the keyboard as the movie sees it (key codes as Key.getCode gives them).
  virtual bool KeyIsDown(int /*code*/) { return false; }
  virtual bool KeyIsToggled(int /*code*/) { return false; }
  virtual int LastKeyCode() { return 0; }
  virtual int LastKeyAscii() { return 0; }
  // Mouse.show/hide; the previous visibility is returned.
  virtual bool ShowMouse(bool /*show*/) { return true; }
  // Stage: size in pixels (the movie's size under noScale, else the window's).
  virtual double StageWidth() { return 0; }
  virtual double StageHeight() { return 0; }
  virtual std::string StageScaleMode() { return scaleMode_; }
  virtual void SetStageScaleMode(std::string_view mode) { scaleMode_ = mode; }
  // "T", "B", "L", "R", "TL", "TR", "BL", "BR" or "" (centred).
  virtual std::string StageAlign() { return align_; }
  virtual void SetStageAlign(std::string_view align) { align_ = align; }
  virtual bool StageShowMenu() { return showMenu_; }
  virtual void SetStageShowMenu(bool show) { showMenu_ = show; }
  virtual std::string StageDisplayState() { return displayState_; }
  virtual void SetStageDisplayState(std::string_view state) { displayState_ = state; }
  // Where SharedObject.getLocal keeps data, and the movie URL its names are
  // made from; without a store the objects live in memory only.
  virtual engine::storage::SharedObjectStore* SharedObjects() { return nullptr; }
  virtual std::string MovieUrl() { return "file:///movie.swf"; }
  // BitmapData.loadBitmap: the pixels of the bitmap character exported as `name`.
  virtual std::optional<render::Bitmap> LibraryBitmap(std::string_view /*name*/) { return std::nullopt; }
  // False when nothing could be drawn (no renderer, or no such clip).
  virtual bool DrawIntoBitmap(const BitmapDraw& /*draw*/) { return false; }
  // Marks the script objects the host keeps (clips, listeners).
  virtual void MarkRoots(Tracer&) {}
  // Adds the host's classes (clips, sounds, text fields...) to a realm the
  // machine has just made.
  virtual void InstallClasses(Vm&) {}

 private:
  // What the Stage setters keep when the host has no stage of its own.
  std::string scaleMode_ = "showAll";
  std::string align_;
  bool showMenu_ = true;
  std::string displayState_ = "normal";
};

}  // namespace avm1
