#pragma once
// The codec library logs damaged data on stderr by itself; the engine reports
// damage in its own words, once per sound or video, so the library is kept quiet.
namespace engine::media {
void QuietCodecLog();
}
