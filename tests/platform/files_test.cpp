/*
 * Exercises FileSystem, which maps device-style backslash paths onto a host directory and reads,
 * writes, opens, deletes and moves files beneath it. Each test gets a fresh temporary root holding
 * an empty Movies folder, and Put writes host files directly so that setup goes around the code
 * under test. The tests cover path mapping, read-only marks that refuse writes and deletes on a
 * whole subtree, a per-host-file count of write opens read through platform::Simulation, a capped
 * read that reports files that are not regular instead of reading them, and moving damaged files
 * aside under numbered names.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/device/simulation.h"
#include "platform/files/file_system.h"
#include "platform/text.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

class FileSystemTest : public ::testing::Test {
 protected:
  // Runs after the member initialisers, so root_ already names the temporary directory; Movies
  // exists for the tests that read, mark or list it.
  FileSystemTest() { fs::create_directories(fs::path(root_) / "Movies"); }
  // Writes straight to the host path, so setup ignores read-only marks and never depends on
  // FileSystem itself.
  void Put(const std::string& relative, const std::string& bytes) {
    std::ofstream(fs::path(root_) / relative, std::ios::binary) << bytes;
  }

  // Declared first because members initialise in declaration order: the directory must exist
  // before root_ and files_ are built from it.
  TempDir temp_{"tavlo-files"};
  const std::string root_ = temp_.Path();
  FileSystem files_{root_ + "/"};  // a trailing slash on the root is ignored
};

TEST_F(FileSystemTest, MapsDeviceHostAndRelativePaths) {
  // Leading '..' segments that would climb above the root are dropped, so \..\..\etc\passwd still
  // maps inside the root.
  struct Case {
    WString path;
    std::string relativeToRoot;  // empty: expect `host` as it stands
    std::string host;
  } cases[] = {
      {u"\\Movies\\a.swf", "/Movies/a.swf", ""},
      {u"\\", "", ""},
      {u"Movies\\a.swf", "/Movies/a.swf", ""},
      {u"a.swf", "/a.swf", ""},
      {u"\\Movies\\.\\x\\..\\a.swf", "/Movies/a.swf", ""},
      {u"\\..\\..\\etc\\passwd", "/etc/passwd", ""},
      {u"..\\outside", "/outside", ""},
      {u"\\Movies\\\\a.swf\\", "/Movies/a.swf", ""},
      {u"\\Filme\\\u00e4\u20ac.swf", "/Filme/\xc3\xa4\xe2\x82\xac.swf", ""},
      {u"/abs/x", "", "/abs/x"},
      {u"/abs/../x", "", "/abs/../x"},
  };
  for (const auto& c : cases) {
    // For example \Movies\.\x\..\a.swf expects root_ + "/Movies/a.swf", while /abs/x is expected
    // exactly as given, since a path with a forward slash first is already a host path.
    const std::string expected = c.host.empty() ? root_ + c.relativeToRoot : c.host;
    EXPECT_EQ(files_.HostPath(c.path), expected);
  }
  // HostRoot reports the root without the trailing slash given to the constructor.
  EXPECT_EQ(files_.HostRoot(), root_);
}

TEST_F(FileSystemTest, ReadsAndWritesWholeFilesByDeviceAndHostPath) {
  // The bytes include a NUL and 0xff, so the round trip shows the data is handled as binary and
  // not cut at the NUL.
  const std::string bytes("FWS\0\x01\xff", 6);
  ASSERT_TRUE(files_.WriteAll(u"\\Movies\\a.swf", bytes));
  EXPECT_TRUE(files_.Exists(u"\\Movies\\a.swf"));
  std::string back;
  ASSERT_TRUE(files_.ReadAll(u"\\Movies\\a.swf", back));
  EXPECT_EQ(back, bytes);
  // The host path converted back to a WString starts with a forward slash, so ReadAll takes it as
  // a host path and reaches the same file.
  ASSERT_TRUE(files_.ReadAll(FromUtf8(files_.HostPath(u"\\Movies\\a.swf")), back));
  EXPECT_EQ(back, bytes);
  EXPECT_FALSE(files_.ReadAll(u"\\Movies\\missing.swf", back));
  EXPECT_FALSE(files_.Exists(u"\\Movies\\missing.swf"));
}

TEST_F(FileSystemTest, WriteIntoMissingFolderFailsWithoutCreatingIt) {
  // Open returns null rather than creating the missing parent, and the host check confirms no
  // folder appeared as a side effect.
  EXPECT_EQ(files_.Open(u"\\NoSuch\\a.txt", "wb"), nullptr);
  EXPECT_FALSE(files_.WriteAll(u"\\NoSuch\\a.txt", "x"));
  EXPECT_FALSE(fs::exists(fs::path(root_) / "NoSuch"));
}

TEST_F(FileSystemTest, ReadOnlyMarksRefuseWritesAndDeletesAtAndBelowThePath) {
  // Files are put before SetReadOnly, since the mark would refuse these writes through FileSystem.
  Put("Movies/a.swf", "old");
  Put("top.txt", "top");
  files_.SetReadOnly(u"\\Movies", true);

  EXPECT_TRUE(files_.IsReadOnly(u"\\Movies\\a.swf"));
  // The path is normalised before the check: \movies\..\Movies reduces to the marked folder
  // itself.
  EXPECT_TRUE(files_.IsReadOnly(u"\\movies\\..\\Movies"));
  EXPECT_FALSE(files_.IsReadOnly(u"\\MoviesOld\\a.swf"));  // a sibling sharing the prefix
  EXPECT_FALSE(files_.IsReadOnly(u"\\top.txt"));

  // Every mode that can change the file is refused, including r+ and rb+, which begin as reads.
  for (const char* mode : {"wb", "w", "ab", "r+", "rb+"}) {
    EXPECT_EQ(files_.Open(u"\\Movies\\a.swf", mode), nullptr) << mode;
  }
  // Creating a new file below the mark is refused too, and nothing is left on disk.
  EXPECT_EQ(files_.Open(u"\\Movies\\new.swf", "wb"), nullptr);
  EXPECT_FALSE(fs::exists(fs::path(root_) / "Movies/new.swf"));
  EXPECT_FALSE(files_.Delete(u"\\Movies\\a.swf"));

  std::string back;
  // Reads are still allowed under a mark.
  ASSERT_NE(files_.Open(u"\\Movies\\a.swf", "rb"), nullptr);
  ASSERT_TRUE(files_.ReadAll(u"\\Movies\\a.swf", back));
  EXPECT_EQ(back, "old");

  files_.SetReadOnly(u"\\Movies", false);
  EXPECT_TRUE(files_.Delete(u"\\Movies\\a.swf"));
  EXPECT_FALSE(files_.Exists(u"\\Movies\\a.swf"));
  EXPECT_FALSE(files_.Delete(u"\\Movies\\a.swf"));  // already gone
}

TEST_F(FileSystemTest, CountsWriteOpensPerPathIncludingRefusedOnes) {
  // Write opens are counted per host file whether they succeed or are refused: the wb open, the
  // refused ab and the refused WriteAll make 3, and the rb open adds nothing.
  Put("s.dat", "");
  ASSERT_NE(files_.Open(u"\\s.dat", "wb"), nullptr);
  ASSERT_NE(files_.Open(u"s.dat", "rb"), nullptr);  // reads are not counted
  files_.SetReadOnly(u"\\s.dat", true);
  EXPECT_EQ(files_.Open(u"\\s.dat", "ab"), nullptr);
  EXPECT_FALSE(files_.WriteAll(u"\\s.dat", "x"));

  EXPECT_EQ(platform::Simulation::WriteOpens(files_, u"\\s.dat"), 3);
  EXPECT_EQ(platform::Simulation::WriteOpens(files_, u"s.dat"), 3);  // same host file, same count
  // A path never opened for writing counts zero.
  EXPECT_EQ(platform::Simulation::WriteOpens(files_, u"\\other.dat"), 0);
}

// ReadRegular fills bytes only for a regular file no larger than the cap; otherwise it returns the
// reason and leaves bytes empty, which the "stale" starting value proves.
TEST_F(FileSystemTest, ReadsOnlyRegularFilesUpToTheCapWithoutBlocking) {
  using platform::ReadOutcome;
  Put("small.cfg", "0 1 10 560 1 0 0");
  // 4097 bytes is one over the 4096 cap passed to ReadRegular.
  Put("big.cfg", std::string(4097, ' '));
  ASSERT_EQ(::mkfifo((root_ + "/pipe.cfg").c_str(), 0644), 0);  // a reader would wait for a writer forever
  // A link to /dev/zero is expected to be kNotRegular, the same as the fifo and the directory.
  fs::create_symlink("/dev/zero", fs::path(root_) / "endless.cfg");
  struct Case {
    const char* path;
    ReadOutcome outcome;
    std::string bytes;
  } const cases[] = {
      {"\\small.cfg", ReadOutcome::kOk, "0 1 10 560 1 0 0"},
      {"\\missing.cfg", ReadOutcome::kMissing, ""},
      {"\\big.cfg", ReadOutcome::kTooLarge, ""},
      {"\\pipe.cfg", ReadOutcome::kNotRegular, ""},
      {"\\endless.cfg", ReadOutcome::kNotRegular, ""},
      {"\\Movies", ReadOutcome::kNotRegular, ""},
  };
  for (const auto& c : cases) {
    std::string bytes = "stale";
    EXPECT_EQ(files_.ReadRegular(FromUtf8(c.path), 4096, bytes), c.outcome) << c.path;
    EXPECT_EQ(bytes, c.bytes) << c.path;
  }
}

// MoveAside renames a file to <name>.damaged-N and returns the new host path; it works on a fifo
// too and returns nullopt for a missing or read-only file, leaving the read-only one where it was.
TEST_F(FileSystemTest, MoveAsideKeepsEachDamagedFileUnderAFreshName) {
  Put("s.cfg", "one");
  EXPECT_EQ(files_.MoveAside(u"\\s.cfg"), root_ + "/s.cfg.damaged-1");
  Put("s.cfg", "two");
  ASSERT_EQ(::mkfifo((root_ + "/p.cfg").c_str(), 0644), 0);
  // The second copy of s.cfg takes -2 because -1 is still there; numbering is per name, so p.cfg
  // starts again at -1.
  EXPECT_EQ(files_.MoveAside(u"\\s.cfg"), root_ + "/s.cfg.damaged-2");
  EXPECT_EQ(files_.MoveAside(u"\\p.cfg"), root_ + "/p.cfg.damaged-1");
  EXPECT_FALSE(files_.Exists(u"\\s.cfg"));
  std::string bytes;
  ASSERT_TRUE(files_.ReadAll(u"\\s.cfg.damaged-1", bytes));
  EXPECT_EQ(bytes, "one");
  ASSERT_TRUE(files_.ReadAll(u"\\s.cfg.damaged-2", bytes));
  EXPECT_EQ(bytes, "two");
  EXPECT_EQ(files_.MoveAside(u"\\missing.cfg"), std::nullopt);
  Put("ro.cfg", "kept");
  files_.SetReadOnly(u"\\ro.cfg", true);
  EXPECT_EQ(files_.MoveAside(u"\\ro.cfg"), std::nullopt);
  EXPECT_TRUE(files_.Exists(u"\\ro.cfg"));
}

}  // namespace
