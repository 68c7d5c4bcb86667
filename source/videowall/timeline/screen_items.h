#pragma once

#include "videowall/timeline/timeline_types.h"

#include <vector>

namespace Timeline {

// One drawn range, in absolute logical pixels (time / seconds per pixel).
struct ScreenItem {
  double from = 0;
  double to = 0;
  Kind kind = kOffline;

  bool operator==(const ScreenItem& other) const = default;
};

// Cuts the items at the cut points (the view passes day starts), maps them to logical pixels snapped
// outward to the device-pixel grid, and resolves shared device pixels in favour of the higher kind.
// Empty when either scale is 0.
std::vector<ScreenItem> buildScreenItems(const TimelineItems& items, std::vector<long long> cutPoints,
                                         double secondsPerPixel, double devicePixelRatio);

}  // namespace Timeline
