/*
 * Runs FetchHttp on a jthread whose sink appends each piece under mu_, and Poll hands those bytes
 * over. thread_ is declared last, so mu_ and state_ already exist when the thread starts using
 * them.
 */
#include "engine/loading/byte_fetch.h"

#include "engine/loading/http_fetch.h"

namespace engine::loading {

ByteFetch::ByteFetch(std::string url, std::uint64_t maxBytes, std::optional<std::string> postBody)
    : thread_([this, url = std::move(url), maxBytes, post = std::move(postBody)](std::stop_token stop) {
        const std::string problem = FetchHttp(
            url, stop,
            [this](std::span<const std::uint8_t> piece) {
              std::lock_guard lock(mu_);
              state_.bytes.insert(state_.bytes.end(), piece.begin(), piece.end());
              return true;
            },
            maxBytes, post ? &*post : nullptr);
        std::lock_guard lock(mu_);
        state_.done = true;
        state_.error = problem;
      }) {}

ByteFetch::~ByteFetch() {
  thread_.request_stop();
  thread_.join();
}

ByteFetch::Progress ByteFetch::Poll() {
  std::lock_guard lock(mu_);
  // Only the bytes are taken; done and error stay in place, so each later poll still reports the
  // end.
  Progress out = std::move(state_);
  state_ = Progress{};
  state_.done = out.done;
  state_.error = out.error;
  return out;
}

}  // namespace engine::loading
