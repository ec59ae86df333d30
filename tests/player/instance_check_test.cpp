// The start-up's single-instance check: the first start becomes the running
// instance, a second one activates it and ends, or runs on after 40 tries.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <optional>
#include <thread>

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

}  // namespace
