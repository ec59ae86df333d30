/*
 * Exercises Registry, a store of keys and their default values kept in a file under a root
 * directory and reached through handles from CreateKey or through path strings. The tests check
 * persistence across Registry objects on one root, UTF-16LE text, size probing, case-insensitive
 * paths with intermediate keys, and recovery from a damaged, fifo, endless or oversized file by
 * keeping it aside and falling back to the previous copy or an empty registry. Two forked
 * processes writing at once must lose no keys. DamagedCopies lists the numbered copies kept beside
 * the file.
 */
#include "platform/services/registry.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "platform/device/simulation.h"
#include "platform/text.h"
#include "tests/support/temp_dir.h"

namespace {

// The name of the i-th key written by process `child`.
std::string KeyName(int child, int i) {
  // For example child 1, key 7 gives "p1k7"; names stay short enough for the 16-byte read buffer
  // used in the check.
  std::string name = "p";
  name += std::to_string(child);
  name += 'k';
  name += std::to_string(i);
  return name;
}

namespace fs = std::filesystem;

std::string ReadHostFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

class RegistryTest : public ::testing::Test {
 protected:
  // Sorted so the result does not depend on directory order.
  std::vector<std::string> DamagedCopies() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(root_)) {
      const auto name = entry.path().filename().string();
      if (name.starts_with("registry.dat.damaged-")) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  TempDir temp_{"tavlo-registry"};
  const std::string root_ = temp_.Path();
  // Declared after temp_ and root_, so the directory exists before the Registry opens it.
  Registry reg_{root_};
};

TEST_F(RegistryTest, ValuesPersistAcrossRegistryObjectsOnOneRoot) {
  std::uint32_t key = 0;
  ASSERT_EQ(reg_.CreateKey(HKEY_CLASSES_ROOT, u".swf", key), ERROR_SUCCESS);
  EXPECT_NE(key, 0u);
  // A zero, 0xff, a newline, a space and a backslash, so the round trip shows binary values keep
  // bytes that are special in text.
  const std::uint8_t bytes[] = {0, 1, 0xff, '\n', ' ', '\\'};
  ASSERT_EQ(reg_.SetDefault(key, REG_BINARY, bytes, sizeof bytes), ERROR_SUCCESS);
  EXPECT_EQ(reg_.CloseKey(key), ERROR_SUCCESS);
  // Closing a handle a second time fails.
  EXPECT_EQ(reg_.CloseKey(key), ERROR_INVALID_HANDLE);
  // HKCR here and HKEY_CLASSES_ROOT in the read below name the same root.
  reg_.SetDefaultText(u"HKCR\\ShockwaveFlash.ShockwaveFlash\\shell\\open\\command",
                      u"\"\\Apps\\Player.exe\" \"%1\" \u00e9");

  // A fresh Registry on the same root sees both values, so they reached the file and not just
  // memory.
  Registry other(root_);
  std::uint32_t again = 0;
  ASSERT_EQ(other.CreateKey(HKEY_CLASSES_ROOT, u".swf", again), ERROR_SUCCESS);
  std::uint8_t out[16] = {};
  std::uint32_t size = sizeof out, type = 0;
  ASSERT_EQ(other.QueryDefault(again, &type, out, &size), ERROR_SUCCESS);
  EXPECT_EQ(type, REG_BINARY);
  EXPECT_EQ(std::vector<std::uint8_t>(out, out + size), std::vector<std::uint8_t>(bytes, bytes + sizeof bytes));
  EXPECT_EQ(other.GetDefaultText(u"HKEY_CLASSES_ROOT\\ShockwaveFlash.ShockwaveFlash\\shell\\open\\command"),
            WString(u"\"\\Apps\\Player.exe\" \"%1\" \u00e9"));
}

TEST_F(RegistryTest, TextIsStoredAsUtf16leWithItsNul) {
  reg_.SetDefaultText(u"HKCR\\.swf", u"A\u00e9");
  std::uint32_t key = 0;
  ASSERT_EQ(reg_.CreateKey(HKEY_CLASSES_ROOT, u".swf", key), ERROR_SUCCESS);
  std::uint8_t out[16];
  std::uint32_t size = sizeof out, type = 0;
  ASSERT_EQ(reg_.QueryDefault(key, &type, out, &size), ERROR_SUCCESS);
  EXPECT_EQ(type, REG_SZ);
  // Each UTF-16 unit is two little-endian bytes: two characters plus the NUL make six bytes.
  EXPECT_EQ(std::vector<std::uint8_t>(out, out + size), (std::vector<std::uint8_t>{'A', 0, 0xe9, 0, 0, 0}));
}

TEST_F(RegistryTest, QueryReportsMissingValuesAndSizes) {
  std::uint32_t key = 0;
  ASSERT_EQ(reg_.CreateKey(HKEY_CLASSES_ROOT, u".swf", key), ERROR_SUCCESS);
  std::uint32_t size = 4, type = 99;
  std::uint8_t out[8] = {};
  // A key created with no default value reports not found, unlike the empty value set later.
  EXPECT_EQ(reg_.QueryDefault(key, &type, out, &size), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(reg_.GetDefaultText(u"HKCR\\.swf"), std::nullopt);
  EXPECT_EQ(reg_.GetDefaultText(u"HKCR\\.nothing"), std::nullopt);

  reg_.SetDefaultText(u"HKCR\\.swf", u"ShockwaveFlash");  // 15 UTF-16 units with the NUL
  // 15 units take 30 bytes, more than the 4 offered, so the call reports ERROR_MORE_DATA and puts
  // the needed size in size.
  EXPECT_EQ(reg_.QueryDefault(key, &type, out, &size), ERROR_MORE_DATA);
  EXPECT_EQ(size, 30u);
  EXPECT_EQ(out[0], 0) << "nothing is copied when the buffer is too small";

  size = 0;
  // A null buffer asks only for the size and type, and succeeds.
  EXPECT_EQ(reg_.QueryDefault(key, &type, nullptr, &size), ERROR_SUCCESS);  // size probe
  EXPECT_EQ(size, 30u);
  EXPECT_EQ(type, REG_SZ);

  std::uint8_t exact[30];
  // The type pointer may be null; size still holds 30 from the probe, exactly enough.
  EXPECT_EQ(reg_.QueryDefault(key, nullptr, exact, &size), ERROR_SUCCESS);
  EXPECT_EQ(exact[0], 'S');

  ASSERT_EQ(reg_.SetDefault(key, REG_SZ, nullptr, 0), ERROR_SUCCESS);  // an empty value still exists
  EXPECT_EQ(reg_.QueryDefault(key, &type, exact, &size), ERROR_SUCCESS);
  EXPECT_EQ(size, 0u);
  // An unknown handle is rejected.
  EXPECT_EQ(reg_.QueryDefault(12345, &type, exact, &size), ERROR_INVALID_HANDLE);
}

TEST_F(RegistryTest, KeysAreCaseInsensitiveAndIntermediatesAreCreated) {
  std::uint32_t deep = 0;
  // Creating the deep path also creates each key along the way.
  ASSERT_EQ(reg_.CreateKey(HKEY_CLASSES_ROOT, u"Tavlo.Movie\\Shell\\Open\\Command", deep), ERROR_SUCCESS);
  const char* cmd = "x";
  ASSERT_EQ(reg_.SetDefault(deep, REG_SZ, reinterpret_cast<const std::uint8_t*>(cmd), 1), ERROR_SUCCESS);

  // The intermediate key can be opened, and a child opened below its handle is the same deep key.
  std::uint32_t shell = 0, viaParent = 0;
  ASSERT_EQ(reg_.CreateKey(HKEY_CLASSES_ROOT, u"tavlo.movie\\SHELL", shell), ERROR_SUCCESS);
  // A new handle distinct from deep, because it names the intermediate Shell key.
  EXPECT_NE(shell, deep);
  std::uint32_t size = 0;
  EXPECT_EQ(reg_.QueryDefault(shell, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);
  // A path relative to a handle, in another case and with a trailing backslash, reaches the same
  // deep key and its one-byte value.
  ASSERT_EQ(reg_.CreateKey(shell, u"open\\COMMAND\\", viaParent), ERROR_SUCCESS);
  EXPECT_EQ(reg_.QueryDefault(viaParent, nullptr, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(size, 1u);

  for (const WString name :
       {u"HKCR\\TAVLO.MOVIE\\shell\\open\\command", u"hkey_classes_root\\Tavlo.Movie\\Shell\\Open\\Command",
        u"\\HKCR\\\\Tavlo.Movie\\Shell\\Open\\Command\\"}) {
    EXPECT_NE(reg_.GetDefaultText(name), std::nullopt) << ToUtf8(name);
  }
  EXPECT_EQ(reg_.GetDefaultText(u"HKCU\\Tavlo.Movie\\Shell\\Open\\Command"), std::nullopt);  // another root
  EXPECT_EQ(reg_.CreateKey(777, u"x", viaParent), ERROR_INVALID_HANDLE);

  // The simulated failure makes CreateKey report access denied.
  platform::Simulation::SetRegistryFail(reg_, true);
  EXPECT_EQ(reg_.CreateKey(HKEY_CLASSES_ROOT, u".swf", viaParent), ERROR_ACCESS_DENIED);
}

// Each damage is written over the file, then read twice with stderr captured: the message must
// appear exactly once, and the damaged bytes must be kept under the next free number.
TEST_F(RegistryTest, DamagedFileIsKeptAsideOnceAndTheRegistryStartsEmpty) {
  reg_.SetDefaultText(u"HKCR\\.swf", u"ShockwaveFlash.ShockwaveFlash");
  const std::string good = ReadHostFile(reg_.FilePath());

  // A flipped byte, a cut file, foreign bytes and an empty file are all damage.
  std::string flipped = good;
  // A single flipped bit in the middle must be detected.
  flipped[flipped.size() / 2] ^= 1;
  const std::string damages[] = {flipped, good.substr(0, good.size() - 3), "", std::string("\0\xff garbage", 10)};
  for (const auto& bytes : damages) {
    std::ofstream(reg_.FilePath(), std::ios::binary | std::ios::trunc) << bytes;
    testing::internal::CaptureStderr();
    EXPECT_EQ(reg_.GetDefaultText(u"HKCR\\.swf"), std::nullopt);
    EXPECT_EQ(reg_.GetDefaultText(u"HKCR\\.swf"), std::nullopt);
    const std::string err = testing::internal::GetCapturedStderr();
    // DamagedCopies already includes the copy made on this pass, so the first pass expects -1 and
    // the second -2.
    const std::string aside = reg_.FilePath() + ".damaged-" + std::to_string(DamagedCopies().size());
    EXPECT_EQ(err, "tavlo: registry file was damaged; kept it as " + aside + " and started an empty registry\n");
    EXPECT_EQ(ReadHostFile(aside), bytes);
    reg_.SetDefaultText(u"HKCR\\.swf", u"ShockwaveFlash.ShockwaveFlash");  // usable again
  }
  EXPECT_EQ(DamagedCopies().size(), std::size(damages));  // each kept, none overwritten

  // Damage made through the simulation hook is noticed on the next call, here CreateKey, which
  // still succeeds on the emptied registry.
  platform::Simulation::DamageRegistry(reg_);
  testing::internal::CaptureStderr();
  std::uint32_t key = 0;
  EXPECT_EQ(reg_.CreateKey(HKEY_CLASSES_ROOT, u".swf", key), ERROR_SUCCESS);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("registry file was damaged"), std::string::npos);
  EXPECT_EQ(DamagedCopies().size(), std::size(damages) + 1);
}

TEST_F(RegistryTest, DamagedFileFallsBackToThePreviousGoodCopyOnce) {
  reg_.SetDefaultText(u"HKCR\\.swf", u"first");
  // After two writes the file holds "second" and the .previous copy holds "first".
  reg_.SetDefaultText(u"HKCR\\.swf", u"second");  // "first" is now the previous copy
  const std::string previous = reg_.FilePath() + ".previous";
  std::string flipped = ReadHostFile(reg_.FilePath());
  flipped[flipped.size() / 2] ^= 1;
  std::ofstream(reg_.FilePath(), std::ios::binary | std::ios::trunc) << flipped;

  testing::internal::CaptureStderr();
  EXPECT_EQ(reg_.GetDefaultText(u"HKCR\\.swf"), u"first");
  EXPECT_EQ(reg_.GetDefaultText(u"HKCR\\.swf"), u"first");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "tavlo: registry file was damaged; kept it as " + reg_.FilePath() +
                                                        ".damaged-1 and went back to its previous copy\n");
  EXPECT_EQ(ReadHostFile(reg_.FilePath() + ".damaged-1"), flipped);
  // The previous copy now stands in place of the damaged file.
  EXPECT_EQ(ReadHostFile(reg_.FilePath()), ReadHostFile(previous));

  // Both damaged: both are kept aside and the registry starts empty.
  std::ofstream(reg_.FilePath(), std::ios::binary | std::ios::trunc) << flipped;
  // The previous copy is overwritten with content the registry also rejects, as the expected
  // message shows.
  std::ofstream(previous, std::ios::binary | std::ios::trunc) << "TAVLOREG 1\nEND 0\n";
  testing::internal::CaptureStderr();
  EXPECT_EQ(reg_.GetDefaultText(u"HKCR\\.swf"), std::nullopt);
  EXPECT_EQ(reg_.GetDefaultText(u"HKCR\\.swf"), std::nullopt);
  // Numbers are per file: the main file's -1 is taken, so it gets -2, while the previous copy gets
  // its first, -1.
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "tavlo: registry file and its previous copy were damaged; kept them as " + reg_.FilePath() +
                ".damaged-2 and " + previous + ".damaged-1 and started an empty registry\n");
}

// Each damage puts at the file's path something a plain read could block on or read without end: a
// fifo, a link to /dev/zero, or a file one byte over 16 MiB. Reading still returns "kept" from the
// previous copy, and afterwards the path holds a regular file again.
TEST_F(RegistryTest, FifoDeviceOrHugeFileInPlaceIsDamageNotAStall) {
  reg_.SetDefaultText(u"HKCR\\.swf", u"kept");
  reg_.SetDefaultText(u"HKCR\\.swf", u"kept");  // the previous copy holds it too
  const std::string path = reg_.FilePath();
  const auto fifo = [&] {
    fs::remove(path);
    ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
  };
  const auto endless = [&] {
    fs::remove(path);
    fs::create_symlink("/dev/zero", path);
  };
  // 16 << 20 is 16 MiB, so the file is one byte over.
  const auto huge = [&] { fs::resize_file(path, (std::uintmax_t{16} << 20) + 1); };
  const std::function<void()> damages[] = {fifo, endless, huge};
  for (const auto& damage : damages) {
    damage();
    testing::internal::CaptureStderr();
    EXPECT_EQ(reg_.GetDefaultText(u"HKCR\\.swf"), u"kept");
    EXPECT_NE(testing::internal::GetCapturedStderr().find("went back to its previous copy"), std::string::npos);
    // symlink_status looks at the path itself, so a leftover link or fifo would fail this check.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(path)));
  }
  // One damaged copy is kept per case.
  EXPECT_EQ(DamagedCopies().size(), std::size(damages));
}

// Two forked children each write 50 keys through their own Registry on the shared root; if one's
// save dropped the other's keys, the parent's check would miss them.
TEST_F(RegistryTest, ConcurrentProcessesLoseNoWrites) {
  constexpr int kKeys = 50;
  std::vector<pid_t> children;
  for (int child = 0; child < 2; ++child) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    // The child leaves through _exit, so the parent's exit handlers do not run again, and its exit
    // status carries whether any write failed.
    if (pid == 0) {
      Registry mine(root_);
      int failures = 0;
      for (int i = 0; i < kKeys; ++i) {
        const std::string name = KeyName(child, i);
        std::uint32_t key = 0;
        if (mine.CreateKey(HKEY_CLASSES_ROOT, WString(name.begin(), name.end()), key) != ERROR_SUCCESS ||
            mine.SetDefault(key, REG_BINARY, reinterpret_cast<const std::uint8_t*>(name.data()),
                            static_cast<std::uint32_t>(name.size())) != ERROR_SUCCESS) {
          ++failures;
        }
        mine.CloseKey(key);
      }
      ::_exit(failures == 0 ? 0 : 1);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    // Reaps each child and requires a clean exit, meaning each of its writes succeeded.
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }

  Registry check(root_);
  for (int child = 0; child < 2; ++child) {
    for (int i = 0; i < kKeys; ++i) {
      const std::string name = KeyName(child, i);
      std::uint32_t key = 0;
      ASSERT_EQ(check.CreateKey(HKEY_CLASSES_ROOT, WString(name.begin(), name.end()), key), ERROR_SUCCESS);
      char out[16] = {};
      std::uint32_t size = sizeof out;
      ASSERT_EQ(check.QueryDefault(key, nullptr, reinterpret_cast<std::uint8_t*>(out), &size), ERROR_SUCCESS) << name;
      EXPECT_EQ(std::string(out, size), name);
    }
  }
  // No damaged copies means neither process ever read the file in a state it rejected.
  EXPECT_TRUE(DamagedCopies().empty());
}

}  // namespace
