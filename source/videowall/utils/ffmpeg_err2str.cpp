/*
 * Turns error codes into text with av_strerror, which writes a generic message even for a code it
 * does not know.
 */
#include "videowall/utils/ffmpeg_err2str.h"

#include <array>

extern "C" {
#include <libavutil/error.h>
}

namespace orvo::desktop::utils {

const char* ffmpeg_err2str(int error) {
  thread_local std::array<char, 64> text{};
  av_strerror(error, text.data(), text.size());
  return text.data();
}

}  // namespace orvo::desktop::utils
