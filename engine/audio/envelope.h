#pragma once
// The sound info's envelope: left and right levels at points in 44.1 kHz
// samples, straight lines between the points, the first level before the
// first point and the last level after the last.
#include <cstdint>
#include <span>

#include "swf/records/sound.h"

namespace engine::audio {

struct EnvelopeLevel {
  float left = 1, right = 1;  // factors, 1 = as recorded
};

EnvelopeLevel EnvelopeAt(std::span<const swf::SoundEnvelopePoint> envelope, std::uint64_t pos44);

}  // namespace engine::audio
