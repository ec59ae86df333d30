#pragma once
// Shared pieces of the engine tests: a site with a hand-driven clock, a
// temporary folder that is removed afterwards, and short ways to drive a control.
#include <cstdint>
#include <string>

#include "engine/movie_control.h"
#include "platform/text.h"
#include "tests/support/swf_writer.h"
#include "tests/support/temp_dir.h"

using engine::MovieControl;
using engine::RootTransform;
using engine::ScaleMode;

// A site whose clock moves only when told; device paths ("\a\b.swf") map below
// root. Bound to a control, it ticks it as a device's frame timer does: every
// interval the control asked for, counted from when it asked.
class FakeSite : public ControlSite {
 public:
  explicit FakeSite(std::string root = "/nonexistent") : root_(std::move(root)) {}
  std::uint64_t NowMs() const override { return now_; }
  std::string HostPath(const WString& path) const override {
    std::string p = ToUtf8(path);
    if (!p.empty() && p[0] == '\\') {
      for (char& c : p) c = c == '\\' ? '/' : c;
      return root_ + p;
    }
    return p;
  }
  void SetFrameInterval(std::uint32_t intervalMs) override {
    interval_ = intervalMs;
    nextTick_ = now_ + intervalMs;
  }
  void Bind(DispatchControl& control) { control_ = &control; }
  // Moves the clock by `ms`, ticking the bound control on the way.
  void Advance(std::uint64_t ms) {
    const std::uint64_t end = now_ + ms;
    while (control_ && interval_ > 0 && nextTick_ <= end) {
      now_ = nextTick_;
      nextTick_ += interval_;
      control_->Tick(now_);
    }
    now_ = end;
  }
  std::uint32_t FrameInterval() const { return interval_; }

 private:
  std::string root_;
  std::uint64_t now_ = 1000;
  DispatchControl* control_ = nullptr;
  std::uint32_t interval_ = 0;
  std::uint64_t nextTick_ = 0;
};

// A temporary folder for one test's files, removed afterwards.
class MovieDir : public TempDir {
 public:
  MovieDir() : TempDir("tavlo-engine") {}
  // The host path of `name` (which may name sub-folders) inside the folder.
  std::string File(const std::string& name) const { return Path() + "/" + name; }
};

inline Variant Get(DispatchControl& c, std::int32_t id) { return c.Invoke(id, InvokeKind::Get, {}); }
inline void Put(DispatchControl& c, std::int32_t id, Variant v) { c.Invoke(id, InvokeKind::Put, std::span(&v, 1)); }
inline void Call(DispatchControl& c, std::int32_t id) { c.Invoke(id, InvokeKind::Method, {}); }
inline int GetInt(DispatchControl& c, std::int32_t id) { return VariantToInt(Get(c, id)); }
inline bool GetBool(DispatchControl& c, std::int32_t id) { return VariantToBool(Get(c, id)); }
inline std::string GetText(DispatchControl& c, std::int32_t id) { return ToUtf8(VariantToText(Get(c, id))); }

// Writes `movie` to a file in `dir` and loads it through a Movie put of file://<host path>.
inline std::string LoadBytes(MovieControl& engine, const MovieDir& dir, const Bytes& file,
                             const std::string& name = "movie.swf") {
  const std::string path = dir.File(name);
  WriteFileBytes(path, file);
  Put(engine, dispid::Movie, FromUtf8("file://" + path));
  return path;
}
