#pragma once

#include <array>
#include <cstdint>

namespace orvo::desktop::utils::video {

// Small key-frame access units (Annex B) that a hardware decoder must decode before it is used.

// H.264 High profile, level 3.2, 1280x720: SPS, PPS and an IDR picture in four slices.
extern const std::array<std::uint8_t, 389> kH264TestFrame;

// H.265 Main profile, 1280x720: VPS, SPS, PPS and an IDR picture.
extern const std::array<std::uint8_t, 363> kHEVCMainTestFrame;

}  // namespace orvo::desktop::utils::video
