/*
 * Reads whole files under a size cap, replaces a file by writing a synced temporary beside it and
 * renaming it over the target, and moves a damaged file to the first free numbered name. Reads and
 * writes retry when a signal interrupts them.
 */
#include "platform/files/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/services/unique_fd.h"

namespace {

// write may take only part of the buffer, so the loop goes on until every byte is written.
bool WriteAllFd(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace

FileRead ReadWholeFile(const std::string& path, std::string& bytes, std::size_t maxBytes) {
  bytes.clear();
  const UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd.Valid()) return errno == ENOENT ? FileRead::Missing : FileRead::Error;
  struct stat st {};
  if (::fstat(fd.Get(), &st) == 0 && S_ISREG(st.st_mode) && static_cast<std::size_t>(st.st_size) > maxBytes)
    return FileRead::TooLarge;
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(fd.Get(), buf, sizeof buf);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      bytes.clear();
      return FileRead::Error;
    }
    if (bytes.size() + static_cast<std::size_t>(n) > maxBytes) {
      bytes.clear();
      return FileRead::TooLarge;
    }
    bytes.append(buf, static_cast<std::size_t>(n));
  }
  return FileRead::Ok;
}

bool ReplaceFile(const std::string& path, std::string_view bytes) {
  // The pid keeps two processes from sharing one temporary, and keeping it beside the target keeps
  // the rename within one file system.
  const std::string temp = path + ".tmp-" + std::to_string(::getpid());
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  const bool written = WriteAllFd(fd, bytes) && ::fsync(fd) == 0;
  // A failed close can mean lost data, so it counts as a failure too; the temporary is then
  // removed and the target is left untouched.
  if (::close(fd) != 0 || !written || ::rename(temp.c_str(), path.c_str()) != 0) {
    ::unlink(temp.c_str());
    return false;
  }
  // Everything up to and including the last slash; for "b.txt" rfind gives npos, npos+1 wraps to
  // 0, so "." is synced, which makes the rename itself reach the disk.
  const std::string folder = path.substr(0, path.rfind('/') + 1);
  const UniqueFd dir(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.Valid()) ::fsync(dir.Get());
  return true;
}

std::optional<std::string> MoveAside(const std::string& path) {
  for (int n = 1; n < 100000; ++n) {
    const std::string aside = path + ".damaged-" + std::to_string(n);
    // link fails with EEXIST on a name already taken, so no existing file is overwritten.
    if (::link(path.c_str(), aside.c_str()) == 0) {
      ::unlink(path.c_str());
      return aside;
    }
    if (errno == EEXIST) continue;
    // No hard links here: fall back to a checked rename (the caller keeps others out).
    if (::access(aside.c_str(), F_OK) == 0) continue;
    if (::rename(path.c_str(), aside.c_str()) == 0) return aside;
    return std::nullopt;
  }
  return std::nullopt;
}
