// Load-and-index throughput of a large zlib-compressed movie, beside zlib's own
// inflate on the same bytes, and the heap high-water mark of one load beside the
// movie's decoded size.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <zlib.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <stdexcept>

#include "swf/stream_decoder.h"
#include "tests/support/swf_writer.h"

// Heap accounting for this program: every operator new/delete goes through
// here. (zlib's own few tens of kilobytes come from malloc and are not counted.)
namespace {
std::atomic<std::size_t> gHeapNow{0};
std::atomic<std::size_t> gHeapPeak{0};

void* Allocate(std::size_t size) {
  void* p = std::malloc(size == 0 ? 1 : size);
  if (p == nullptr) throw std::bad_alloc();
  const std::size_t now = gHeapNow += malloc_usable_size(p);
  std::size_t peak = gHeapPeak.load();
  while (now > peak && !gHeapPeak.compare_exchange_weak(peak, now)) {
  }
  return p;
}
void Release(void* p) {
  if (p == nullptr) return;
  gHeapNow -= malloc_usable_size(p);
  std::free(p);
}
}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
void operator delete(void* p, std::size_t) noexcept { Release(p); }
void operator delete[](void* p, std::size_t) noexcept { Release(p); }

namespace {

constexpr int kFrames = 3000;
constexpr std::size_t kBitmapBytes = 10 * 1024;

// ~30 MB decoded: 3000 frames, each a DefineBits-like tag of 10 KiB of noisy
// data (6 random bits a byte, so zlib saves about a quarter) and a ShowFrame.
struct BigMovie {
  Bytes cws;
  std::size_t decodedSize = 0;
};

const BigMovie& Movie() {
  static const BigMovie movie = [] {
    SwfMovie m = MakeSimpleMovie(800, 600, 0, 24, SwfCompression::Zlib);
    m.frameCount = kFrames;
    std::uint32_t seed = 12345;
    for (int f = 0; f < kFrames; ++f) {
      SwfTag bits{6, Bytes(kBitmapBytes), false};
      bits.body[0] = static_cast<std::uint8_t>(f);
      bits.body[1] = static_cast<std::uint8_t>(f >> 8);
      for (std::size_t i = 2; i < bits.body.size(); ++i) {
        seed = seed * 1664525u + 1013904223u;
        bits.body[i] = static_cast<std::uint8_t>(seed >> 26);
      }
      m.tags.push_back(std::move(bits));
      m.tags.push_back(swftag::ShowFrameTag());
    }
    BigMovie out;
    out.cws = WriteSwf(m);
    out.decodedSize = out.cws[4] | out.cws[5] << 8 | out.cws[6] << 16 | static_cast<std::size_t>(out.cws[7]) << 24;
    return out;
  }();
  return movie;
}

void BM_LoadAndIndexCws(benchmark::State& state) {
  const BigMovie& movie = Movie();
  std::size_t frames = 0, peak = 0;
  for (auto _ : state) {
    const std::size_t before = gHeapNow.load();
    gHeapPeak = before;
    LoadResult r = DecodeSwf(movie.cws);
    peak = gHeapPeak.load() - before;
    if (!r.Ok()) state.SkipWithError(r.error.c_str());
    frames = r.frames.size();
    benchmark::DoNotOptimize(r.body.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * movie.decodedSize));
  state.counters["compressed_MB"] = static_cast<double>(movie.cws.size()) / 1e6;
  state.counters["decoded_MB"] = static_cast<double>(movie.decodedSize) / 1e6;
  state.counters["frames"] = static_cast<double>(frames);
  state.counters["peak_heap_MB"] = static_cast<double>(peak) / 1e6;
  state.counters["peak_over_decoded"] = static_cast<double>(peak) / static_cast<double>(movie.decodedSize);
}
BENCHMARK(BM_LoadAndIndexCws)->Unit(benchmark::kMillisecond);

// zlib alone: the same compressed body into a buffer allocated once.
void BM_ZlibInflateOnly(benchmark::State& state) {
  const BigMovie& movie = Movie();
  Bytes out(movie.decodedSize);
  for (auto _ : state) {
    z_stream z{};
    inflateInit(&z);
    z.next_in = const_cast<Bytef*>(movie.cws.data() + 8);
    z.avail_in = static_cast<uInt>(movie.cws.size() - 8);
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    const int rc = inflate(&z, Z_FINISH);
    inflateEnd(&z);
    if (rc != Z_STREAM_END) state.SkipWithError("inflate failed");
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * movie.decodedSize));
}
BENCHMARK(BM_ZlibInflateOnly)->Unit(benchmark::kMillisecond);

}  // namespace
