#include "platform/services/process_launcher.h"

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <thread>
#include <vector>

extern char** environ;

namespace {

// posix_spawn attributes that give the child default signal handling and an
// empty mask, whatever this process ignores or blocks.
class SpawnAttributes {
 public:
  SpawnAttributes() {
    posix_spawnattr_init(&attr_);
    sigset_t all, none;
    sigfillset(&all);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attr_, &all);
    posix_spawnattr_setsigmask(&attr_, &none);
    posix_spawnattr_setflags(&attr_, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  }
  ~SpawnAttributes() { posix_spawnattr_destroy(&attr_); }
  SpawnAttributes(const SpawnAttributes&) = delete;
  SpawnAttributes& operator=(const SpawnAttributes&) = delete;
  const posix_spawnattr_t* Get() const { return &attr_; }

 private:
  posix_spawnattr_t attr_;
};

}  // namespace

bool LaunchProcess(const std::string& hostProgram, const std::string& argument) {
  struct stat st {};
  if (::stat(hostProgram.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || ::access(hostProgram.c_str(), X_OK) != 0) {
    return false;
  }
  std::string program = hostProgram, arg = argument;
  std::vector<char*> argv{program.data()};
  if (!arg.empty()) argv.push_back(arg.data());
  argv.push_back(nullptr);

  const SpawnAttributes attributes;
  pid_t pid = 0;
  if (posix_spawn(&pid, program.c_str(), nullptr, attributes.Get(), argv.data(), environ) != 0) return false;

  // Reap only our own child (a sweep of every child would steal other waiters'
  // statuses, and ignoring SIGCHLD would change them for the whole process).
  try {
    std::thread([pid] {
      while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
      }
    }).detach();
  } catch (const std::system_error&) {
    // No thread to spare: the child still runs; it is only left unreaped.
  }
  return true;
}
