// The header reader beside the bare cost of opening a file and reading the
// same 8 + 1024 bytes: what inflating and decoding the rectangle add.
#include "player/loading/swf_header.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/files/file_system.h"
#include "tests/support/swf_writer.h"

namespace {

// A 550 x 400 movie of 5000 frames led by 8 KB of incompressible data, so the
// compressed file, too, is much longer than the 1032 bytes the reader takes.
Bytes LargeMovie(SwfCompression compression) {
  SwfMovie movie = MakeSimpleMovie(550, 400, 5000, 12, compression);
  SwfTag noise{87, Bytes(8192), false};  // DefineBinaryData
  std::uint32_t state = 12345;
  for (auto& b : noise.body) {
    state = state * 1103515245u + 12345u;
    b = static_cast<std::uint8_t>(state >> 24);
  }
  movie.tags.insert(movie.tags.begin(), noise);
  return WriteSwf(movie);
}

// Writes the movie into a per-process folder and removes it when done.
class MovieFile {
 public:
  explicit MovieFile(SwfCompression compression)
      : root_(std::filesystem::temp_directory_path() / ("tavlo_bench_swf_header_" + std::to_string(::getpid()))) {
    WriteFileBytes((root_ / "movie.swf").string(), LargeMovie(compression));
  }
  ~MovieFile() {
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  std::string Root() const { return root_.string(); }
  std::string HostPath() const { return (root_ / "movie.swf").string(); }
  std::uintmax_t Size() const { return std::filesystem::file_size(root_ / "movie.swf"); }

 private:
  std::filesystem::path root_;
};

void BM_ReadSwfHeader(benchmark::State& state, SwfCompression compression) {
  const MovieFile movie(compression);
  FileSystem files(movie.Root());
  std::size_t printed = 0;
  for (auto _ : state) {
    auto info = ReadSwfHeader(files, u"\\movie.swf", [&](std::string_view text) { printed += text.size(); });
    benchmark::DoNotOptimize(info);
  }
  benchmark::DoNotOptimize(printed);
  state.counters["file_bytes"] = static_cast<double>(movie.Size());
}

void BM_FopenRead1032(benchmark::State& state, SwfCompression compression) {
  const MovieFile movie(compression);
  const std::string path = movie.HostPath();
  unsigned char buffer[1032];
  for (auto _ : state) {
    FilePtr f(std::fopen(path.c_str(), "rb"));
    if (!f) {
      state.SkipWithError("cannot open the movie");
      break;
    }
    benchmark::DoNotOptimize(std::fread(buffer, 1, sizeof buffer, f.get()));
    f.reset();
    benchmark::ClobberMemory();
  }
  state.counters["file_bytes"] = static_cast<double>(movie.Size());
}

}  // namespace

BENCHMARK_CAPTURE(BM_ReadSwfHeader, plain, SwfCompression::None);
BENCHMARK_CAPTURE(BM_ReadSwfHeader, zlib, SwfCompression::Zlib);
BENCHMARK_CAPTURE(BM_FopenRead1032, plain, SwfCompression::None);
BENCHMARK_CAPTURE(BM_FopenRead1032, zlib, SwfCompression::Zlib);
