// The hand-off record a starting instance leaves for the running one.
#include "player/shell/hand_off.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "platform/text.h"
#include "player/res/player_resources.h"
#include "player/shell/player_app.h"
#include "tests/player/shell_rig.h"

namespace {

namespace fs = std::filesystem;
using shelltest::DeviceRig;

// A device path of exactly `length` characters, "\" then folders of at most
// 100 characters (host names have a length limit), ending in `tail`.
WString PathOfLength(std::size_t length, const WString& tail = u".swf") {
  WString path = u"\\";
  char16_t letter = u'a';
  while (path.size() + tail.size() < length) {
    const std::size_t room = length - tail.size() - path.size();
    const std::size_t part = room > 101 ? 100 : room;
    path.append(part, letter++);
    if (path.size() + tail.size() < length) path += u'\\';
  }
  return path + tail;
}

// What the running instance finds in the record: the characters up to the
// first zero among the 127 whole characters, and whether a zero was there.
struct Decoded {
  WString text;
  bool terminated = false;
};
Decoded Decode(const std::string& record) {
  Decoded d;
  for (std::size_t i = 0; i + 1 < record.size(); i += 2) {
    const char16_t c =
        static_cast<char16_t>(static_cast<unsigned char>(record[i]) | static_cast<unsigned char>(record[i + 1]) << 8);
    if (c == 0) {
      d.terminated = true;
      break;
    }
    d.text += c;
  }
  return d;
}

class HandOffTest : public ::testing::Test {
 protected:
  // Starts the program's InitApplication with `commandLine`; returns its result.
  bool Start(const WString& commandLine) {
    app_.Bind(rig_.device, PlayerResources(), commandLine);
    return app_.InitApplication();
  }
  // Creates a device file (and its folders).
  void MakeFile(const WString& path) {
    const std::string host = rig_.files.HostPath(path);
    fs::create_directories(fs::path(host).parent_path());
    ASSERT_TRUE(rig_.files.WriteAll(path, "FWS"));
  }
  std::optional<std::string> Record() {
    std::string bytes;
    if (!rig_.files.ReadAll(kHandOffPath, bytes)) return std::nullopt;
    return bytes;
  }
  // Names in the device root other than the hand-off file (leftover temporaries would show here).
  std::vector<std::string> Strays() {
    std::vector<std::string> names;
    const std::string handOff = fs::path(rig_.files.HostPath(kHandOffPath)).filename().string();
    for (const auto& e : fs::directory_iterator(root_.Path())) {
      const std::string name = e.path().filename().string();
      if (name != handOff && e.is_regular_file() && name.find("A347BD5F") != std::string::npos) names.push_back(name);
    }
    return names;
  }

  TempDir root_{"tavlo-hand-off"};
  DeviceRig rig_{root_.Path()};
  CPlayerApp app_;
};

TEST_F(HandOffTest, RecordHoldsTheWholePathAndOlderReadersGetWhatTheyGotBefore) {
  struct Case {
    std::size_t length;
    std::size_t arrives;  // characters the running instance receives
    std::size_t size;     // bytes in the record
  };
  const Case cases[] = {{10, 10, 255},   {126, 126, 255}, {127, 127, 255}, {128, 128, 258},
                        {130, 130, 262}, {255, 255, 512}, {300, 255, 512}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    const WString path = PathOfLength(c.length);
    ASSERT_EQ(path.size(), c.length);
    MakeFile(path);
    ASSERT_TRUE(Start(path));
    const std::optional<std::string> record = Record();
    ASSERT_TRUE(record);
    ASSERT_EQ(record->size(), c.size);
    EXPECT_EQ(*record, HandOffRecord(path));
    const Decoded d = Decode(*record);
    EXPECT_EQ(d.text, path.substr(0, c.arrives));
    EXPECT_EQ(d.terminated, c.length != 127);  // 127 characters fill 254 of today's 255 bytes
    // A reader of the first 255 bytes finds what the 255-byte record gave it.
    const std::string older = record->substr(0, 255);
    EXPECT_EQ(Decode(older).text, path.substr(0, std::min<std::size_t>(c.length, 127)));
    // Byte 254 is the low byte of character 127.
    const char16_t c127 = c.length > 127 ? path[127] : 0;
    EXPECT_EQ(static_cast<unsigned char>((*record)[254]), c127 & 0xFF);
    if (c.length <= 126) {
      // Everything after the terminator is zero.
      EXPECT_EQ(record->find_first_not_of('\0', 2 * c.length), std::string::npos);
    }
    EXPECT_TRUE(Strays().empty());
  }
}

TEST_F(HandOffTest, CharactersAreLittleEndianAndUnchanged) {
  // Non-ASCII characters, blanks and quotes pass as they are, low byte first.
  const WString path = u"\\\"Mü sic\" \u6f22.swf";
  MakeFile(path);
  ASSERT_TRUE(Start(path));
  const std::optional<std::string> record = Record();
  ASSERT_TRUE(record);
  EXPECT_EQ(Decode(*record).text, path);
  const std::size_t han = path.find(u'\u6f22');
  EXPECT_EQ(static_cast<unsigned char>((*record)[2 * han]), 0x22);
  EXPECT_EQ(static_cast<unsigned char>((*record)[2 * han + 1]), 0x6F);
}

TEST_F(HandOffTest, HostPathIsHandedOverAsGiven) {
  const std::string host = root_.Path() + "/clip.swf";
  ASSERT_TRUE(rig_.files.WriteAll(FromUtf8(host), "FWS"));
  ASSERT_TRUE(Start(FromUtf8(host)));
  ASSERT_TRUE(Record());
  EXPECT_EQ(Decode(*Record()).text, FromUtf8(host).substr(0, 255));
}

TEST_F(HandOffTest, NothingWrittenWhenCommandLineIsNoReadableFile) {
  MakeFile(u"\\Movies\\a.swf");
  ASSERT_EQ(::mkfifo(rig_.files.HostPath(u"\\pipe").c_str(), 0600), 0);
  const WString cases[] = {u"",
                           u"\\Movies\\missing.swf",
                           u"\\Movies",  // a folder opens under stdio but is no file
                           u"\\",
                           u"http://example.com/a.swf",
                           u"\"\\Movies\\a.swf\"",  // quotes are not removed
                           u"\\pipe"};              // must not block the start
  for (const WString& commandLine : cases) {
    SCOPED_TRACE(ToUtf8(commandLine));
    EXPECT_TRUE(Start(commandLine));
    EXPECT_FALSE(Record());
  }
  EXPECT_TRUE(Strays().empty());
}

TEST_F(HandOffTest, LaterStartReplacesUnreadRecord) {
  MakeFile(PathOfLength(126));
  MakeFile(u"\\b.swf");
  ASSERT_TRUE(Start(PathOfLength(126)));
  ASSERT_TRUE(Start(u"\\b.swf"));
  const std::optional<std::string> record = Record();
  ASSERT_TRUE(record);
  EXPECT_EQ(*record, HandOffRecord(u"\\b.swf"));  // no tail of the longer record survives
  EXPECT_TRUE(Strays().empty());
}

TEST_F(HandOffTest, ReadOnlyDeviceWritesNothingAndLeavesNoTemporary) {
  MakeFile(u"\\a.swf");
  for (const WString& readOnly : {WString(kHandOffPath), WString(u"\\")}) {
    SCOPED_TRACE(ToUtf8(readOnly));
    rig_.files.SetReadOnly(readOnly, true);
    EXPECT_TRUE(Start(u"\\a.swf"));
    EXPECT_FALSE(Record());
    EXPECT_TRUE(Strays().empty());
    rig_.files.SetReadOnly(readOnly, false);
  }
}

}  // namespace
