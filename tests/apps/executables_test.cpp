// The executables as a user meets them: bad command lines, relative movie
// paths, failed loads named by their URL, and a reader that goes away.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/display_writer.h"
#include "tests/support/media_fixtures.h"
#include "tests/support/swf_writer.h"
#include "tests/support/temp_dir.h"

extern char** environ;

namespace {

const std::string kApps = TAVLO_BINARY_DIR "/apps/";

struct Outcome {
  int exitCode = -1;  // -1: ended by a signal
  std::string out;
  std::string err;
};

std::string ReadAll(const std::string& path) {
  std::ifstream in(path);
  return {std::istreambuf_iterator<char>(in), {}};
}

std::size_t Count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// Runs an executable of apps/ to its end in `cwd`. closedStdout: standard output is a pipe nobody reads.
Outcome Exec(const std::string& program, std::vector<std::string> args, const std::string& cwd,
             bool closedStdout = false) {
  TempDir logs("tavlo-exec");
  const std::string out = logs.Path() + "/out", err = logs.Path() + "/err";
  if (program == "tavlo") args.insert(args.begin(), "--headless");  // never a window, even on a desktop
  args.insert(args.begin(), kApps + program);
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  int pipeFds[2] = {-1, -1};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
  if (closedStdout) {
    EXPECT_EQ(::pipe(pipeFds), 0);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
  } else {
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  }
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = -1;
  Outcome run;
  const int spawned = posix_spawn(&pid, args[0].c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (closedStdout) {
    ::close(pipeFds[0]);  // the reader goes away at once
    ::close(pipeFds[1]);
  }
  if (spawned != 0) return run;
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
  run.out = ReadAll(out);
  run.err = ReadAll(err);
  return run;
}

TEST(ExecutablesTest, BadCommandLinesEndWithOneLineAndExitCode2) {
  TempDir cwd("tavlo-cli");
  struct Case {
    std::string program;
    std::vector<std::string> args;
    std::string says;
  };
  const Case cases[] = {
      {"tavlo", {"--bogus"}, "unknown option '--bogus'"},
      {"tavlo", {"--run-ms", "-5"}, "--run-ms '-5'"},
      {"tavlo", {"--run-ms=soon", "demo.swf"}, "--run-ms 'soon'"},
      {"tavlo", {"--device-root"}, "'--device-root' needs a value"},
      {"installer", {"--click"}, "'--click' needs a value"},
      {"installer", {"--click=abc"}, "--click 'abc'"},
      {"installer", {"--version=2"}, "takes no value"},
      {"tavlo-sim", {"--bogus", "x.tavlo"}, "unknown option '--bogus'"},
  };
  for (const Case& c : cases) {
    const Outcome run = Exec(c.program, c.args, cwd.Path());
    EXPECT_EQ(run.exitCode, 2) << c.program << " " << c.args[0];
    EXPECT_EQ(Count(run.err, "\n"), 1u) << run.err;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
  }
  for (const std::string program : {"tavlo", "installer", "tavlo-sim"}) {
    const Outcome run = Exec(program, {"--version"}, cwd.Path());
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out.rfind(program + " ", 0), 0u) << run.out;
  }
}

TEST(ExecutablesTest, TavloTakesEqualsFormsAndRelativeMoviePaths) {
  TempDir dir("tavlo-rel");
  std::filesystem::create_directories(dir.Path() + "/probe");
  std::filesystem::create_directories(dir.Path() + "/elsewhere");
  WriteFileBytes(dir.Path() + "/probe/demo.swf", WriteSwf(MakeSimpleMovie(100, 100, 30)));
  const Outcome run = Exec("tavlo", {"--device-root=" + dir.Path() + "/root", "--run-ms=1500", "../probe/demo.swf"},
                           dir.Path() + "/elsewhere");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(std::filesystem::is_directory(dir.Path() + "/root")) << "--device-root=DIR was not taken";
  EXPECT_NE(run.out.find("tavlo: playing, frame 1 of 30: file://" + dir.Path() + "/probe/demo.swf"), std::string::npos)
      << run.out;
  EXPECT_EQ(run.err, "");
}

TEST(ExecutablesTest, FailedLoadIsReportedOnceWithItsOwnUrl) {
  TempDir dir("tavlo-missing");
  const Outcome run =
      Exec("tavlo", {"--device-root", dir.Path() + "/root", "--run-ms", "1200", "missing.swf"}, dir.Path());
  EXPECT_EQ(run.exitCode, 0);
  const std::string named = "tavlo: cannot play file://" + dir.Path() + "/missing.swf: ";
  EXPECT_EQ(Count(run.err, named), 1u) << run.err;
  // The companion movie tried afterwards is one quiet line, not an error.
  EXPECT_EQ(Count(run.err, "tavlo: no companion movie"), 1u) << run.err;
  EXPECT_EQ(Count(run.err, "\n"), 2u) << run.err;
}

TEST(ExecutablesTest, SwfrunWavKeepsASpritesStreamInStepWithItsFrames) {
  // 24 fps on a one-frame main timeline; a sprite streams level 100 x (its frame + 1).
  TempDir dir("tavlo-wav");
  const std::uint8_t pcm44 = swftag::SoundFormatByte(3, 3, true, false);
  std::vector<std::vector<SwfTag>> sprite(5);
  sprite[0].push_back(swftag::SoundStreamHeadTag(pcm44, 1838, false));
  for (int f = 0; f < 5; ++f) {
    const auto level = static_cast<std::int16_t>(100 * (f + 1));
    sprite[f].push_back(swftag::SoundStreamBlockTag(PcmBytes(std::vector<std::int16_t>(f % 2 ? 1837 : 1838, level))));
  }
  SwfMovie m = MakeSimpleMovie(20, 20, 0, 24);
  m.frameCount = 1;
  m.tags.push_back(DefineSpriteTag(1, sprite));
  m.tags.push_back(PlaceObject2Tag(Place(1, 1)));
  m.tags.push_back(swftag::ShowFrameTag());
  WriteFileBytes(dir.Path() + "/sprite.swf", WriteSwf(m));
  const Outcome run = Exec("swfrun", {"--frames", "5", "--wav", "s.wav", "sprite.swf"}, dir.Path());
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::string wav = ReadAll(dir.Path() + "/s.wav");
  ASSERT_EQ(wav.size() - 44, 9188u * 4);
  for (int f = 0; f < 5; ++f) {
    for (const std::size_t at : {std::size_t(f * 1837.5 + 5), std::size_t((f + 1) * 1837.5 - 5)}) {
      const std::size_t byte = 44 + at * 4;
      const auto sample = static_cast<std::int16_t>(static_cast<std::uint8_t>(wav[byte]) |
                                                    static_cast<std::uint8_t>(wav[byte + 1]) << 8);
      EXPECT_EQ(sample, 100 * (f + 1)) << "frame " << f << " at " << at;
    }
  }
}

TEST(ExecutablesTest, SwfrunWavHoldsTheWholeRunsSoundTheSameEachTime) {
  // 24 fps: 1837.5 samples a frame. A stream of level 300 from frame 0 and an
  // event sound of level 1000 for 0.1 s from frame 2.
  TempDir dir("tavlo-wav");
  SwfMovie m = MakeSimpleMovie(20, 20, 0, 24);
  m.frameCount = 5;
  const std::uint8_t pcm44 = swftag::SoundFormatByte(3, 3, true, false);
  m.tags.push_back(swftag::DefineSoundTag(1, pcm44, 4410, PcmBytes(std::vector<std::int16_t>(4410, 1000))));
  m.tags.push_back(swftag::SoundStreamHeadTag(pcm44, 1838, false));
  for (int f = 0; f < 5; ++f) {
    m.tags.push_back(swftag::SoundStreamBlockTag(PcmBytes(std::vector<std::int16_t>(f % 2 ? 1837 : 1838, 300))));
    if (f == 2) m.tags.push_back(swftag::StartSoundTag(1));
    m.tags.push_back(swftag::ShowFrameTag());
  }
  WriteFileBytes(dir.Path() + "/sound.swf", WriteSwf(m));
  std::string first;
  for (const char* name : {"a.wav", "b.wav"}) {
    const Outcome run = Exec("swfrun", {"--frames", "5", "--wav", name, "sound.swf"}, dir.Path());
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string wav = ReadAll(dir.Path() + "/" + name);
    if (first.empty()) first = wav;
    EXPECT_EQ(wav, first);
  }
  ASSERT_GT(first.size(), 44u);
  // round(5 x 1837.5) stereo 16-bit frames after the 44-byte header.
  EXPECT_EQ(first.size() - 44, 9188u * 4);
  const auto sample = [&](std::size_t frame, int channel) {
    const std::size_t at = 44 + frame * 4 + channel * 2;
    return static_cast<std::int16_t>(static_cast<std::uint8_t>(first[at]) | static_cast<std::uint8_t>(first[at + 1])
                                                                                << 8);
  };
  EXPECT_EQ(sample(10, 0), 300);
  EXPECT_EQ(sample(3674, 1), 300);
  EXPECT_EQ(sample(3676, 0), 1300);
  EXPECT_EQ(sample(3675 + 4409, 1), 1300);
  EXPECT_EQ(sample(3675 + 4410, 1), 300);
  const Outcome bad = Exec("swfrun", {"--wav", dir.Path() + "/no/such/dir/x.wav", "sound.swf"}, dir.Path());
  EXPECT_EQ(bad.exitCode, 2);
  EXPECT_NE(bad.err.find("cannot write"), std::string::npos) << bad.err;
}

TEST(ExecutablesTest, DamagedMovieIsSaidOnceAndStillPlays) {
  TempDir dir("tavlo-damaged");
  const Bytes whole = WriteSwf(MakeSimpleMovie(100, 100, 30));
  WriteFileBytes(dir.Path() + "/cut.swf", Bytes(whole.begin(), whole.begin() + whole.size() * 2 / 3));
  const Outcome run = Exec("tavlo", {"--device-root", dir.Path() + "/root", "--run-ms", "2200", "cut.swf"}, dir.Path());
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(Count(run.err, "tavlo: file://" + dir.Path() + "/cut.swf is damaged: "), 1u) << run.err;
  EXPECT_NE(run.err.find("the header claims"), std::string::npos) << run.err;
  EXPECT_NE(run.out.find("tavlo: playing"), std::string::npos) << run.out;
}

TEST(ExecutablesTest, ReaderGoingAwayDoesNotEndThePlayer) {
  TempDir dir("tavlo-pipe");
  const Outcome run = Exec("tavlo", {"--device-root", dir.Path(), "--run-ms", "1500"}, dir.Path(), true);
  EXPECT_EQ(run.exitCode, 0) << "ended by SIGPIPE";
}

TEST(ExecutablesTest, SimPrintShowsTheWholeQuery) {
  TempDir dir("tavlo-print");
  {
    std::ofstream script(dir.Path() + "/print.tavlo");
    script << "start\nprint rect frame\nprint time\n";
  }
  const Outcome run = Exec("tavlo-sim", {"print.tavlo"}, dir.Path());
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.out.find("rect frame = 0 26 240 "), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("\ntime = "), std::string::npos) << run.out;
}

TEST(ExecutablesTest, InstallerNamesTheSetupProgramItLookedFor) {
  TempDir dir("tavlo-inst");
  const Outcome run = Exec("installer", {"--device-root", dir.Path() + "/root", "--click", "1001"}, dir.Path());
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(
      run.out.find("click 1001: nothing started: no program at " + dir.Path() + "/install_tavlo/install_tavlo.exe"),
      std::string::npos)
      << run.out;
}

}  // namespace
