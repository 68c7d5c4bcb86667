/*
 * Checks that mainStreamSize reads width and height from a parsed VideoResolution and that one
 * side out of range makes the whole size 0 by 0.
 */
#include "videowall/model/main_stream_size.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace desktop::videowall::model {
namespace {

using systems::orvo::api::desktop::v2::common::video::VideoResolution;

TEST(MainStreamSize, WidthByHeight) {
  struct Row {
    const char* name;
    std::string wire;  // a serialized VideoResolution
    QSize expected;
  };
  // Tags 0x08 and 0x10 are fields 1 and 2. Varints put the low 7 bits first: 0x80 0x0f is 0 + 15 *
  // 128 = 1920. The limit lies between 65535, which is kept, and 0x80 0x80 0x04, which is 65536.
  const std::vector<Row> rows{
      {"full HD", std::string("\x08\x80\x0f\x10\xb8\x08", 6), QSize(1920, 1080)},
      {"portrait", std::string("\x08\xb8\x08\x10\x80\x0f", 6), QSize(1080, 1920)},
      {"empty message", std::string(), QSize(0, 0)},
      {"width only", std::string("\x08\x80\x05", 3), QSize(640, 0)},
      {"largest side", std::string("\x08\xff\xff\x03\x10\x01", 6), QSize(65535, 1)},
      {"side beyond any picture", std::string("\x08\x80\x80\x04\x10\x01", 6), QSize(0, 0)},
      {"side beyond int", std::string("\x08\x80\x80\x80\x80\x08\x10\x01", 8), QSize(0, 0)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    VideoResolution resolution;
    ASSERT_TRUE(resolution.ParseFromString(row.wire));
    EXPECT_EQ(mainStreamSize(resolution), row.expected);
  }
  // A channel without main_resolution reads the default instance.
  EXPECT_EQ(mainStreamSize(VideoResolution::default_instance()), QSize(0, 0));
}

}  // namespace
}  // namespace desktop::videowall::model
