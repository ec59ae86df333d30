// `start2`: the same program started again, as a real second process on the
// same device root, while this process keeps serving the running instance.
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <iostream>
#include <sstream>
#include <string>

#include "apps/tavlo-sim/interpreter.h"
#include "engine/movie_control.h"
#include "framework/app.h"
#include "platform/text.h"
#include "player/res/player_resources.h"
#include "player/shell/player_app.h"
#include "render_cairo/cairo_renderer.h"

namespace {
// The second process reports "waiting CLOCK" or "exit CODE CLOCK" on this descriptor.
constexpr int kReportFd = 3;

class ReportingInput final : public InputSource {
 public:
  explicit ReportingInput(const Clock& clock) : clock_(clock) {}
  bool Next(Device&) override {
    const std::string line = "waiting " + std::to_string(clock_.NowMs()) + "\n";
    (void)!write(kReportFd, line.data(), line.size());
    std::_Exit(0);
  }

 private:
  const Clock& clock_;
};
}  // namespace

int Interpreter::RunSecondInstance(const SecondInstance& o) {
  VirtualClock clock;
  clock.Sleep(o.clock);
  FileSystem files(o.root);
  Registry registry(o.root);
  Device device(clock, files, registry, {o.width, o.height, o.menuBar, o.dpi});
  device.SetModulePath(FromUtf8(o.module));
  auto scripted = std::make_shared<ScriptedState>();
  if (o.control == "scripted") device.RegisterControl(kFlashClassId, ScriptedControlFactory(scripted));
  if (o.control == "engine")
    device.RegisterControl(kFlashClassId, engine::MovieControlFactory(render::CairoRendererFactory()));
  ReportingInput input(clock);
  device.SetInputSource(&input);
  const int code = AfxWinMain(theApp, device, PlayerResources(), FromUtf8(o.commandLine));
  const std::string line = "exit " + std::to_string(code) + " " + std::to_string(clock.NowMs()) + "\n";
  (void)!write(kReportFd, line.data(), line.size());
  std::cout.flush();
  std::_Exit(0);
}

void Interpreter::Start2(const WString& commandLine) {
  int fds[2];
  if (pipe(fds) != 0) Fail("cannot start a second process");
  const std::uint64_t startClock = clock_.NowMs();
  std::vector<std::string> args = {"/proc/self/exe",
                                   "--second-instance",
                                   "--device-root=" + root_,
                                   "--module=" + ToUtf8(module_),
                                   "--clock=" + std::to_string(startClock),
                                   "--screen=" + std::to_string(screen_.width) + "x" + std::to_string(screen_.height) +
                                       "x" + std::to_string(screen_.menuBarHeight) + "x" + std::to_string(screen_.dpi),
                                   "--control=" + control_,
                                   "--command-line=" + ToUtf8(commandLine)};
  std::cout.flush();
  const pid_t pid = fork();
  if (pid < 0) Fail("cannot start a second process");
  if (pid == 0) {
    dup2(fds[1], kReportFd);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv("/proc/self/exe", argv.data());
    std::_Exit(127);
  }
  close(fds[1]);
  std::string report;
  int status = 0;
  bool ended = false;
  // Serve the running instance (activation requests) until the second process reports.
  for (;;) {
    Dev().RunIdlePollers();
    pollfd p{fds[0], POLLIN, 0};
    if (poll(&p, 1, 5) > 0) {
      char buf[256];
      const ssize_t n = read(fds[0], buf, sizeof buf);
      if (n <= 0) break;
      report.append(buf, static_cast<std::size_t>(n));
      if (report.find('\n') != std::string::npos) break;
    }
    if (waitpid(pid, &status, WNOHANG) == pid) {
      ended = true;
      break;
    }
  }
  close(fds[0]);
  if (!ended) waitpid(pid, &status, 0);
  Dev().RunIdlePollers();
  std::istringstream in(report);
  std::string kind;
  in >> kind;
  std::uint64_t childClock = startClock;
  if (kind == "exit") {
    int code = 0;
    in >> code >> childClock;
    exitCode2_ = code;
    secondRunning_ = false;
  } else if (kind == "waiting") {
    in >> childClock;
    exitCode2_.reset();
    secondRunning_ = true;
  } else {
    Fail("the second process ended without a report");
  }
  if (childClock > startClock) clock_.Sleep(childClock - startClock);
}
