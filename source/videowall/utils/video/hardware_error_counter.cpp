/*
 * A success on any packet clears the count, while EAGAIN, software failures and failures on other
 * than key frames leave it unchanged.
 */
#include "videowall/utils/video/hardware_error_counter.h"

extern "C" {
#include <libavutil/error.h>
}

namespace orvo::desktop::utils::video {

bool HardwareErrorCounter::onDecodeResult(int result, bool hardware, bool keyFrame) {
  if (result >= 0) {
    errors = 0;
  } else if (result != AVERROR(EAGAIN) && hardware && keyFrame) {
    ++errors;
  }
  return errors >= kLimit;
}

}  // namespace orvo::desktop::utils::video
