/*
 * Converts a protobuf resolution to a QSize, checking both sides before they are narrowed to int.
 */
#include "videowall/model/main_stream_size.h"

namespace desktop::videowall::model {

QSize mainStreamSize(const systems::orvo::api::desktop::v2::common::video::VideoResolution& resolution) {
  // One oversized side discards both: 70000 by 1080 gives 0 by 0, while a side of exactly 65535
  // passes.
  if (resolution.width() > kMaxVideoDimension || resolution.height() > kMaxVideoDimension) {
    return {0, 0};
  }
  return {static_cast<int>(resolution.width()), static_cast<int>(resolution.height())};
}

}  // namespace desktop::videowall::model
