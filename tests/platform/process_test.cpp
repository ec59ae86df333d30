/*
 * Checks LaunchProcess, which starts a host program with exactly one argument and leaves no
 * unreaped child behind. A script written to a temporary directory records its argument count and
 * first argument, which the test reads back once the file appears; missing, non-executable and
 * directory paths must be refused.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "platform/services/process_launcher.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Children of this process that have ended but not been reaped.
int ZombieChildren() {
  int zombies = 0;
  // Only numeric /proc entries are processes; their stat fields are parsed after the last ')'
  // because the command name in parentheses may itself contain spaces or ')'. State Z with this
  // process as parent marks an unreaped child.
  for (const auto& entry : fs::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream stat(entry.path() / "stat");
    std::string text((std::istreambuf_iterator<char>(stat)), {});
    const auto close = text.rfind(')');
    if (close == std::string::npos) continue;
    char state = 0;
    int ppid = 0;
    if (std::sscanf(text.c_str() + close + 1, " %c %d", &state, &ppid) == 2 && ppid == ::getpid() && state == 'Z') {
      ++zombies;
    }
  }
  return zombies;
}

// Waits (boundedly) for `done`; this is a wait for another process, not a timing check.
template <class Done>
bool WaitFor(Done done) {
  // Polls up to 1000 times at 10 ms, about 10 s in all, then checks done once more so a late
  // success still counts.
  for (int i = 0; i < 1000 && !done(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return done();
}

class ProcessTest : public ::testing::Test {
 protected:
  std::string WriteScript(const std::string& name, const std::string& body, fs::perms perms) {
    const std::string path = dir_ + "/" + name;
    std::ofstream(path) << "#!/bin/sh\n" << body;
    fs::permissions(path, perms);
    return path;
  }

  TempDir temp_{"tavlo-process"};
  const std::string dir_ = temp_.Path();
};

TEST_F(ProcessTest, StartsTheProgramWithOneArgumentAndReapsIt) {
  const std::string out = dir_ + "/ran.txt";
  // The script writes a .tmp file and renames it, so the result file never appears half written.
  const std::string script = WriteScript(
      "touch.sh", "printf '%s|%s' \"$#\" \"$1\" > \"" + out + ".tmp\" && mv \"" + out + ".tmp\" \"" + out + "\"\n",
      fs::perms::owner_all);
  // The argument holds spaces, a semicolon and $HOME; reading back "1|" and the same text shows it
  // arrived as one argument, unexpanded by any shell.
  ASSERT_TRUE(LaunchProcess(script, "\\Movies\\a b.swf; echo $HOME"));
  ASSERT_TRUE(WaitFor([&] { return fs::exists(out); }));
  std::ifstream in(out);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), {}), "1|\\Movies\\a b.swf; echo $HOME");
  EXPECT_TRUE(WaitFor([] { return ZombieChildren() == 0; }));
}

TEST_F(ProcessTest, RefusesWhatCannotRun) {
  const std::string notExecutable = WriteScript("plain.sh", "exit 0\n", fs::perms::owner_read | fs::perms::owner_write);
  for (const std::string& program : {dir_ + "/missing", notExecutable, dir_}) {
    EXPECT_FALSE(LaunchProcess(program, "x")) << program;
  }
}

}  // namespace
