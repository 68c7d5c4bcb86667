#include "webrtc_facade/gst/ended_streams.h"

#include <gtest/gtest.h>

#include <vector>

namespace Orvo::Driftwing::Rtc {
namespace {

TEST(EndedStreamsTest, DropsAnEndedStreamOfItsSessionUntilASectionMayUseItAgain) {
  struct Case {
    const char* name;
    std::vector<std::uint32_t> announced;  // by the section that starts receiving
    bool readmits;
  };
  const Case cases[] = {
      {"announces it", {7, 9}, true},
      {"announces others only", {8}, false},
      {"announces none", {}, true},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    EndedStreams ended;
    ended.end(1, {9}, [] {});
    EXPECT_FALSE(ended.admits(1, 9));
    EXPECT_TRUE(ended.admits(0, 9)) << "another session's stream of the same SSRC";
    EXPECT_TRUE(ended.admits(1, 8));
    ended.readmit(test.announced);
    EXPECT_EQ(ended.admits(1, 9), test.readmits);
  }
}

TEST(EndedStreamsTest, HandsEachReleaseOnceToItsOwnSession) {
  EndedStreams ended;
  std::vector<int> released;
  ended.end(0, {1}, [&] { released.push_back(1); });
  ended.end(0, {2}, [&] { released.push_back(2); });
  ended.end(3, {4}, [&] { released.push_back(4); });
  // Readmitting a stream does not spare what its ended section held.
  ended.readmit({1});
  EXPECT_TRUE(ended.takeDue(5).empty());
  for (const auto& release : ended.takeDue(0)) {
    release();
  }
  EXPECT_EQ(released, (std::vector<int>{1, 2}));
  EXPECT_TRUE(ended.takeDue(0).empty());
  EXPECT_EQ(ended.takeDue(3).size(), 1u);
  EXPECT_FALSE(ended.admits(0, 2)) << "a released stream's late packets still go";
}

}  // namespace
}  // namespace Orvo::Driftwing::Rtc
