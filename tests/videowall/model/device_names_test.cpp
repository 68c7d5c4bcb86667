/*
 * Pins the lookups from raw device type and color numbers to names and device kinds, and the test
 * that recognises a recorder by its type name. Numbers without a name give an empty string,
 * negative ones included.
 */
#include "videowall/model/device_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace desktop::videowall::model {
namespace {

TEST(DeviceNames, TypeNamesAndKinds) {
  struct Row {
    int type;
    std::string name;
    DeviceKind kind;
  };
  // Having a name does not imply having a kind: 7 is named NVR_MODEL_7, yet its kind is kUnknown.
  // Of the numbers listed, 1 to 6 have a kind.
  const std::vector<Row> rows{
      {0, "TYPE_UNKNOWN", DeviceKind::kUnknown},   {1, "NVR", DeviceKind::kRecorder},
      {2, "TURRET", DeviceKind::kTurret},          {3, "BULLET", DeviceKind::kBullet},
      {4, "DOME_MODEL_4", DeviceKind::kDome},      {5, "DOORBELL", DeviceKind::kDoorbell},
      {6, "INDOOR", DeviceKind::kIndoor},          {7, "NVR_MODEL_7", DeviceKind::kUnknown},
      {9, "NVR_MODEL_9", DeviceKind::kUnknown},    {10, "", DeviceKind::kUnknown},
      {11, "NVR_MODEL_11", DeviceKind::kUnknown},  {14, "", DeviceKind::kUnknown},
      {16, "NVR_MODEL_16", DeviceKind::kUnknown},  {17, "TURRET_MODEL_17", DeviceKind::kUnknown},
      {22, "BULLET_MODEL_22", DeviceKind::kUnknown}, {27, "DOME_MODEL_27", DeviceKind::kUnknown},
      {28, "BATTERY_MODEL_28", DeviceKind::kUnknown}, {29, "", DeviceKind::kUnknown},
      {99, "", DeviceKind::kUnknown},              {-1, "", DeviceKind::kUnknown},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.type);
    EXPECT_EQ(aboutTypeName(row.type), row.name);
    EXPECT_EQ(deviceKindOf(row.type), row.kind);
  }
}

TEST(DeviceNames, ColorNames) {
  const std::vector<std::pair<int, std::string>> rows{
      {0, "COLOR_UNKNOWN"}, {1, "WHITE"}, {2, "BLACK"}, {3, "GREY"}, {4, "GRAPHITE"}, {5, ""}, {-3, ""}};
  for (const auto& [color, name] : rows) {
    EXPECT_EQ(aboutColorName(color), name) << color;
  }
}

TEST(DeviceNames, EveryRecorderNameContainsNvr) {
  // These count as recorders by name, although deviceKindOf gives kRecorder for 1 but kUnknown for
  // 7.
  for (const int type : {1, 7, 8, 9, 11, 12, 13, 15, 16}) {
    EXPECT_TRUE(isRecorderTypeName(aboutTypeName(type))) << type;
  }
  // 14 has an empty name, which must not pass as a recorder either.
  for (const int type : {0, 2, 3, 4, 5, 6, 17, 20, 23, 28, 14}) {
    EXPECT_FALSE(isRecorderTypeName(aboutTypeName(type))) << type;
  }
}

}  // namespace
}  // namespace desktop::videowall::model
