// The 50 ms poll: the control sends no events, so everything that follows the
// movie's own progress, and the hand-off from a second start, happens here.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <utility>

#include "framework/app.h"
#include "platform/text.h"
#include "player/host/player_view.h"
#include "player/shell/hand_off.h"
#include "player/shell/main_frame.h"
#include "player/shell/player_app.h"

// True until the companion movie has been tried (or a hand-off file took its place).
std::uint8_t g_bCompanionPending = 1;

namespace {
constexpr std::size_t kModulePathChars = 256;  // the module-path buffer, terminator included
}  // namespace

// Reads up to a whole record from an open hand-off file.
static std::string ReadRecord(std::FILE* f) {
  std::string bytes(kHandOffMaxRecordBytes, '\0');
  bytes.resize(std::fread(bytes.data(), 1, kHandOffMaxRecordBytes, f));
  return bytes;
}

// Reads and deletes the hand-off file. The file is first renamed to a name of
// this process's own, so a record written while it is being read lands under
// the public name and waits for the next tick instead of being deleted unread.
// A file that cannot be moved or deleted is taken once and then ignored until
// its content changes, so it cannot restart the movie on every tick.
static std::optional<WString> TakeHandOff(Device& d, std::optional<std::string>& stuckRecord) {
  FileSystem& files = d.Files();
  const WString taken = WString(kHandOffPath) + u"." + FromUtf8(std::to_string(::getpid())) + u".taken";
  struct stat st {};
  if (!files.IsReadOnly(kHandOffPath) && ::stat(files.HostPath(kHandOffPath).c_str(), &st) == 0 &&
      S_ISREG(st.st_mode) && std::rename(files.HostPath(kHandOffPath).c_str(), files.HostPath(taken).c_str()) == 0) {
    stuckRecord.reset();
    std::string bytes;
    if (FilePtr f = files.Open(taken, "rb")) bytes = ReadRecord(f.get());
    files.Delete(taken);
    return FromUtf16Le(bytes);
  }
  FilePtr f = files.Open(kHandOffPath, "rb");
  if (!f) {
    stuckRecord.reset();
    return std::nullopt;
  }
  std::string bytes = ReadRecord(f.get());
  f.reset();
  if (files.Delete(kHandOffPath)) {
    stuckRecord.reset();
  } else {
    if (stuckRecord == bytes) return std::nullopt;
    stuckRecord = bytes;
  }
  // The path: 16-bit little-endian characters up to the first zero character.
  return FromUtf16Le(bytes);
}

void CPlayerView::OnPollTimer(UINT) {
  Device& d = Dev();
  CMainFrame* frame = Frame();
  const HWND foreground = d.GetForegroundWindow();
  if (foreground && (foreground == GetParentHwnd() || foreground == m_hWnd)) RegisterHotKeys();

  if (!m_flash.ControlWindow()) return;

  if (const std::optional<WString> path = TakeHandOff(d, stuckHandOff_)) {
    g_bCompanionPending = 0;
    OnStop();
    OpenMovieUrl(u"file://" + *path);
    return;
  }

  auto* app = dynamic_cast<CPlayerApp*>(AfxGetApp());
  if (g_bCompanionPending && app && !app->m_unhandedMovie.empty()) {
    g_bCompanionPending = 0;
    OnStop();
    OpenMovieUrl(u"file://" + std::exchange(app->m_unhandedMovie, WString()));
    return;
  }
  if (g_bCompanionPending) {
    WString module = d.ModulePath().substr(0, kModulePathChars - 1);
    // A module path too long to take ".swf" within the buffer has no companion movie.
    if (module.size() + 4 < kModulePathChars) OpenMovieUrl(u"file://" + module + u".swf");
    g_bCompanionPending = 0;
  }

  if (m_flash.GetReadyState() < 2) return;
  if (m_flash.GetReadyState() < 4) return;

  if (m_flash.GetTotalFrames() > m_seekBar.GetRangeMax()) m_seekBar.SetRangeMax(m_flash.GetTotalFrames(), false);
  if (m_bFullScreen && frame) frame->ApplyScreenMode(true);
  ApplyMovieTransform();

  if (!m_flash.GetPlaying()) {
    if (m_hBacklightReq) OnPause();
    ShowPausedLook();
  } else {
    m_seekBar.SetPos(m_flash.GetFrameNum(), true);
    ShowPlayingLook();
    KeepAwakeTick();
  }
}
