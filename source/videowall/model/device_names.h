#pragma once

#include <string>
#include <string_view>

namespace desktop::videowall::model {

// The value names of About.Type and About.Color pick the device pictures of the user interface;
// a number the enumeration does not declare gives empty text.
std::string aboutTypeName(int type);
std::string aboutColorName(int color);

// The device kind the camera bar reads from the About.Type number: the kinds 1 to 6 in order,
// every other number unknown.
enum class DeviceKind { kUnknown = 0, kRecorder, kTurret, kBullet, kDome, kDoorbell, kIndoor };
DeviceKind deviceKindOf(int type);

// Every recorder type name contains "NVR"; the user interface shows a generic picture for them.
bool isRecorderTypeName(std::string_view typeName);

}  // namespace desktop::videowall::model
