#include "engine/loading/url_bytes.h"

#include <cstdio>

#include "engine/loading/byte_fetch.h"
#include "engine/loading/local_file.h"
#include "engine/loading/url_resolve.h"

namespace engine::loading {

struct UrlBytes::State {
  std::string url;
  std::unique_ptr<ByteFetch> fetch;  // while an http body is arriving
  std::vector<std::uint8_t> arrived;
  std::optional<std::vector<std::uint8_t>> bytes;
  bool done = false;
};

UrlBytes::UrlBytes(const std::string& url, std::uint64_t maxBytes, std::optional<std::string> postBody)
    : state_(std::make_shared<State>()) {
  state_->url = url;
  const std::string scheme = UrlScheme(url);
  if (scheme == "http" || scheme == "https") {
    state_->fetch = std::make_unique<ByteFetch>(url, maxBytes, std::move(postBody));
    return;
  }
  if (scheme == "file") state_->bytes = ReadLocalFile(FileUrlPath(url.substr(0, url.find('?'))), maxBytes);
  state_->done = true;
}

bool UrlBytes::Done() {
  State& s = *state_;
  if (s.done) return true;
  ByteFetch::Progress progress = s.fetch->Poll();
  s.arrived.insert(s.arrived.end(), progress.bytes.begin(), progress.bytes.end());
  if (!progress.done) return false;
  if (progress.error.empty()) {
    s.bytes = std::move(s.arrived);
  } else {
    std::fprintf(stderr, "tavlo: cannot load %s: %s\n", s.url.c_str(), progress.error.c_str());
  }
  s.arrived = {};
  s.fetch.reset();
  s.done = true;
  return true;
}

const std::optional<std::vector<std::uint8_t>>& UrlBytes::Bytes() const { return state_->bytes; }

}  // namespace engine::loading
