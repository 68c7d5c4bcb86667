#pragma once

extern "C" {
#include <libavutil/rational.h>
}

#include <cstdint>

namespace Orvo::CloudArchive {

// A stream timestamp in seconds.
inline double seconds(AVRational timeBase, std::int64_t value) { return av_q2d(timeBase) * static_cast<double>(value); }

}  // namespace Orvo::CloudArchive
