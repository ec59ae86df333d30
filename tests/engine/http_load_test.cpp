// Downloads over http:// from a small server the test runs on 127.0.0.1.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include "engine/loading/movie_loader.h"
#include "engine/player.h"
#include "engine_fixture.h"
#include "swf/stream_decoder.h"
#include "tests/engine/avm1_test_support.h"
#include "tests/engine/scripted_movie.h"

namespace {

using namespace std::chrono_literals;

// Every wait in these tests gives up after this long.
constexpr auto kPatience = 10s;

class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(Fd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Fd& operator=(Fd&&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

struct Response {
  std::string status = "200 OK";
  Bytes body;
  // Bytes of the body sent before the server waits for Release().
  std::size_t pauseAt = SIZE_MAX;
  // Hang up at pauseAt instead of waiting.
  bool hangUp = false;
};

// Serves the given responses, one per connection in order, then stops. Waits
// (for a connection, for a request, for Release) are bounded by kPatience.
class TinyHttpServer {
 public:
  explicit TinyHttpServer(std::vector<Response> responses) : listener_(::socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;  // ephemeral
    socklen_t len = sizeof addr;
    if (::bind(listener_.get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(listener_.get(), 4) != 0 ||
        ::getsockname(listener_.get(), reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
      throw std::runtime_error("test server cannot listen");
    }
    port_ = ntohs(addr.sin_port);
    thread_ = std::jthread([this, responses = std::move(responses)] {
      for (const Response& r : responses) {
        if (!Serve(r)) break;
      }
    });
  }
  ~TinyHttpServer() { Release(); }

  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
  // Each request as it came: its head, then its body.
  std::vector<std::string> Requests() {
    std::lock_guard lock(mu_);
    return requests_;
  }
  void Release() {
    std::lock_guard lock(mu_);
    released_ = true;
    cv_.notify_all();
  }

 private:
  static bool WaitReadable(int fd) {
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, static_cast<int>(std::chrono::milliseconds(kPatience).count())) == 1;
  }
  static void Send(int fd, const std::uint8_t* data, std::size_t size) {
    while (size > 0) {
      const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
      if (n <= 0) return;  // the client went away
      data += n;
      size -= static_cast<std::size_t>(n);
    }
  }

  bool Serve(const Response& r) {
    if (!WaitReadable(listener_.get())) return false;
    Fd client(::accept(listener_.get(), nullptr, nullptr));
    if (client.get() < 0) return false;
    std::string request;
    char buf[1024];
    auto readMore = [&] {
      if (!WaitReadable(client.get())) return false;
      const ssize_t n = ::recv(client.get(), buf, sizeof buf, 0);
      if (n <= 0) return false;
      request.append(buf, static_cast<std::size_t>(n));
      return true;
    };
    while (request.find("\r\n\r\n") == std::string::npos)
      if (!readMore()) return false;
    // A body as long as the request says.
    const std::size_t headEnd = request.find("\r\n\r\n") + 4;
    const std::size_t lengthAt = request.find("Content-Length: ");
    const std::size_t bodySize = lengthAt < headEnd ? std::stoul(request.substr(lengthAt + 16)) : 0;
    while (request.size() < headEnd + bodySize)
      if (!readMore()) return false;
    {
      std::lock_guard lock(mu_);
      requests_.push_back(request);
    }
    const std::string head = "HTTP/1.1 " + r.status + "\r\nContent-Length: " + std::to_string(r.body.size()) +
                             "\r\nConnection: close\r\n\r\n";
    Send(client.get(), reinterpret_cast<const std::uint8_t*>(head.data()), head.size());
    const std::size_t first = std::min(r.pauseAt, r.body.size());
    Send(client.get(), r.body.data(), first);
    if (first < r.body.size() && !r.hangUp) {
      std::unique_lock lock(mu_);
      cv_.wait_for(lock, kPatience, [this] { return released_; });
      lock.unlock();
      Send(client.get(), r.body.data() + first, r.body.size() - first);
    }
    return true;
  }

  Fd listener_;
  int port_ = 0;
  std::mutex mu_;
  std::condition_variable cv_;
  bool released_ = false;
  std::vector<std::string> requests_;
  std::jthread thread_;  // last: joined before the members it uses go
};

// Polls the engine (real time) until `done` holds or patience runs out.
bool PollUntil(const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(2ms);
  }
  return true;
}

// Ten frames of 1000 bytes each, stored, so byte offsets map to frames.
Bytes TenFrameMovie() {
  SwfMovie m = MakeSimpleMovie(200, 100, 0, 20);
  m.frameCount = 10;
  for (int f = 0; f < 10; ++f) {
    m.tags.push_back(SwfTag{87, Bytes(1000, static_cast<std::uint8_t>(f)), false});
    m.tags.push_back(swftag::ShowFrameTag());
  }
  return WriteSwf(m);
}

TEST(HttpLoad, StreamsHeaderThenFramesThenTheWholeMovie) {
  const Bytes movie = TenFrameMovie();
  TinyHttpServer server({Response{"200 OK", movie, movie.size() / 2}});
  FakeSite site;
  MovieControl engine(site);
  site.Bind(engine);
  Put(engine, dispid::Movie, FromUtf8(server.Url("/movies/ten.swf")));

  // Half the file is in: the header and some frames, not the end.
  ASSERT_TRUE(PollUntil([&] { return GetInt(engine, dispid::ReadyState) == 3; }))
      << GetText(engine, dispid::EngineLoadError);
  EXPECT_EQ(GetInt(engine, dispid::TotalFrames), 10);
  EXPECT_DOUBLE_EQ(VariantToDouble(Get(engine, dispid::EngineFrameRate)), 20.0);
  EXPECT_EQ(engine.Movie(), nullptr);
  // The timeline plays what has arrived (frames 0..3 lie in the first half)
  // and waits at the last frame in.
  ASSERT_TRUE(PollUntil([&] {
    site.Advance(1000);
    return GetInt(engine, dispid::FrameNum) == 3;
  }));
  site.Advance(60'000);
  EXPECT_EQ(GetInt(engine, dispid::FrameNum), 3);
  EXPECT_TRUE(GetBool(engine, dispid::Playing));

  server.Release();
  ASSERT_TRUE(PollUntil([&] { return GetInt(engine, dispid::ReadyState) == 4; }));
  ASSERT_NE(engine.Movie(), nullptr);
  EXPECT_EQ(engine.Movie()->frames.size(), 10u);
  EXPECT_TRUE(engine.Movie()->warnings.empty());
  EXPECT_EQ(GetText(engine, dispid::EngineLoadError), "");
  site.Advance(50);
  EXPECT_EQ(GetInt(engine, dispid::FrameNum), 4);
}

// A transfer that breaks off after the header is an error that never reaches
// ReadyState 4, while the frames that arrived stay and play.
TEST(HttpLoad, BrokenOffTransferIsAnErrorThatKeepsWhatArrived) {
  const Bytes movie = TenFrameMovie();
  TinyHttpServer server({Response{"200 OK", movie, movie.size() / 2, true}});
  FakeSite site;
  MovieControl engine(site);
  site.Bind(engine);
  Put(engine, dispid::Movie, FromUtf8(server.Url("/cut.swf")));
  ASSERT_TRUE(PollUntil([&] { return !GetText(engine, dispid::EngineLoadError).empty(); }));
  EXPECT_NE(GetText(engine, dispid::EngineLoadError).find("broke off"), std::string::npos)
      << GetText(engine, dispid::EngineLoadError);
  EXPECT_EQ(GetInt(engine, dispid::ReadyState), 3);
  EXPECT_EQ(engine.Movie(), nullptr);
  EXPECT_EQ(GetInt(engine, dispid::TotalFrames), 10);
  site.Advance(60'000);
  EXPECT_EQ(GetInt(engine, dispid::FrameNum), 3);  // played up to the last frame that arrived
}

// The loader on its own: a source that ends normally before the declared
// length is broken off when it streams (a download), mended with a warning
// when it does not (a file).
TEST(MovieLoaderEnd, EndingBeforeTheDeclaredLengthIsAnErrorOnlyForDownloads) {
  const Bytes movie = TenFrameMovie();
  for (const bool streams : {true, false}) {
    SCOPED_TRACE(streams ? "download" : "file");
    auto channel = std::make_shared<LoadChannel>();
    MovieLoader loader(channel, streams);
    ASSERT_TRUE(loader.Feed(std::span(movie.data(), movie.size() / 2)));
    loader.Finish();
    const LoadProgress p = channel->Poll();
    if (streams) {
      EXPECT_EQ(p.readyState, 3);
      EXPECT_NE(p.error.find("ended early (" + std::to_string(movie.size() / 2)), std::string::npos) << p.error;
      EXPECT_FALSE(p.movie);
      EXPECT_EQ(p.newFrames.size(), 4u);
    } else {
      EXPECT_EQ(p.readyState, 4);
      EXPECT_EQ(p.error, "");
      ASSERT_TRUE(p.movie);
      EXPECT_FALSE(p.movie->warnings.empty());
    }
  }
}

TEST(HttpLoad, ErrorStatusNeverReachesTwo) {
  TinyHttpServer server({Response{"404 Not Found", Bytes(TenFrameMovie())}});
  FakeSite site;
  MovieControl engine(site);
  site.Bind(engine);
  Put(engine, dispid::Movie, FromUtf8(server.Url("/missing.swf")));
  int highest = 0;
  ASSERT_TRUE(PollUntil([&] {
    highest = std::max(highest, GetInt(engine, dispid::ReadyState));
    return !GetText(engine, dispid::EngineLoadError).empty();
  }));
  EXPECT_EQ(highest, 0);
  EXPECT_EQ(GetInt(engine, dispid::ReadyState), 0);
  EXPECT_NE(GetText(engine, dispid::EngineLoadError).find("404"), std::string::npos);
}

TEST(HttpLoad, BodyThatIsNoMovieFails) {
  const std::string html = "<html>not here</html>";
  TinyHttpServer server({Response{"200 OK", Bytes(html.begin(), html.end())}});
  FakeSite site;
  MovieControl engine(site);
  site.Bind(engine);
  Put(engine, dispid::Movie, FromUtf8(server.Url("/page")));
  ASSERT_TRUE(PollUntil([&] { return !GetText(engine, dispid::EngineLoadError).empty(); }));
  EXPECT_NE(GetText(engine, dispid::EngineLoadError).find("not a SWF"), std::string::npos);
  EXPECT_EQ(GetInt(engine, dispid::ReadyState), 0);
}

// A download that is replaced is dropped: whatever it later receives changes nothing.
TEST(HttpLoad, ANewLoadReplacesAStalledDownload) {
  const Bytes movie = TenFrameMovie();
  TinyHttpServer server({Response{"200 OK", movie, 20}});
  MovieDir dir;
  FakeSite site;
  {
    MovieControl engine(site);
    site.Bind(engine);
    Put(engine, dispid::Movie, FromUtf8(server.Url("/slow.swf")));
    ASSERT_TRUE(PollUntil([&] { return GetInt(engine, dispid::ReadyState) == 2; }));
    LoadBytes(engine, dir, WriteSwf(MakeSimpleMovie(10, 10, 3)));
    EXPECT_EQ(GetInt(engine, dispid::ReadyState), 4);
    server.Release();
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(GetInt(engine, dispid::TotalFrames), 3);
    EXPECT_EQ(engine.Movie()->frames.size(), 3u);
  }
}

TEST(HttpLoad, DestroyingTheEngineCancelsADownload) {
  const Bytes movie = TenFrameMovie();
  TinyHttpServer server({Response{"200 OK", movie, 20}});
  FakeSite site;
  auto engine = std::make_unique<MovieControl>(site);
  site.Bind(*engine);
  Put(*engine, dispid::Movie, FromUtf8(server.Url("/slow.swf")));
  ASSERT_TRUE(PollUntil([&] { return GetInt(*engine, dispid::ReadyState) == 2; }));
  // The server holds the rest back; destruction must not wait for it.
  engine.reset();
  SUCCEED();
}

// Scripts load variables over http as they do from files: loadVariablesNum
// sets them on the level and its onData hears of it once the whole body is in.
TEST(HttpLoad, ScriptsLoadVariablesFromTheNetworkWithoutWaitingForIt) {
  TinyHttpServer server(
      {Response{"200 OK", Bytes{'g', 'r', 'e', 'e', 't', 'i', 'n', 'g', '=', 'h', 'i', '%', '2', '1'}, 4}});
  avm1test::Asm a;
  namespace act = swf::action;
  a.Str(server.Url("/vars.txt")).Str("_level0").Rec(act::GetUrl2, {0x80});  // loadVariablesNum
  avm1test::Asm body;
  body.Str("greeting").Op(act::GetVariable).Op(act::Trace);
  a.Str("this").Op(act::GetVariable).Str("onData").Function(body).Op(act::SetMember);
  std::string log;
  engine::Player player([&log](std::string_view line) { log += std::string(line) + "\n"; });
  player.GetContext().movieUrl = "file:///movies/main.swf";
  player.SetMovie(std::make_shared<LoadResult>(DecodeSwf(scripted::ScriptMovieBytes(a))));
  player.Start(0);
  // Half the body is in: frames go on, nothing is set yet.
  for (int i = 0; i < 5; ++i) player.RunFrame();
  EXPECT_EQ(log, "");
  server.Release();
  ASSERT_TRUE(PollUntil([&] {
    player.RunFrame();
    return !log.empty();
  }));
  EXPECT_EQ(log, "hi!\n");
}

// A load with a method sends the current clip's variables: in the query for
// GET, as the request's body for POST.
TEST(HttpLoad, ALoadWithAMethodSendsTheClipsVariables) {
  TinyHttpServer server({Response{"200 OK", Bytes{'x', '=', '1'}}, Response{"200 OK", Bytes{'y', '=', '2'}}});
  avm1test::Asm a;
  namespace act = swf::action;
  a.Str("name").Str("Ann Lee").Op(act::SetVariable).Str("score").Num(12).Op(act::SetVariable);
  a.Str(server.Url("/get.php?v=1")).Str("_level0").Rec(act::GetUrl2, {0x81});  // loadVariablesNum, GET
  avm1test::Asm then;
  then.Str(server.Url("/post.php")).Str("_level0").Rec(act::GetUrl2, {0x82});  // then POST
  a.Str("this").Op(act::GetVariable).Str("onData").Function(then).Op(act::SetMember);
  engine::Player player([](std::string_view) {});
  player.GetContext().movieUrl = "file:///movies/main.swf";
  player.SetMovie(std::make_shared<LoadResult>(DecodeSwf(scripted::ScriptMovieBytes(a))));
  player.Start(0);
  ASSERT_TRUE(PollUntil([&] {
    player.RunFrame();
    return server.Requests().size() == 2;
  }));
  const auto requests = server.Requests();
  // In enumeration order: the newest variable first.
  EXPECT_EQ(requests[0].rfind("GET /get.php?v=1&score=12&name=Ann%20Lee HTTP/1.1\r\n", 0), 0u) << requests[0];
  EXPECT_EQ(requests[1].rfind("POST /post.php HTTP/1.1\r\n", 0), 0u) << requests[1];
  EXPECT_TRUE(requests[1].ends_with("\r\n\r\nx=1&onData=%5Btype%20Function%5D&score=12&name=Ann%20Lee")) << requests[1];
}

}  // namespace
