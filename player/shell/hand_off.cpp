// Writer side of the single-instance hand-off: a start whose command line
// names a readable file leaves the path for the running instance.
#include "player/shell/hand_off.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <string_view>

#include "platform/text.h"
#include "player/shell/player_app.h"

std::string HandOffRecord(const WString& commandLine) {
  const std::u16string_view kept = std::u16string_view(commandLine).substr(0, kHandOffBufferChars - 1);
  std::string record = ToUtf16Le(kept);
  if (kept.size() < kHandOffShortChars) {
    // The buffer's first 255 bytes: the command line, its terminator and zeros.
    record.resize(kHandOffRecordBytes, '\0');
  } else {
    record.append(2, '\0');
  }
  return record;
}

namespace {

// True when `path` names a regular file the program can open for reading.
// Anything else (a folder, or a pipe whose open would block the start) is
// refused before the open is tried.
bool IsReadableFile(FileSystem& files, const WString& path) {
  if (path.empty()) return false;
  struct stat st {};
  if (::stat(files.HostPath(path).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  return files.Open(path, "rb") != nullptr;
}

// Replaces the hand-off file whole: the record goes to a temporary file in the
// device root that is then renamed over it, so a reader never sees half a
// record. Nothing is left behind when any step fails; false then.
bool WriteHandOff(FileSystem& files, const std::string& record) {
  if (files.IsReadOnly(kHandOffPath)) return false;
  const WString temp = WString(kHandOffPath) + u"." + FromUtf8(std::to_string(::getpid())) + u".tmp";
  FilePtr f = files.Open(temp, "wb");
  if (!f) return false;
  const bool written = std::fwrite(record.data(), 1, record.size(), f.get()) == record.size();
  if (std::fclose(f.release()) != 0 || !written ||
      std::rename(files.HostPath(temp).c_str(), files.HostPath(kHandOffPath).c_str()) != 0) {
    files.Delete(temp);
    return false;
  }
  return true;
}

}  // namespace

bool CPlayerApp::InitApplication() {
  Device& d = GetDevice();
  // Every start begins from fresh process state, also a second run of the
  // application in one process.
  g_bCompanionPending = 1;
  // The help request starts the system's help viewer.
  d.AddSystemProgram(u"peghelp.exe");
  // A record that cannot be written (an unwritable device root) would leave
  // this start without its own movie: it is kept here for the first tick.
  m_unhandedMovie.clear();
  if (IsReadableFile(d.Files(), m_lpCmdLine) && !WriteHandOff(d.Files(), HandOffRecord(m_lpCmdLine)))
    m_unhandedMovie = m_lpCmdLine.substr(0, kHandOffBufferChars - 1);
  return CWinApp::InitApplication();
}
