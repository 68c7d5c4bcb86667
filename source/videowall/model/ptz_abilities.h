#pragma once

#include "v2/common/video/videoedge/mediadevice/media_device_capabilities.pb.h"

#include <cstdint>

namespace desktop::videowall::model {

// A live cell's PTZ abilities as a set of bits: bit n for Ptz flag n (1 to 4), bit 5 for presets.
inline constexpr int kPtzCanPantilt = 1 << 1;
inline constexpr int kPtzCanZoom = 1 << 2;
inline constexpr int kPtzCanFocus = 1 << 3;
inline constexpr int kPtzHaveHomePosition = 1 << 4;
inline constexpr int kPtzHavePresets = 1 << 5;

struct PtzAbilities {
  int flags = 0;
  int32_t maxPresets = 0;

  bool operator==(const PtzAbilities&) const = default;
};

// An absent ptz message reads as no flags and no presets.
PtzAbilities ptzAbilitiesOf(
    const systems::orvo::api::desktop::v2::common::video::videoedge::mediadevice::VideoCapabilities::Ptz& ptz);

}  // namespace desktop::videowall::model
