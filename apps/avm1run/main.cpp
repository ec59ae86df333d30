// avm1run: runs the root timeline's scripts of a movie on a virtual clock,
// without a display list. For script conformance runs and the script
// benchmarks until the full player runs scripts.
//   avm1run [--frames N] [--now MS] [--real-timer] MOVIE.swf
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/avm1/vm.h"
#include "engine/data/loaded_text.h"
#include "engine/loading/data_load_policy.h"
#include "engine/loading/local_file.h"
#include "engine/loading/url_resolve.h"
#include "swf/stream_decoder.h"
#include "swf/tag_codes.h"

namespace {

// Host callbacks for the VM: log lines go to stdout, the timer is virtual or real, the wall clock
// is fixed or the system's, and fsCommand "quit" stops the run. Text loads are read at once but
// handed over by DeliverLoads at the start of the next frame.
class RunHost : public avm1::Host {
 public:
  void Log(std::string_view line) override {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
  }
  double TimerMs() override {
    if (realTimer) {
      return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
    // The frame clock plus a small step per call, so busy-wait loops end.
    callsThisFrame += 1;
    // With realTimer off the value depends only on frames and calls, so runs repeat exactly. For
    // example, with the frame clock at 250 ms, the eighth call this frame returns 251.
    return frameClockMs + callsThisFrame / 8;
  }
  double WallClockMs() override {
    // The default of -1 keeps the system clock, so any negative value means not fixed.
    if (nowMs >= 0) return nowMs;
    return static_cast<double>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count());
  }
  void FsCommand(std::string_view command, std::string_view) override {
    if (command == "quit") quit = true;
  }
  // Local files relative to the movie; read now, answered at the next frame.
  bool LoadText(const avm1::TextLoad& load) override {
    // Relative URLs resolve against the movie's file URL, and the read is capped at
    // kMaxDataLoadBytes. A failed read still queues an answer without text, and true is returned
    // either way.
    std::string url = engine::loading::ResolveUrl(movieUrl, load.url);
    Answer a{load.id, std::nullopt};
    if (const auto bytes =
            engine::loading::ReadLocalFile(engine::loading::FileUrlPath(url), engine::loading::kMaxDataLoadBytes))
      a.text = engine::data::DecodeLoadedText(*bytes);
    answers.push_back(std::move(a));
    return true;
  }
  // Hands the loads read so far to their objects.
  void DeliverLoads(avm1::Vm& vm) {
    // Moving the queue out first means loads started by FinishLoad callbacks land in a fresh queue
    // and wait for the next frame. clear() then puts the moved-from vector in a known empty state.
    auto due = std::move(answers);
    answers.clear();
    // A missing text reaches the VM as nullptr.
    for (auto& a : due) vm.FinishLoad(a.id, a.text ? &*a.text : nullptr);
  }
  // A local movie run by a stand-alone player: local security is enforced.
  std::string SandboxType() override {
    // LocalTrusted leaves the switch and shares the final return with any value not listed.
    switch (engine::loading::SandboxOf(security)) {
      case engine::loading::Sandbox::Remote:
        return "remote";
      case engine::loading::Sandbox::LocalWithFile:
        return "localWithFile";
      case engine::loading::Sandbox::LocalWithNetwork:
        return "localWithNetwork";
      case engine::loading::Sandbox::LocalTrusted:
        break;
    }
    return "localTrusted";
  }
  engine::loading::MovieSecurity security;
  struct Answer {
    std::uint32_t id;
    std::optional<std::string> text;
  };
  std::vector<Answer> answers;
  std::string movieUrl;
  bool realTimer = false;
  bool quit = false;
  double nowMs = -1;
  double frameClockMs = 0;
  // main resets this to zero at the start of each frame.
  double callsThisFrame = 0;
  std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
};

// The root timeline as scripts see it.
class RootClip : public avm1::ClipObject {
 public:
  RootClip(avm1::Object* proto, int frames) : ClipObject(proto), frames_(frames) {}
  std::string TargetPath(bool slash) override { return slash ? "/" : "_level0"; }
  void Play() override { playing_ = true; }
  void Stop() override { playing_ = false; }
  void NextFrame() override { GotoFrame(current_ + 1, false); }
  void PrevFrame() override { GotoFrame(current_ - 1, false); }
  // Frames are 0-based here and clamped into [0, frames_ - 1], so with 5 frames a goto to 9
  // becomes 4. A goto to the current frame only changes the play state; any other frame is queued
  // for main to enter, not run at once.
  void GotoFrame(int frame, bool play) override {
    if (frame < 0) frame = 0;
    if (frame >= frames_) frame = frames_ - 1;
    playing_ = play;
    if (frame != current_) pendingGoto_ = frame;
  }
  // Scripts see 1-based frame numbers.
  int CurrentFrame() const override { return current_ + 1; }
  int TotalFrames() const override { return frames_; }

  int frames_;
  int current_ = 0;
  bool playing_ = true;
  // Holds -1 while no goto is waiting; main consumes it.
  int pendingGoto_ = -1;
};

}  // namespace

int main(int argc, char** argv) {
  int frames = 1;
  std::string path;
  RunHost host;
  // An unrecognised "--name" swallows the next argument. Any other argument becomes the movie
  // path, and the last one wins; with no path the open below fails with exit 2.
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--frames" && i + 1 < argc)
      frames = std::atoi(argv[++i]);
    else if (a == "--now" && i + 1 < argc)
      host.nowMs = std::atof(argv[++i]);
    else if (a == "--real-timer")
      host.realTimer = true;
    else if (a.rfind("--", 0) == 0 && i + 1 < argc && a != "--real-timer")
      ++i;  // options of the full player that do not apply here
    else
      path = a;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "avm1run: cannot read %s\n", path.c_str());
    return 2;
  }
  std::vector<std::uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  host.movieUrl = "file://" + std::filesystem::absolute(path).string();
  LoadResult movie = DecodeSwf(file);
  if (!movie.Ok()) {
    std::fprintf(stderr, "avm1run: %s\n", movie.error.c_str());
    return 2;
  }
  int version = movie.header.version;
  host.security.url = host.movieUrl;
  host.security.swfVersion = version;
  host.security.enforceLocalSecurity = true;
  {
    // FileAttributes, when present, is the first tag after the header's rectangle, rate and count.
    auto b = movie.Body();
    // The rectangle is 5 bits of field width plus four fields of that width, rounded up to bytes;
    // 2 bytes of rate and 2 of count follow. For example, width 15 gives 5 + 60 = 65 bits, which
    // is 9 bytes, so the tag starts at 13.
    std::size_t pos = b.empty() ? 0 : (5 + 4 * (b[0] >> 3) + 7) / 8 + 4;
    if (pos + 3 <= b.size()) {
      // The tag header is a little-endian 16-bit word: the upper 10 bits are the code, the lower 6
      // the length.
      unsigned code = static_cast<unsigned>(b[pos] | (b[pos + 1] << 8)) >> 6;
      unsigned length = b[pos] & 63u;
      // Bit 0 of the first flags byte gives useNetwork.
      if (code == swf::tag::FileAttributes && length >= 1) host.security.useNetwork = (b[pos + 2] & 1) != 0;
    }
  }
  // A zero rate falls back to 12 fps, about 83.3 ms per frame.
  double frameMs = movie.header.FrameRate() > 0 ? 1000.0 / movie.header.FrameRate() : 1000.0 / 12;
  // Each frame's action lists, decoded once.
  std::vector<std::vector<avm1::CodePtr>> scripts(movie.frames.size());
  std::vector<std::vector<avm1::CodePtr>> initScripts(movie.frames.size());
  for (std::size_t f = 0; f < movie.frames.size(); ++f) {
    for (const TagRef& tag : movie.frames[f].tags) {
      if (tag.code != swf::tag::DoAction && tag.code != swf::tag::DoInitAction) continue;
      auto code = std::make_shared<avm1::Code>();
      auto body = movie.TagBody(tag);
      // DoInitAction: a sprite id, then actions that run once, before the frame's DoAction.
      std::size_t skip = tag.code == swf::tag::DoInitAction ? 2 : 0;
      // A DoInitAction body shorter than its 2-byte id is skipped.
      if (body.size() < skip) continue;
      code->bytes.assign(body.begin() + static_cast<std::ptrdiff_t>(skip), body.end());
      code->version = version;
      if (tag.code == swf::tag::DoInitAction)
        initScripts[f].push_back(std::move(code));
      else
        scripts[f].push_back(std::move(code));
    }
  }
  avm1::Vm vm(host, version);
  // There is at least one frame, so a movie with no frames still gets a root. runFrame's bounds
  // check keeps such a frame from indexing the empty script lists.
  int total = std::max<int>(1, static_cast<int>(movie.frames.size()));
  auto* root = vm.heap().New<RootClip>(vm.objectProto_, total);
  vm.root_ = root;
  // Init actions run once, since their list is cleared on first entry, while DoAction lists run
  // every time the frame is entered. Both run with the root as target.
  auto runFrame = [&](int f) {
    if (f < 0 || f >= static_cast<int>(scripts.size())) return;
    for (auto& code : initScripts[f]) vm.Run(code, root);
    initScripts[f].clear();
    for (auto& code : scripts[f]) vm.Run(code, root);
  };
  // Each step delivers pending loads, enters one frame, enters the gotos its scripts queued, then
  // advances the clock and timers by one frame.
  for (int step = 0; step < frames && !host.quit; ++step) {
    host.callsThisFrame = 0;
    host.DeliverLoads(vm);
    if (step == 0) {
      runFrame(0);
    } else if (root->pendingGoto_ >= 0) {
      root->current_ = root->pendingGoto_;
      root->pendingGoto_ = -1;
      runFrame(root->current_);
    } else if (root->playing_) {
      int next = root->current_ + 1;
      if (next >= total) next = 0;
      // Playing wraps to frame 0 after the last frame. A one-frame movie does not re-enter its
      // only frame, so its scripts run just once.
      if (next != root->current_ || total > 1) {
        root->current_ = next;
        runFrame(next);
      }
    }
    // Gotos queued by the frame's own scripts are entered in the same step, one after another.
    while (root->pendingGoto_ >= 0) {
      root->current_ = root->pendingGoto_;
      root->pendingGoto_ = -1;
      runFrame(root->current_);
    }
    host.frameClockMs += frameMs;
    // Timers advance after the frame's scripts, by the same frame length as the virtual clock.
    vm.AdvanceTimers(frameMs);
  }
  std::fflush(stdout);
  return 0;
}
