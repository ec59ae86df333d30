#include "engine/media/codec_log.h"

extern "C" {
#include <libavutil/log.h>
}

namespace engine::media {
void QuietCodecLog() { av_log_set_level(AV_LOG_QUIET); }
}  // namespace engine::media
