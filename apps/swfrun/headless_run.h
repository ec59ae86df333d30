#pragma once
// The engine alone on a virtual clock: loads a movie, runs its frames one after
// another with the input batches between them, and draws the last one.
#include <string>

#include "apps/swfrun/input_script.h"
#include "apps/swfrun/options.h"

namespace swfrun {

// Runs `options`; returns the exit status (problems as one line in `error`).
int RunMovie(const Options& options, std::optional<InputScript> input, std::string& error);

}  // namespace swfrun
