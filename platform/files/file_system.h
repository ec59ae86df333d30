#pragma once
// The device's file layer. Device paths begin with a backslash and live under
// the device root, a host folder; backslashes become slashes on the host. A
// path that begins with '/' is a host path and is used as it stands.
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "platform/files/regular_file.h"
#include "platform/types.h"

namespace platform {
class Simulation;
}

struct FileCloser {
  void operator()(std::FILE* f) const {
    if (f) std::fclose(f);
  }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

class FileSystem {
 public:
  explicit FileSystem(std::string hostRoot);

  const std::string& HostRoot() const { return hostRoot_; }

  // Host file name for a device or host path. A relative path (neither '\'
  // nor '/' first) is taken relative to the device root. ".." components of a
  // device path never climb above the device root.
  std::string HostPath(const WString& path) const;

  // Opens a file with a C stdio mode ("rb", "r", "wb", "w", "ab"). Returns
  // null when it cannot be opened (a missing folder is not created), or when a
  // writing mode names a path marked read-only (the device refuses it even
  // though the host user could write).
  FilePtr Open(const WString& path, const char* mode);

  // Deletes a file; false when it is missing or read-only (itself or a folder above it).
  bool Delete(const WString& path);
  bool Exists(const WString& path) const;

  // Marks a device file or folder (and everything below it) read-only, or undoes it.
  void SetReadOnly(const WString& path, bool readOnly);
  bool IsReadOnly(const WString& path) const;

  // Whole-file helpers; ReadAll returns false when the file cannot be opened.
  bool ReadAll(const WString& path, std::string& bytes) const;
  bool WriteAll(const WString& path, const std::string& bytes);

  // Reads a small state file: only a regular file of at most maxBytes, and
  // never waits on a FIFO or a device in its place.
  platform::ReadOutcome ReadRegular(const WString& path, std::size_t maxBytes, std::string& bytes) const;
  // Keeps a damaged file as "<host path>.damaged-<n>"; the new host name, or
  // nullopt when it cannot be moved (also when the path is read-only).
  std::optional<std::string> MoveAside(const WString& path);

 private:
  friend class platform::Simulation;
  std::string hostRoot_;
  std::set<std::string> readOnly_;         // host paths
  std::map<std::string, int> writeOpens_;  // host path -> count
};
