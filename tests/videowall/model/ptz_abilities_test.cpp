#include "videowall/model/ptz_abilities.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace desktop::videowall::model {
namespace {

using systems::orvo::api::desktop::v2::common::video::videoedge::mediadevice::VideoCapabilities;

VideoCapabilities::Ptz ptzOf(const std::string& wire) {
  VideoCapabilities::Ptz ptz;
  EXPECT_TRUE(ptz.ParseFromString(wire));
  return ptz;
}

TEST(PtzAbilities, FlagBitsAndPresets) {
  struct Row {
    const char* name;
    std::string wire;
    PtzAbilities expected;
  };
  const std::vector<Row> rows{
      {"pan-tilt, zoom, home position, 8 presets", std::string("\x0a\x03\x01\x02\x04\x10\x08", 7), {54, 8}},
      {"unpacked flags 1 and 2", std::string("\x08\x01\x08\x02", 4), {kPtzCanPantilt | kPtzCanZoom, 0}},
      {"focus only", std::string("\x0a\x01\x03", 3), {kPtzCanFocus, 0}},
      {"repeats, unspecified and unknown numbers", std::string("\x0a\x05\x00\x04\x04\x05\x1a", 7),
       {kPtzHaveHomePosition, 0}},
      {"nothing", std::string(), {0, 0}},
      {"negative presets are none", std::string("\x10\xff\xff\xff\xff\xff\xff\xff\xff\xff\x01", 11), {0, -1}},
      {"one preset", std::string("\x10\x01", 2), {kPtzHavePresets, 1}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(ptzAbilitiesOf(ptzOf(row.wire)), row.expected);
  }
  // An absent ptz message reads as no abilities.
  EXPECT_EQ(ptzAbilitiesOf(VideoCapabilities().ptz()), (PtzAbilities{0, 0}));
}

}  // namespace
}  // namespace desktop::videowall::model
