#pragma once
// One running instance per module across real processes. The named object is
// a lock file under the device root, ".instance-<hash>.lock", where <hash> is
// the 64-bit FNV-1a of the UTF-8 module path in hex, write-locked for the life
// of the running instance (an open-file-description lock: given up when its
// descriptors close, also on a crash). A local stream socket beside it
// (".sock"; under /tmp when that path would not fit a socket address) carries
// a second start's "activate" request to the running instance, which answers
// "ok".
#include <optional>
#include <string>

#include "platform/services/unique_fd.h"

class InstanceServer {  // held by the running (first) instance
 public:
  // Tries to become the running instance for moduleKey under hostRoot.
  // nullopt when another process (or another server in this one) holds it,
  // or when the lock file cannot be created; then `lockError` (when given)
  // says why, and stays empty when the lock is merely held.
  static std::optional<InstanceServer> Acquire(const std::string& hostRoot, const std::string& moduleKey,
                                               std::string* lockError = nullptr);

  InstanceServer(InstanceServer&& other) noexcept;
  InstanceServer& operator=(InstanceServer&& other) noexcept;
  InstanceServer(const InstanceServer&) = delete;
  InstanceServer& operator=(const InstanceServer&) = delete;
  ~InstanceServer();  // closes the socket and removes its file, then gives up the lock

  // Accepts every connection waiting now, answers each "activate" with "ok"
  // and returns how many there were. Does not wait for new connections; a
  // connected client's request is awaited for at most half a second.
  int PollActivations();
  // The listening socket (non-blocking), for a loop that wants to poll() it;
  // -1 when the socket could not be set up.
  int Fd() const { return listen_.Get(); }

 private:
  InstanceServer(UniqueFd lock, UniqueFd listen, std::string socketPath);
  void Release();

  UniqueFd lock_;
  UniqueFd listen_;
  std::string socketPath_;  // empty when there is no socket file to remove
};

// A second start asks the running instance to come forward. True when it
// answered "ok" within `timeoutMs`; false at once when nothing is listening.
bool RequestActivation(const std::string& hostRoot, const std::string& moduleKey, int timeoutMs = 2000);

// Whether some process holds the instance lock for moduleKey now. Probing does
// not take the lock, so it never makes a concurrent Acquire fail.
bool InstanceRunning(const std::string& hostRoot, const std::string& moduleKey);

// Host names of the lock file and of the socket for moduleKey (for tests and diagnostics).
std::string InstanceLockPath(const std::string& hostRoot, const std::string& moduleKey);
std::string InstanceSocketPath(const std::string& hostRoot, const std::string& moduleKey);
