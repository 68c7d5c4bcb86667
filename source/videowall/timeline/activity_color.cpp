#include "videowall/timeline/activity_color.h"

#include <array>

namespace Timeline {

QColor activityColor(int kind) {
  static constexpr std::array<QRgb, 8> kColors = {
      0xff725c,  // offline
      0xadadad,  // permanent record
      0x5ae4aa,  // motion
      0xadf75e,  // vehicle
      0xa280ff,  // pet
      0x03a9f4,  // human
      0xf8df52,  // video scenario
      0x96ccdb,  // ring
  };
  if (kind < 0 || kind >= static_cast<int>(kColors.size())) {
    return QColor(Qt::white);
  }
  return QColor::fromRgb(kColors[static_cast<size_t>(kind)]);
}

}  // namespace Timeline
