// Real movies published by others load with the header their README row gives.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "engine_fixture.h"
#include "swf/stream_decoder.h"

namespace {

struct CorpusMovie {
  const char* file;
  char signature;
  int version;
  double widthPx, heightPx;
  int frames;
  double rate;
  std::uint32_t fileLength;
};

const CorpusMovie kCorpus[] = {
    {"swfobject-2.2.1-expressInstall.swf", 'C', 6, 310, 130, 1, 12, 1331},
    {"soundmanager2-2.97.20170602-soundmanager2.swf", 'C', 8, 16, 16, 1, 30, 6754},
    {"clappr-0.2.15-flashlsChromeless.swf", 'Z', 14, 480, 270, 1, 24, 89415},
    {"videojs-swf-5.4.2-video-js.swf", 'C', 12, 480, 270, 1, 60, 35869},
    {"zeroclipboard-2.3.0-ZeroClipboard.swf", 'C', 14, 500, 375, 1, 24, 12222},
};

std::string CorpusPath(const char* file) { return std::string(TAVLO_SOURCE_DIR) + "/tests/data/corpus/" + file; }

TEST(Corpus, EachMovieLoadsToReadyFour) {
  for (const CorpusMovie& c : kCorpus) {
    SCOPED_TRACE(c.file);
    FakeSite site;
    MovieControl engine(site);
    site.Bind(engine);
    Put(engine, dispid::Movie, FromUtf8("file://" + CorpusPath(c.file)));
    ASSERT_EQ(GetInt(engine, dispid::ReadyState), 4) << GetText(engine, dispid::EngineLoadError);
    EXPECT_EQ(GetInt(engine, dispid::TotalFrames), c.frames);
    EXPECT_DOUBLE_EQ(VariantToDouble(Get(engine, dispid::EngineFrameRate)), c.rate);
    const MovieHeader h = *engine.Header();
    EXPECT_EQ(h.signature, c.signature);
    EXPECT_EQ(h.version, c.version);
    EXPECT_EQ(h.stage.WidthPx(), c.widthPx);
    EXPECT_EQ(h.stage.HeightPx(), c.heightPx);
    EXPECT_EQ(h.fileLength, c.fileLength);
    // Sound files: the whole body decodes, the End tag closes it, nothing to excuse.
    const LoadResult& movie = *engine.Movie();
    EXPECT_EQ(movie.body.size() + 8, c.fileLength);
    EXPECT_TRUE(movie.endTag);
    EXPECT_TRUE(movie.warnings.empty()) << movie.warnings.front();
    EXPECT_EQ(movie.frames.size(), static_cast<std::size_t>(c.frames));
  }
}

// Every prefix of a real compressed file is handled without reading outside it.
TEST(Corpus, EveryTruncationIsSafe) {
  std::ifstream in(CorpusPath("swfobject-2.2.1-expressInstall.swf"), std::ios::binary);
  const Bytes file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_EQ(file.size(), 727u);
  std::size_t firstWithHeader = 0;
  for (std::size_t n = 0; n < file.size(); ++n) {
    const LoadResult r = DecodeSwf(std::span(file.data(), n));
    if (r.headerKnown && firstWithHeader == 0) firstWithHeader = n;
    EXPECT_EQ(r.Ok(), n >= firstWithHeader && firstWithHeader > 0) << n;
  }
  EXPECT_GT(firstWithHeader, 8u);
}

}  // namespace
