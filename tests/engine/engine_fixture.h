#pragma once
// Shared pieces of the engine tests: a site with a hand-driven clock, a
// temporary folder that is removed afterwards, and short ways to drive a control.
#include <cstdint>
#include <string>

#include "engine/movie_engine.h"
#include "platform/text.h"
#include "tests/support/swf_writer.h"
#include "tests/support/temp_dir.h"

// A site whose clock moves only when told; device paths ("\a\b.swf") map below root.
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
  void Advance(std::uint64_t ms) { now_ += ms; }

 private:
  std::string root_;
  std::uint64_t now_ = 1000;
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
inline std::string LoadBytes(MovieEngine& engine, const MovieDir& dir, const Bytes& file,
                             const std::string& name = "movie.swf") {
  const std::string path = dir.File(name);
  WriteFileBytes(path, file);
  Put(engine, dispid::Movie, FromUtf8("file://" + path));
  return path;
}
