/*
 * Reads a small file only when it is a regular file within a byte cap, reports each kind of
 * failure as a ReadOutcome, and turns an outcome into words. The open never waits, the file kind
 * comes from the opened descriptor, and the cap is checked both against fstat's size and against
 * the bytes actually read.
 */
#include "platform/files/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "platform/services/unique_fd.h"

namespace platform {

ReadOutcome ReadRegularFile(const std::string& hostPath, std::size_t maxBytes, std::string& bytes) {
  bytes.clear();
  // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
  UniqueFd fd(::open(hostPath.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!fd.Valid()) {
    if (errno == ENOENT) return ReadOutcome::kMissing;
    struct stat st {};
    // When open fails for some other reason, stat on the name tells a non-regular file apart from
    // a regular one that cannot be read.
    if (::stat(hostPath.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return ReadOutcome::kNotRegular;
    return ReadOutcome::kUnreadable;
  }
  struct stat st {};
  if (::fstat(fd.Get(), &st) != 0) return ReadOutcome::kUnreadable;
  if (!S_ISREG(st.st_mode)) return ReadOutcome::kNotRegular;
  if (static_cast<std::uint64_t>(st.st_size) > maxBytes) return ReadOutcome::kTooLarge;
  // The size may change while reading: never take in more than the cap.
  char buf[16384];
  for (;;) {
    const ssize_t n = ::read(fd.Get(), buf, sizeof buf);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      return ReadOutcome::kUnreadable;
    }
    bytes.append(buf, static_cast<std::size_t>(n));
    // Checked after appending, so the cap also holds for a file that grew after fstat; bytes may
    // briefly hold up to one buffer over the cap before being cleared.
    if (bytes.size() > maxBytes) {
      bytes.clear();
      return ReadOutcome::kTooLarge;
    }
  }
  return ReadOutcome::kOk;
}

const char* ReadOutcomeText(ReadOutcome outcome) {
  switch (outcome) {
    case ReadOutcome::kOk:
      return "";
    case ReadOutcome::kMissing:
      return "is missing";
    case ReadOutcome::kNotRegular:
      return "is not a regular file";
    case ReadOutcome::kTooLarge:
      return "is too large";
    case ReadOutcome::kUnreadable:
      return "cannot be read";
  }
  return "";
}

}  // namespace platform
