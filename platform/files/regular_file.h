#pragma once
// Reading small state files (settings, registry) safely: only regular files
// are read, never more than a cap, and opening never blocks (a FIFO or a
// device in their place is refused, not waited on). A damaged one is kept
// aside with MoveAside (platform/files/atomic_file.h).
#include <cstddef>
#include <string>

namespace platform {

enum class ReadOutcome {
  kOk,
  kMissing,     // no such file
  kNotRegular,  // a folder, FIFO, device or socket
  kTooLarge,    // more than the cap
  kUnreadable,  // it exists but cannot be opened or read
};

// Reads the whole of the regular file at hostPath into `bytes` when it holds at most maxBytes.
ReadOutcome ReadRegularFile(const std::string& hostPath, std::size_t maxBytes, std::string& bytes);

// What went wrong, in words ("is not a regular file", ...); empty for kOk.
const char* ReadOutcomeText(ReadOutcome outcome);

}  // namespace platform
