/*
 * Tests a MovieControl driven through Invoke with numeric dispids, where the Get and Put helpers
 * read and write properties and a FakeSite bound to the control supplies the movie directory. A
 * Put of the Movie URL loads the file at once: success gives ReadyState 4 with frame count, rate
 * and header, and failure leaves ReadyState 0, no movie, a TotalFrames of 0 and a reason in
 * EngineLoadError. Other tests cover property values kept or refused, malformed argument lists,
 * and the root placement set through TSetProperty and TSetPropertyNum. Each test builds its own
 * control and binds the site before the first call.
 */
#include "engine/movie_control.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>

#include "engine_fixture.h"

namespace {

TEST(MovieControlLoad, DeviceAndHostPathsLoadToReadyFour) {
  MovieDir dir;
  FakeSite site(dir.Path());
  MovieControl engine(site);
  site.Bind(engine);
  EXPECT_EQ(GetInt(engine, dispid::ReadyState), 0);
  WriteFileBytes(dir.File("Movies/a.swf"), WriteSwf(MakeSimpleMovie(320, 240, 6, 15)));

  // The scheme matches in any letter case, and the Movie property returns the URL exactly as it
  // was put.
  for (const char16_t* url : {u"file://\\Movies\\a.swf", u"FILE://\\Movies\\a.swf"}) {
    Put(engine, dispid::Movie, WString(url));
    EXPECT_EQ(GetInt(engine, dispid::ReadyState), 4);
    EXPECT_EQ(VariantToText(Get(engine, dispid::Movie)), url);
    EXPECT_EQ(GetInt(engine, dispid::TotalFrames), 6);
    EXPECT_DOUBLE_EQ(VariantToDouble(Get(engine, dispid::EngineFrameRate)), 15.0);
    EXPECT_EQ(GetText(engine, dispid::EngineLoadError), "");
  }
  // An absolute host path also loads.
  Put(engine, dispid::Movie, FromUtf8("file://" + dir.File("Movies/a.swf")));
  EXPECT_EQ(GetInt(engine, dispid::ReadyState), 4);
  ASSERT_NE(engine.Movie(), nullptr);
  EXPECT_EQ(engine.Header()->stage.WidthPx(), 320);
  EXPECT_EQ(engine.Movie()->frames.size(), 6u);
}

// Movies that cannot be had never reach ReadyState 2 and keep their reason.
TEST(MovieControlLoad, FailuresKeepTheirReason) {
  MovieDir dir;
  FakeSite site(dir.Path());
  // Plain text lacks the SWF signature.
  WriteFileBytes(dir.File("text.swf"), Bytes{'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'});
  Bytes truncated = WriteSwf(MakeSimpleMovie(10, 10));
  // Ten bytes stop partway through the header.
  truncated.resize(10);
  WriteFileBytes(dir.File("short.swf"), truncated);
  WriteFileBytes(dir.File("empty.swf"), {});
  std::filesystem::create_directories(dir.File("folder.swf"));
  // Each reason only has to appear somewhere in the error text; backslash paths resolve under the
  // site root.
  const struct {
    std::string url;
    const char* reason;
  } cases[] = {
      {"file://\\missing.swf", "cannot open"},
      {"file://" + dir.File("text.swf"), "not a SWF"},
      {"file://" + dir.File("short.swf"), "movie header"},
      {"file://" + dir.File("empty.swf"), "empty"},
      {"file://" + dir.File("folder.swf"), "not a regular file"},
      {"file://", "names no file"},
      {"file://movies/a.swf", "rooted path"},
      {"ftp://example.org/a.swf", "unsupported"},
      {"\\Movies\\a.swf", "unsupported"},
      {"http://", "no host"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    // A fresh control per case, so no earlier load leaks into the next.
    MovieControl engine(site);
    site.Bind(engine);
    Put(engine, dispid::Movie, FromUtf8(c.url));
    // Advancing the site first means the failure must still stand afterwards, not only right after
    // the Put.
    site.Advance(1000);
    EXPECT_EQ(GetInt(engine, dispid::ReadyState), 0);
    EXPECT_NE(GetText(engine, dispid::EngineLoadError).find(c.reason), std::string::npos)
        << GetText(engine, dispid::EngineLoadError);
    EXPECT_EQ(GetInt(engine, dispid::TotalFrames), 0);
    EXPECT_EQ(engine.Movie(), nullptr);
    // A failed load still keeps the URL it was given.
    EXPECT_EQ(GetText(engine, dispid::Movie), c.url);
  }
}

TEST(MovieControlLoad, ANewLoadReplacesTheOldMovie) {
  MovieDir dir;
  FakeSite site;
  MovieControl engine(site);
  site.Bind(engine);
  LoadBytes(engine, dir, WriteSwf(MakeSimpleMovie(10, 10, 3)), "a.swf");
  LoadBytes(engine, dir, WriteSwf(MakeSimpleMovie(10, 10, 7)), "b.swf");
  EXPECT_EQ(GetInt(engine, dispid::TotalFrames), 7);
  // A failed load drops the previous movie as well.
  Put(engine, dispid::Movie, WString(u"file:///nonexistent/c.swf"));
  EXPECT_EQ(GetInt(engine, dispid::ReadyState), 0);
  EXPECT_EQ(GetInt(engine, dispid::TotalFrames), 0);
  LoadBytes(engine, dir, WriteSwf(MakeSimpleMovie(10, 10, 2)), "d.swf");
  EXPECT_EQ(GetInt(engine, dispid::ReadyState), 4);
  EXPECT_EQ(GetText(engine, dispid::EngineLoadError), "");
  // Unloading is not a failure, so no error text is set.
  Put(engine, dispid::Movie, WString());  // the empty URL unloads
  EXPECT_EQ(GetInt(engine, dispid::TotalFrames), 0);
  EXPECT_EQ(GetText(engine, dispid::EngineLoadError), "");
}

TEST(MovieControlLoad, FileOverTheLimitIsRefusedUnread) {
  MovieDir dir;
  FakeSite site;
  MovieControl engine(site);
  site.Bind(engine);
  const std::string path = dir.File("huge.swf");
  WriteFileBytes(path, WriteSwf(MakeSimpleMovie(10, 10)));
  // 100 MB, nearly all of it a hole: nothing is written or read.
  ASSERT_EQ(::truncate(path.c_str(), 100'000'000), 0);
  Put(engine, dispid::Movie, FromUtf8("file://" + path));
  EXPECT_EQ(GetInt(engine, dispid::ReadyState), 0);
  EXPECT_NE(GetText(engine, dispid::EngineLoadError).find("64 MiB"), std::string::npos);
}

TEST(MovieControlLoad, DamagedMovieStillLoads) {
  MovieDir dir;
  FakeSite site;
  MovieControl engine(site);
  site.Bind(engine);
  SwfMovie m = MakeSimpleMovie(10, 10, 4);
  // A header length of 99 that does not match the file and a trailing byte after End only add
  // warnings.
  m.overrideFileLength = true;
  m.fileLength = 99;
  Bytes file = WriteSwf(m);
  file.push_back(0xEE);  // garbage after End
  LoadBytes(engine, dir, file);
  EXPECT_EQ(GetInt(engine, dispid::ReadyState), 4);
  EXPECT_EQ(GetInt(engine, dispid::TotalFrames), 4);
  EXPECT_EQ(GetText(engine, dispid::EngineLoadError), "");
  ASSERT_NE(engine.Movie(), nullptr);
  EXPECT_FALSE(engine.Movie()->warnings.empty());
}

TEST(MovieControlProperties, KeptValuesAndMalformedCalls) {
  FakeSite site;
  MovieControl engine(site);
  site.Bind(engine);
  EXPECT_EQ(GetInt(engine, dispid::ScaleMode), 0);
  EXPECT_TRUE(GetBool(engine, dispid::Menu));
  EXPECT_TRUE(GetBool(engine, dispid::Playing));
  for (int mode : {3, 1, 2}) {
    Put(engine, dispid::ScaleMode, mode);
    EXPECT_EQ(GetInt(engine, dispid::ScaleMode), mode);
  }
  // Valid scale modes run from 0 to 3; 4 and -1 are dropped, so mode 2 (ExactFit) remains.
  Put(engine, dispid::ScaleMode, 4);
  Put(engine, dispid::ScaleMode, -1);
  EXPECT_EQ(GetInt(engine, dispid::ScaleMode), 2);
  EXPECT_EQ(engine.CurrentScaleMode(), ScaleMode::ExactFit);
  Put(engine, dispid::Menu, false);
  EXPECT_FALSE(GetBool(engine, dispid::Menu));
  Put(engine, dispid::Quality2, WString(u"Low"));
  EXPECT_EQ(GetText(engine, dispid::Quality2), "Low");

  // Wrong argument counts, a put of a read-only value, a non-text Movie, unknown ids.
  const Variant two[] = {Variant(1), Variant(2)};
  // Two arguments to a single-valued property do nothing in either direction and return monostate.
  EXPECT_TRUE(std::holds_alternative<std::monostate>(engine.Invoke(dispid::ScaleMode, InvokeKind::Put, two)));
  EXPECT_TRUE(std::holds_alternative<std::monostate>(engine.Invoke(dispid::ScaleMode, InvokeKind::Get, two)));
  // Puts to the read-only ReadyState and TotalFrames, and a numeric Movie, are ignored.
  Put(engine, dispid::ReadyState, 4);
  Put(engine, dispid::TotalFrames, 9);
  Put(engine, dispid::Movie, 5);
  EXPECT_EQ(GetInt(engine, dispid::ScaleMode), 2);
  EXPECT_EQ(GetInt(engine, dispid::ReadyState), 0);
  EXPECT_EQ(GetText(engine, dispid::Movie), "");
  // An unknown id yields monostate; known ids always return their own variant type.
  EXPECT_TRUE(std::holds_alternative<std::monostate>(Get(engine, 4242)));
  EXPECT_TRUE(std::holds_alternative<std::int32_t>(Get(engine, dispid::FrameNum)));
  EXPECT_TRUE(std::holds_alternative<double>(Get(engine, dispid::EngineFrameRate)));
  EXPECT_TRUE(std::holds_alternative<WString>(Get(engine, dispid::EngineLoadError)));
}

TEST(MovieControlProperties, RootPropertiesFromTextAndNumbers) {
  FakeSite site;
  MovieControl engine(site);
  site.Bind(engine);
  auto set = [&](std::int32_t id, const WString& target, int index, Variant value) {
    const Variant args[] = {Variant(target), Variant(index), std::move(value)};
    engine.Invoke(id, InvokeKind::Method, args);
  };
  set(dispid::TSetProperty, u"_root", 0, WString(u"12.5"));
  set(dispid::TSetProperty, u"_root", 1, WString(u" -3"));
  set(dispid::TSetProperty, u"_root", 2, WString(u"150"));
  set(dispid::TSetPropertyNum, u"_root", 3, 50.0);
  set(dispid::TSetPropertyNum, u"/", 10, 45.0);
  // Indices 0 to 3 and 10 fill the RootTransform fields in that order; "_root" and "/" name the
  // same target, and the text " -3" is read as a number despite its leading space.
  EXPECT_EQ(engine.Root(), (RootTransform{12.5, -3, 150, 50, 45}));

  // Ignored: other targets, other indices, text that is no number, NaN, a short argument list.
  set(dispid::TSetProperty, u"_root", 0, WString(u"abc"));
  set(dispid::TSetProperty, u"_root", 1, WString(u"7px"));
  set(dispid::TSetPropertyNum, u"_root.clip", 0, 99.0);
  set(dispid::TSetPropertyNum, u"_root", 4, 99.0);
  set(dispid::TSetPropertyNum, u"_root", 2, std::nan(""));
  const Variant shortArgs[] = {Variant(WString(u"_root")), Variant(0)};
  // Only two arguments, so no value is present and the call changes nothing.
  engine.Invoke(dispid::TSetPropertyNum, InvokeKind::Method, shortArgs);
  EXPECT_EQ(engine.Root(), (RootTransform{12.5, -3, 150, 50, 45}));

  // A new movie starts from the identity placement.
  Put(engine, dispid::Movie, WString(u"file:///nonexistent.swf"));
  // Any new Movie put resets the placement, even one that fails to load.
  EXPECT_EQ(engine.Root(), RootTransform{});
}

}  // namespace
