#pragma once

#include "v2/common/video/types.pb.h"

#include <QSize>

namespace desktop::videowall::model {

// No video picture is wider or higher than this; a larger side from the cloud is no size at all.
inline constexpr uint32_t kMaxVideoDimension = 65'535;

// The size of a channel's main stream, width by height of its main_resolution; an absent resolution
// is 0 by 0, and so is one with a side beyond kMaxVideoDimension (it would not even fit an int).
QSize mainStreamSize(const systems::orvo::api::desktop::v2::common::video::VideoResolution& resolution);

}  // namespace desktop::videowall::model
