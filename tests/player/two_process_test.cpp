// Two real `tavlo` processes on one device root: the second start with a movie
// hands it to the running one and ends with -1; the running one takes the
// hand-off file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/services/single_instance.h"
#include "platform/text.h"
#include "player/shell/player_app.h"
#include "tests/player/shell_rig.h"
#include "tests/support/swf_writer.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

const std::string kTavlo = TAVLO_BINARY_DIR "/apps/tavlo";
constexpr char kModule[] = "\\Apps\\Tavlo.exe";

// A child process running tavlo with its output in a file; killed and reaped if still running at the end.
class Tavlo {
 public:
  Tavlo(const std::vector<std::string>& args, const std::string& log) : log_(log) {
    std::vector<std::string> all = {kTavlo};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    if (posix_spawn(&pid_, kTavlo.c_str(), &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
  }
  ~Tavlo() {
    if (pid_ > 0 && !status_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  Tavlo(const Tavlo&) = delete;
  Tavlo& operator=(const Tavlo&) = delete;

  bool Started() const { return pid_ > 0; }
  // The exit code once the process has ended within `limit`, else nullopt.
  std::optional<int> WaitExit(std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!status_ && std::chrono::steady_clock::now() < deadline) {
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        status_ = status;
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (!status_ || !WIFEXITED(*status_)) return std::nullopt;
    return WEXITSTATUS(*status_);
  }
  void Stop() {
    if (pid_ > 0 && !status_) ::kill(pid_, SIGTERM);
  }
  std::string Output() const {
    std::ifstream in(log_);
    return {std::istreambuf_iterator<char>(in), {}};
  }

 private:
  pid_t pid_ = -1;
  std::optional<int> status_;
  std::string log_;
};

// Waits for another process to reach a state (bounded; not a timing check).
template <class Done>
bool WaitFor(Done done, std::chrono::milliseconds limit = std::chrono::seconds(30)) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!done() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return done();
}

TEST(TwoProcessTest, SecondStartHandsMovieToRunningInstance) {
  ASSERT_TRUE(fs::exists(kTavlo)) << "build the tavlo target first: " << kTavlo;
  TempDir root("tavlo-two-root");
  TempDir logs("tavlo-two-logs");
  const std::string movie = logs.Path() + "/clip.swf";
  WriteFileBytes(movie, WriteSwf(MakeSimpleMovie(320, 240, 24)));
  const std::string handOff = root.Path() + "/" + ToUtf8(kHandOffPath).substr(1);

  Tavlo first({"--device-root", root.Path(), "--run-ms", "60000", "--module", kModule}, logs.Path() + "/first.log");
  ASSERT_TRUE(first.Started());
  ASSERT_TRUE(WaitFor([&] { return InstanceRunning(root.Path(), kModule); })) << first.Output();

  Tavlo second({"--device-root", root.Path(), "--run-ms", "2000", "--module", kModule, movie},
               logs.Path() + "/second.log");
  ASSERT_TRUE(second.Started());
  // Handed over at the first attempt, the second start ends at once; a run of
  // its own would end with 0 after its run length instead.
  EXPECT_EQ(second.WaitExit(std::chrono::seconds(30)), 255) << second.Output();
  EXPECT_TRUE(WaitFor([&] { return !fs::exists(handOff); })) << "the running instance never took the hand-off file";
  // Its status line (once a second) names the movie it now plays.
  EXPECT_TRUE(WaitFor([&] { return first.Output().find("file://" + movie) != std::string::npos; })) << first.Output();
  EXPECT_EQ(first.WaitExit(std::chrono::milliseconds(0)), std::nullopt) << "the running instance ended early";

  first.Stop();
  EXPECT_EQ(first.WaitExit(std::chrono::seconds(30)), 0) << first.Output();
  EXPECT_FALSE(InstanceRunning(root.Path(), kModule));
}

}  // namespace
