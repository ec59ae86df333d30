#include "engine/loading/load_channel.h"

#include <algorithm>
#include <iterator>

void LoadChannel::PublishHeader(const MovieHeader& header) {
  std::lock_guard lock(mu_);
  if (!state_.error.empty()) return;
  state_.header = header;
  state_.readyState = std::max(state_.readyState, 2);
}

void LoadChannel::PublishFrames(std::vector<StreamedFrame> frames) {
  std::lock_guard lock(mu_);
  if (!state_.error.empty()) return;
  state_.newFrames.insert(state_.newFrames.end(), std::make_move_iterator(frames.begin()),
                          std::make_move_iterator(frames.end()));
  state_.readyState = std::max(state_.readyState, 3);
}

void LoadChannel::Complete(LoadResult movie) {
  std::lock_guard lock(mu_);
  if (!state_.error.empty()) return;
  if (!state_.header) state_.header = movie.header;
  state_.movie = std::move(movie);
  state_.readyState = 4;
}

void LoadChannel::Fail(std::string reason) {
  std::lock_guard lock(mu_);
  state_ = LoadProgress();
  state_.error = reason.empty() ? "the movie could not be loaded" : std::move(reason);
}

void LoadChannel::BreakOff(std::string reason) {
  std::lock_guard lock(mu_);
  if (!state_.error.empty()) return;
  state_.movie.reset();
  state_.readyState = std::min(state_.readyState, 3);
  state_.error = reason.empty() ? "the movie broke off" : std::move(reason);
}

LoadProgress LoadChannel::Poll() {
  std::lock_guard lock(mu_);
  LoadProgress out;
  out.readyState = state_.readyState;
  out.error = state_.error;
  out.header = state_.header;
  out.newFrames = std::move(state_.newFrames);
  state_.newFrames.clear();
  out.movie = std::move(state_.movie);
  state_.movie.reset();
  return out;
}
