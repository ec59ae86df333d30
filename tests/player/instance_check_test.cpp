// The start-up's single-instance check: the first start becomes the running
// instance, a second one activates it and ends, or runs on after 40 tries.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "framework/wnd.h"
#include "platform/services/single_instance.h"
#include "platform/text.h"
#include "player/res/player_resources.h"
#include "player/shell/player_app.h"
#include "tests/player/shell_rig.h"

namespace {

using shelltest::DeviceRig;

// A top-level window standing in for the running instance's main frame.
struct FakeMainWindow {
  explicit FakeMainWindow(Device& d) {
    CreateStruct cs;
    cs.className = "TestFrame";
    cs.style = WS_POPUP | WS_VISIBLE;
    wnd.Attach(d.CreateWindowEx(cs));
  }
  ~FakeMainWindow() { wnd.Detach(); }  // the device owns the window
  CWnd wnd;
};

// Runs the device's pump until `done`: each empty pump runs the idle pollers.
void PumpUntil(Device& d, const std::atomic<bool>& done) {
  while (!done) {
    Msg msg;
    if (d.GetMessage(msg)) d.DispatchMessage(msg);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

class InstanceCheckTest : public ::testing::Test {
 protected:
  std::string Module() const { return ToUtf8(first_.device.ModulePath()); }

  TempDir root_{"tavlo-instance-check"};
  DeviceRig first_{root_.Path()};
  DeviceRig second_{root_.Path()};
};

TEST_F(InstanceCheckTest, SecondStartActivatesRunningInstanceAndEnds) {
  CPlayerApp running;
  running.Bind(first_.device, PlayerResources(), u"");
  ASSERT_EQ(running.CheckSingleInstance(), std::nullopt);
  EXPECT_TRUE(InstanceRunning(root_.Path(), Module()));
  FakeMainWindow frame(first_.device);
  running.m_pMainWnd = &frame.wnd;
  first_.device.SetForegroundWindow(first_.device.CreateOtherProgramWindow());

  CPlayerApp starting;
  starting.Bind(second_.device, PlayerResources(), u"");
  std::optional<int> result;
  std::atomic<bool> done{false};
  std::thread second([&] {
    result = starting.CheckSingleInstance();
    done = true;
  });
  PumpUntil(first_.device, done);
  second.join();
  running.m_pMainWnd = nullptr;

  EXPECT_EQ(result, -1);
  EXPECT_EQ(second_.clock.NowMs(), 0u);  // found at the first attempt: no waiting
  EXPECT_EQ(first_.device.GetForegroundWindow(), frame.wnd.m_hWnd);
}

TEST_F(InstanceCheckTest, GivesUpAfterFortyAttemptsAndRunsAsSecondInstance) {
  // Someone holds the instance lock but never answers (no socket).
  const int fd = ::open(InstanceLockPath(root_.Path(), Module()).c_str(), O_RDWR | O_CREAT, 0600);
  ASSERT_GE(fd, 0);
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  ASSERT_EQ(::fcntl(fd, F_OFD_SETLK, &lock), 0);

  CPlayerApp starting;
  starting.Bind(second_.device, PlayerResources(), u"");
  EXPECT_EQ(starting.CheckSingleInstance(), std::nullopt);
  EXPECT_EQ(second_.clock.NowMs(), 39u * 250u);  // 40 attempts, 250 ms apart, none before the first
  ::close(fd);
}

TEST_F(InstanceCheckTest, ClaimEndsWithTheRunAndThePollerOutlivesTheApp) {
  auto app = std::make_unique<CPlayerApp>();
  app->Bind(first_.device, PlayerResources(), u"");
  ASSERT_EQ(app->CheckSingleInstance(), std::nullopt);
  app->ExitInstance();
  EXPECT_FALSE(InstanceRunning(root_.Path(), Module()));

  // A new run claims again; then the app goes while the device still pumps.
  ASSERT_EQ(app->CheckSingleInstance(), std::nullopt);
  EXPECT_TRUE(InstanceRunning(root_.Path(), Module()));
  app.reset();
  EXPECT_FALSE(InstanceRunning(root_.Path(), Module()));
  Msg msg;
  EXPECT_FALSE(first_.device.GetMessage(msg));  // runs the idle poller: it must find nothing to do
}

TEST_F(InstanceCheckTest, DifferentModulesRunSideBySide) {
  CPlayerApp a, b;
  a.Bind(first_.device, PlayerResources(), u"");
  second_.device.SetModulePath(u"\\Apps\\Other.exe");
  b.Bind(second_.device, PlayerResources(), u"");
  EXPECT_EQ(a.CheckSingleInstance(), std::nullopt);
  EXPECT_EQ(b.CheckSingleInstance(), std::nullopt);
  EXPECT_EQ(second_.clock.NowMs(), 0u);
}

// A lock held by a process that never answers (frozen): every attempt waits
// for the answer only as long as the spacing, so the whole check takes the
// specified 40 x 250 ms, says what it is doing, and can be stopped.
class FrozenInstanceTest : public InstanceCheckTest {
 protected:
  void SetUp() override {
    starting_.Bind(second_.device, PlayerResources(), u"");
    starting_.requestActivation = [this](int timeoutMs) {
      timeouts_.push_back(timeoutMs);
      second_.clock.Sleep(static_cast<std::uint64_t>(timeoutMs));  // no answer within the time given
      return false;
    };
    held_ = InstanceServer::Acquire(root_.Path(), Module());
    ASSERT_TRUE(held_);
  }
  CPlayerApp starting_;
  std::optional<InstanceServer> held_;
  std::vector<int> timeouts_;
};

TEST_F(FrozenInstanceTest, WaitsTheSpecifiedTenSecondsAndSaysSo) {
  testing::internal::CaptureStderr();
  EXPECT_EQ(starting_.CheckSingleInstance(), std::nullopt);
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(timeouts_, std::vector<int>(40, 250));
  EXPECT_EQ(second_.clock.NowMs(), 40u * 250u);  // not 40 x (2 s + 250 ms)
  EXPECT_NE(said.find("does not answer"), std::string::npos) << said;
  EXPECT_NE(said.find("running as a second instance"), std::string::npos) << said;
}

TEST_F(FrozenInstanceTest, StopRequestEndsTheWait) {
  int asked = 0;
  second_.device.stopRequested = [&asked] { return ++asked >= 3; };
  testing::internal::CaptureStderr();
  EXPECT_EQ(starting_.CheckSingleInstance(), 130);
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(timeouts_.size(), 3u);
}

TEST_F(InstanceCheckTest, NoLockToBeHadRunsAloneAtOnce) {
  // The lock file cannot be created (as in an unwritable device root).
  std::filesystem::create_directories(InstanceLockPath(root_.Path(), Module()));
  CPlayerApp starting;
  starting.Bind(second_.device, PlayerResources(), u"");
  int asked = 0;
  starting.requestActivation = [&asked](int) { return ++asked, false; };
  testing::internal::CaptureStderr();
  EXPECT_EQ(starting.CheckSingleInstance(), std::nullopt);
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(asked, 0);
  EXPECT_EQ(second_.clock.NowMs(), 0u);
  EXPECT_NE(said.find("cannot create the instance lock"), std::string::npos) << said;
  EXPECT_NE(said.find("running as a lone instance"), std::string::npos) << said;
}

}  // namespace
