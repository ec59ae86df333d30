#pragma once
// The bytes behind a URL a script loads: a local file is read at once, an
// http(s) body arrives on a worker thread and is taken in on the engine's
// frames, never waiting for the network. Copies share one load.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine::loading {

class ByteFetch;

class UrlBytes {
 public:
  // `url` is absolute: file:// (its query string names no part of the file) or http(s)://.
  // Anything else, a missing file or a body over `maxBytes` fails.
  // An http(s) load with `postBody` POSTs it.
  UrlBytes(const std::string& url, std::uint64_t maxBytes, std::optional<std::string> postBody = std::nullopt);

  // True once everything that will come has come (at once for a file).
  bool Done();
  // The whole body once done, or nullopt when it could not be had.
  const std::optional<std::vector<std::uint8_t>>& Bytes() const;

 private:
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace engine::loading
