#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <cstdint>
#include <vector>

namespace Orvo::Driftwing::test {

// Access units (Annex B) of a stream that the ffmpeg program encodes: `frames` pictures of
// width x height, no B-frames.
std::vector<std::vector<uint8_t>> encodedAccessUnits(AVCodecID codec, int frames, int width = 160, int height = 120);

}  // namespace Orvo::Driftwing::test
