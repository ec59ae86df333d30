/*
 * These tests check the instance claim held for one root and module pair. InstanceServer::Acquire
 * takes the claim. InstanceRunning and RequestActivation look at it from outside, and
 * PollActivations counts the activation requests it answers. Forked children act as other
 * processes, so the claim is tested across process lines. Poller runs PollActivations on a thread,
 * so a RequestActivation made from the test thread can get its answer. The cases cover moves, a
 * socket file left behind when a holder is killed, and long roots whose socket moves under /tmp.
 */
#include "platform/services/single_instance.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kModule = "\\Apps\\Player.exe";

// Runs `body` in a forked child and returns its exit status (the child must not use gtest).
template <class Body>
int InChild(Body body) {
  const pid_t pid = ::fork();
  // The child leaves through _exit with the body's result, so no atexit handlers or gtest teardown
  // run in the child.
  if (pid == 0) ::_exit(body());
  int status = -1;
  ::waitpid(pid, &status, 0);
  // A child that ends by a signal yields -1, which fails every check against 0 or 1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Polls `server` on a thread until stopped; Stop() returns how many activations it served.
class Poller {
 public:
  explicit Poller(InstanceServer& server)
      : thread_([this, &server] {
          // stop_ is checked once per round, so Stop may wait for one more poll and its 5 ms
          // sleep.
          while (!stop_) {
            count_ += server.PollActivations();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
          }
        }) {}
  ~Poller() { Stop(); }
  int Stop() {
    stop_ = true;
    // After the first join, joinable is false, so the destructor's second call to Stop only reads
    // the count.
    if (thread_.joinable()) thread_.join();
    return count_;
  }

 private:
  std::atomic<bool> stop_{false};
  std::atomic<int> count_{0};
  // Declared after stop_ and count_, so both are set up before the thread that uses them starts.
  std::thread thread_;
};

class SingleInstanceTest : public ::testing::Test {
 protected:
  TempDir temp_{"tavlo-instance"};
  // Declared after temp_, so it is initialised after the directory exists.
  const std::string root_ = temp_.Path();
};

TEST_F(SingleInstanceTest, OnlyOneProcessHoldsTheInstanceUntilItLetsGo) {
  EXPECT_FALSE(InstanceRunning(root_, kModule));
  auto server = InstanceServer::Acquire(root_, kModule);
  ASSERT_TRUE(server);
  EXPECT_TRUE(InstanceRunning(root_, kModule));
  EXPECT_GE(server->Fd(), 0);
  EXPECT_TRUE(fs::exists(InstanceSocketPath(root_, kModule)));

  // Another process (which even shares our descriptors after fork) cannot take it; another module can.
  EXPECT_EQ(InChild([&] { return InstanceServer::Acquire(root_, kModule) ? 1 : 0; }), 0);
  // The child returns 0 when it sees the instance, so 0 here means it was seen.
  EXPECT_EQ(InChild([&] { return InstanceRunning(root_, kModule) ? 0 : 1; }), 0);
  EXPECT_EQ(InChild([&] { return InstanceServer::Acquire(root_, "\\Apps\\Other.exe") ? 0 : 1; }), 0);
  // The owning process itself cannot take the instance a second time.
  EXPECT_FALSE(InstanceServer::Acquire(root_, kModule));

  // Moving keeps the instance; only the last owner lets go, and removes the socket file.
  InstanceServer moved = std::move(*server);
  // Destroying the moved-from object does not release the instance.
  server.reset();
  EXPECT_TRUE(InstanceRunning(root_, kModule));
  EXPECT_TRUE(fs::exists(InstanceSocketPath(root_, kModule)));
  { InstanceServer gone = std::move(moved); }
  EXPECT_FALSE(InstanceRunning(root_, kModule));
  EXPECT_FALSE(fs::exists(InstanceSocketPath(root_, kModule)));
  // Once released, a new process can claim the instance again.
  EXPECT_EQ(InChild([&] { return InstanceServer::Acquire(root_, kModule) ? 0 : 1; }), 0);
}

TEST_F(SingleInstanceTest, ActivationNeedsAServerThatPolls) {
  EXPECT_FALSE(RequestActivation(root_, kModule));  // nothing there

  auto server = InstanceServer::Acquire(root_, kModule);
  ASSERT_TRUE(server);
  EXPECT_FALSE(RequestActivation(root_, kModule)) << "a server that never polls does not answer";
  EXPECT_EQ(server->PollActivations(), 0) << "the abandoned request is not counted";

  Poller poller(*server);
  EXPECT_TRUE(RequestActivation(root_, kModule));
  EXPECT_EQ(poller.Stop(), 1);  // the reply is sent before the poll returns its count

  // A stranger's message is not an activation.
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  const std::string path = InstanceSocketPath(root_, kModule);
  // The copy includes the terminating NUL so that sun_path is a C string.
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  ASSERT_EQ(::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr), 0);
  ASSERT_EQ(::send(fd, "hello\n", 6, MSG_NOSIGNAL), 6);
  // Text that is not an activation request is not counted.
  EXPECT_EQ(server->PollActivations(), 0);
  ::close(fd);
}

TEST_F(SingleInstanceTest, ActivationCrossesProcessesAndACrashedInstanceIsReplaced) {
  // The child sends two bytes on the pipe: 'y' or 'n' after Acquire, then the number of
  // activations served as one digit.
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    auto server = InstanceServer::Acquire(root_, kModule);
    const char ok = server ? 'y' : 'n';
    if (::write(ready[1], &ok, 1) != 1 || !server) ::_exit(1);
    int served = 0;
    while (served == 0) served = server->PollActivations();
    // A single digit is enough, because the loop exits as soon as the count is nonzero, which is 1
    // after one request.
    const char count = static_cast<char>('0' + served);
    if (::write(ready[1], &count, 1) != 1) ::_exit(1);
    for (;;) ::pause();  // killed without cleaning up, like a crash
  }
  ::close(ready[1]);
  char c = 0;
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  ASSERT_EQ(c, 'y');

  EXPECT_TRUE(InstanceRunning(root_, kModule));
  EXPECT_FALSE(InstanceServer::Acquire(root_, kModule));
  EXPECT_TRUE(RequestActivation(root_, kModule));
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  EXPECT_EQ(c, '1');
  ::close(ready[0]);

  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  EXPECT_FALSE(InstanceRunning(root_, kModule));
  EXPECT_TRUE(fs::exists(InstanceSocketPath(root_, kModule)));  // left behind by the crash
  // Only the stale socket file is left, so the request finds nobody to answer.
  EXPECT_FALSE(RequestActivation(root_, kModule));

  // Acquire succeeds even though the old socket file is still there.
  auto server = InstanceServer::Acquire(root_, kModule);
  ASSERT_TRUE(server);
  Poller poller(*server);
  EXPECT_TRUE(RequestActivation(root_, kModule));
}

TEST_F(SingleInstanceTest, ADeepRootUsesASocketUnderTmp) {
  // A 120-character folder name makes the root too long for a socket path beside it in sun_path.
  const std::string deep = root_ + "/" + std::string(120, 'd');
  fs::create_directory(deep);
  const std::string path = InstanceSocketPath(deep, kModule);
  EXPECT_TRUE(path.starts_with("/tmp/tavlo-")) << path;
  EXPECT_LT(path.size(), sizeof(sockaddr_un::sun_path));
  // Roots that differ by a single character still get distinct fallback paths.
  EXPECT_NE(path, InstanceSocketPath(root_ + "/" + std::string(121, 'd'), kModule));

  auto server = InstanceServer::Acquire(deep, kModule);
  ASSERT_TRUE(server);
  // The lock file stays under the deep root even though the socket is placed under /tmp.
  EXPECT_TRUE(fs::exists(InstanceLockPath(deep, kModule)));
  {
    Poller poller(*server);
    EXPECT_TRUE(RequestActivation(deep, kModule));
  }
  server.reset();
  // Releasing the server also removes the socket file under /tmp.
  EXPECT_FALSE(fs::exists(path));
}

}  // namespace
