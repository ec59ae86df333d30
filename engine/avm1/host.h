#pragma once
// What the script machine needs from outside: output, time, URLs and the
// display list (reached through ClipObject).
#include <cstdint>
#include <string>
#include <string_view>

namespace avm1 {

class Tracer;

// A text load a script asked for (XML.load, LoadVars.load, sendAndLoad).
struct TextLoad {
  std::uint32_t id = 0;  // handed back to Vm::FinishLoad
  std::string url;       // as the script gave it; relative to the movie
  bool post = false;
  std::string body;  // POST data (URL-encoded variables or XML text)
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
  // Starts loading `load.url` as text; the host answers later, from its frame
  // loop, with Vm::FinishLoad(load.id, ...). False: refused at once.
  virtual bool LoadText(const TextLoad& /*load*/) { return false; }
  // Marks the script objects the host keeps (clips, listeners).
  virtual void MarkRoots(Tracer&) {}
};

}  // namespace avm1
