/*
 * Keeps one running instance per host root and module key. The process that takes a write lock on
 * a lock file, named from the key's hash, becomes the instance and listens on a Unix socket.
 * Another process can connect, send an "activate" line and wait for an "ok" line. The lock, not
 * the socket, decides who runs, so a leftover socket file is simply replaced. The instance picks
 * up requests by calling PollActivations, which returns at once when no client is waiting.
 */
#include "platform/services/single_instance.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

#include "platform/services/hash.h"

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr std::string_view kRequest = "activate";
constexpr std::string_view kReply = "ok";
// Bounds how long one client can hold up PollActivations while its request is read and answered.
constexpr milliseconds kServerReadTimeout{500};
// Longest line accepted without a newline, and also the size of each recv chunk.
constexpr std::size_t kMaxLine = 64;

std::string HexHash(std::string_view text) {
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(Fnv1a64(text)));
  return buf;
}

// Trailing slashes are dropped so "/dev/" and "/dev" give the same names, while a lone "/" is
// kept. The key becomes 16 hex digits, a fixed-length file name without slashes.
std::string BasePath(const std::string& hostRoot, const std::string& moduleKey) {
  std::string root = hostRoot;
  while (root.size() > 1 && root.back() == '/') root.pop_back();
  return root + "/.instance-" + HexHash(moduleKey);
}

std::optional<sockaddr_un> SocketAddress(const std::string& path) {
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  // sun_path must hold the path and its terminating NUL; a longer path gets no address.
  if (path.size() >= sizeof addr.sun_path) return std::nullopt;
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  return addr;
}

// A whole-file write lock owned by the open file description (like flock),
// so it is given up when the last descriptor sharing it closes, also at exit.
struct flock WholeFileLock(short type) {
  // l_start and l_len stay 0, which covers the whole file however far it grows.
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  return lock;
}

int MillisLeft(Clock::time_point deadline) {
  // Returns 0 once the deadline has passed, so callers treat it as timed out instead of passing
  // poll a negative, infinite timeout.
  const auto left = std::chrono::duration_cast<milliseconds>(deadline - Clock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

// Reads one line (without its '\n') from a non-blocking socket: until a
// newline, end of stream, kMaxLine bytes or the deadline.
std::optional<std::string> ReadLine(int fd, Clock::time_point deadline) {
  std::string line;
  for (;;) {
    char buf[kMaxLine];
    const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
    if (n > 0) {
      line.append(buf, static_cast<std::size_t>(n));
      if (const auto nl = line.find('\n'); nl != std::string::npos) return line.substr(0, nl);
      // With no newline yet, more than kMaxLine bytes fails: 64 bytes and then 10 more gives 74
      // and nullopt.
      if (line.size() > kMaxLine) return std::nullopt;
      continue;
    }
    // End of stream also ends the line, so a peer that sends "ok" and closes without a newline
    // still matches.
    if (n == 0) return line;
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) return std::nullopt;
    pollfd p{fd, POLLIN, 0};
    const int left = MillisLeft(deadline);
    // Only a timed-out or expired poll fails the read; any other poll result goes back to recv.
    if (left == 0 || ::poll(&p, 1, left) == 0) return std::nullopt;
  }
}

bool SendLine(int fd, std::string_view text, Clock::time_point deadline) {
  std::string line(text);
  line += '\n';
  std::string_view rest = line;
  while (!rest.empty()) {
    // MSG_NOSIGNAL turns a vanished peer into an EPIPE error instead of a SIGPIPE that would end
    // this process.
    const ssize_t n = ::send(fd, rest.data(), rest.size(), MSG_NOSIGNAL);
    if (n > 0) {
      rest.remove_prefix(static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    // A zero-byte send or EAGAIN falls through to wait for room to write.
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return false;
    pollfd p{fd, POLLOUT, 0};
    const int left = MillisLeft(deadline);
    if (left == 0 || ::poll(&p, 1, left) == 0) return false;
  }
  return true;
}

}  // namespace

std::string InstanceLockPath(const std::string& hostRoot, const std::string& moduleKey) {
  return BasePath(hostRoot, moduleKey) + ".lock";
}

std::string InstanceSocketPath(const std::string& hostRoot, const std::string& moduleKey) {
  const std::string beside = BasePath(hostRoot, moduleKey) + ".sock";
  if (SocketAddress(beside)) return beside;
  // Each distinct full path still gets its own /tmp name, because the name is hashed from that
  // path.
  return "/tmp/tavlo-" + HexHash(beside) + ".sock";  // a socket address holds at most 107 bytes
}

InstanceServer::InstanceServer(UniqueFd lock, UniqueFd listen, std::string socketPath)
    : lock_(std::move(lock)), listen_(std::move(listen)), socketPath_(std::move(socketPath)) {}

InstanceServer::InstanceServer(InstanceServer&& other) noexcept
    : lock_(std::move(other.lock_)),
      listen_(std::move(other.listen_)),
      socketPath_(std::exchange(other.socketPath_, std::string())) {}

InstanceServer& InstanceServer::operator=(InstanceServer&& other) noexcept {
  if (this != &other) {
    Release();
    lock_ = std::move(other.lock_);
    listen_ = std::move(other.listen_);
    socketPath_ = std::exchange(other.socketPath_, std::string());
  }
  return *this;
}

InstanceServer::~InstanceServer() { Release(); }

void InstanceServer::Release() {
  // The socket goes before the lock, so a successor's fresh socket is never removed.
  listen_.Reset();
  if (!socketPath_.empty()) ::unlink(socketPath_.c_str());
  socketPath_.clear();
  // Dropping this descriptor gives up the lock; from then on another process can Acquire.
  lock_.Reset();
}

std::optional<InstanceServer> InstanceServer::Acquire(const std::string& hostRoot, const std::string& moduleKey,
                                                      std::string* lockError) {
  const std::string lockPath = InstanceLockPath(hostRoot, moduleKey);
  UniqueFd lock(::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644));
  if (!lock.Valid()) {
    if (lockError) *lockError = "cannot create the instance lock " + lockPath + ": " + std::strerror(errno);
    return std::nullopt;
  }
  struct flock request = WholeFileLock(F_WRLCK);
  // F_OFD_SETLK never waits. When another instance holds the lock, it fails with EAGAIN or EACCES
  // and nullopt is returned with lockError untouched, which tells "already running" apart from a
  // real error.
  while (::fcntl(lock.Get(), F_OFD_SETLK, &request) != 0) {
    if (errno == EINTR) continue;
    if (lockError && errno != EAGAIN && errno != EACCES)
      *lockError = "cannot lock the instance lock " + lockPath + ": " + std::strerror(errno);
    return std::nullopt;
  }

  // We hold the lock, so a socket file left here is a crashed instance's: replace it.
  const std::string socketPath = InstanceSocketPath(hostRoot, moduleKey);
  ::unlink(socketPath.c_str());
  // Non-blocking, so accept4 in PollActivations returns at once when no client is waiting.
  UniqueFd listen(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
  const auto addr = SocketAddress(socketPath);
  if (!listen.Valid() || !addr || ::bind(listen.Get(), reinterpret_cast<const sockaddr*>(&*addr), sizeof *addr) != 0) {
    // Still the running instance, only without a way to be activated.
    return InstanceServer(std::move(lock), UniqueFd(), std::string());
  }
  // Up to 16 clients can wait; beyond that, connect fails with EAGAIN and RequestActivation
  // retries.
  if (::listen(listen.Get(), 16) != 0) {
    ::unlink(socketPath.c_str());
    return InstanceServer(std::move(lock), UniqueFd(), std::string());
  }
  return InstanceServer(std::move(lock), std::move(listen), socketPath);
}

int InstanceServer::PollActivations() {
  if (!listen_.Valid()) return 0;
  int activations = 0;
  for (;;) {
    // Accepted connections are non-blocking too, so ReadLine and SendLine wait only through poll,
    // bounded by the deadline.
    UniqueFd conn(::accept4(listen_.Get(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC));
    if (!conn.Valid()) {
      if (errno == EINTR || errno == ECONNABORTED) continue;
      break;  // EAGAIN: nothing more waiting
    }
    const auto deadline = Clock::now() + kServerReadTimeout;
    // Each client gets its own deadline covering both the read and the reply. A client that sends
    // anything else, or runs out of time, is closed without being counted.
    if (ReadLine(conn.Get(), deadline) == kRequest && SendLine(conn.Get(), kReply, deadline)) ++activations;
  }
  return activations;
}

bool RequestActivation(const std::string& hostRoot, const std::string& moduleKey, int timeoutMs) {
  const auto addr = SocketAddress(InstanceSocketPath(hostRoot, moduleKey));
  if (!addr) return false;
  // A 0 or negative timeout still makes one attempt at each step but gives up at the first wait.
  const auto deadline = Clock::now() + milliseconds(std::max(timeoutMs, 0));
  UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
  if (!fd.Valid()) return false;
  while (::connect(fd.Get(), reinterpret_cast<const sockaddr*>(&*addr), sizeof *addr) != 0) {
    if (errno == EINTR) continue;
    // A full backlog: the instance is alive but busy, so try again until the deadline.
    if (errno != EAGAIN || MillisLeft(deadline) == 0) return false;
    std::this_thread::sleep_for(milliseconds(10));
  }
  // True only when the instance replied, and the instance counts an activation exactly when its
  // reply is sent.
  return SendLine(fd.Get(), kRequest, deadline) && ReadLine(fd.Get(), deadline) == kReply;
}

bool InstanceRunning(const std::string& hostRoot, const std::string& moduleKey) {
  // Opened without O_CREAT, so a missing lock file gives false and no file is created.
  UniqueFd fd(::open(InstanceLockPath(hostRoot, moduleKey).c_str(), O_RDWR | O_CLOEXEC));
  if (!fd.Valid()) return false;
  struct flock probe = WholeFileLock(F_WRLCK);
  // F_OFD_GETLK reports a conflicting lock without taking one; l_type is set to F_UNLCK when
  // nothing would conflict. A failing fcntl also gives false.
  if (::fcntl(fd.Get(), F_OFD_GETLK, &probe) != 0) return false;
  return probe.l_type != F_UNLCK;
}
