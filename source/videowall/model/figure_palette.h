#pragma once

#include <orvo/video/v1/metadata/metadata.pb.h>

#include <cstdint>

namespace desktop::videowall::model {

// The colour of a figure as 0xAARRGGBB: its `Figure.color` read through the palette of its set's
// `Figures.type` (object detector, line crossing, or any other type); 0, fully clear, where that
// palette has no entry. The overlay draws it; the forwarding to the desktop application passes its
// red, green and blue.
uint32_t figureColor(orvo::video::v1::metadata::Figures::Type type, int color);

}  // namespace desktop::videowall::model
