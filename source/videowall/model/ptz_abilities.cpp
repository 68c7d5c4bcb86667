/*
 * Folds the repeated PTZ flags and the preset count of a capabilities message into one bit set.
 */
#include "videowall/model/ptz_abilities.h"

namespace desktop::videowall::model {

using systems::orvo::api::desktop::v2::common::video::videoedge::mediadevice::VideoCapabilities;

PtzAbilities ptzAbilitiesOf(const VideoCapabilities::Ptz& ptz) {
  PtzAbilities abilities{.flags = 0, .maxPresets = ptz.max_presets()};
  for (const int flag : ptz.flags()) {
    // Numbers outside 1 to 4 are dropped before the shift, so a 5 cannot pass for kPtzHavePresets;
    // flags 1 and 3 give 2 | 8 = 10.
    if (flag >= VideoCapabilities::Ptz::CAN_PANTILT && flag <= VideoCapabilities::Ptz::HAVE_HOME_POSITION) {
      abilities.flags |= 1 << flag;
    }
  }
  if (ptz.max_presets() > 0) {
    abilities.flags |= kPtzHavePresets;
  }
  return abilities;
}

}  // namespace desktop::videowall::model
