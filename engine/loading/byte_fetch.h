#pragma once
// An http:// download on its own thread whose bytes the engine takes piece by
// piece on its ticks, never waiting for the network.
#include <cstdint>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

namespace engine::loading {

class ByteFetch {
 public:
  // With `postBody` the request is a POST of it.
  ByteFetch(std::string url, std::uint64_t maxBytes, std::optional<std::string> postBody = std::nullopt);
  // Stops the download and waits for its thread (a stop wakes the transfer at once).
  ~ByteFetch();
  ByteFetch(const ByteFetch&) = delete;
  ByteFetch& operator=(const ByteFetch&) = delete;

  struct Progress {
    std::vector<std::uint8_t> bytes;  // arrived since the last poll
    bool done = false;                // nothing more will come
    std::string error;                // why it ended early (empty: the whole body came)
  };
  Progress Poll();

 private:
  std::mutex mu_;
  Progress state_;
  std::jthread thread_;
};

}  // namespace engine::loading
