/*
 * Maps raw About.Type and About.Color numbers to the enumeration's value names or to a DeviceKind,
 * testing each number before it is cast.
 */
#include "videowall/model/device_names.h"

#include "v2/common/video/videoedge/about/about.pb.h"

namespace desktop::videowall::model {

using systems::orvo::api::desktop::v2::common::video::videoedge::about::About;

std::string aboutTypeName(int type) {
  return About::Type_IsValid(type) ? About::Type_Name(static_cast<About::Type>(type)) : std::string();
}

std::string aboutColorName(int color) {
  return About::Color_IsValid(color) ? About::Color_Name(static_cast<About::Color>(color)) : std::string();
}

DeviceKind deviceKindOf(int type) {
  // The range test relies on the enumerators staying contiguous from kRecorder to kIndoor: 3 gives
  // kBullet, while 0 and 7 give kUnknown.
  return type >= static_cast<int>(DeviceKind::kRecorder) && type <= static_cast<int>(DeviceKind::kIndoor)
             ? static_cast<DeviceKind>(type)
             : DeviceKind::kUnknown;
}

// The search is case-sensitive and matches at any position; an empty name is no recorder.
bool isRecorderTypeName(std::string_view typeName) { return typeName.find("NVR") != std::string_view::npos; }

}  // namespace desktop::videowall::model
