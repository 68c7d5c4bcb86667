/*
 * Checks the record of ended streams, which is kept by session and SSRC and refuses a stream from
 * its end until a newly receiving section may use it.
 */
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
  // Announcing 9 readmits it and announcing only 8 does not. A section that announces no SSRC
  // could receive any stream, so the empty list readmits 9 too.
  const Case cases[] = {
      {"announces it", {7, 9}, true},
      {"announces others only", {8}, false},
      {"announces none", {}, true},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    EndedStreams ended;
    ended.end(1, {9});
    EXPECT_FALSE(ended.admits(1, 9));
    EXPECT_TRUE(ended.admits(0, 9)) << "another session's stream of the same SSRC";
    EXPECT_TRUE(ended.admits(1, 8));
    ended.readmit(test.announced);
    EXPECT_EQ(ended.admits(1, 9), test.readmits);
    // Being readmitted once must not protect a stream from ending again.
    ended.end(1, {9});
    EXPECT_FALSE(ended.admits(1, 9)) << "ended again";
  }
}

}  // namespace
}  // namespace Orvo::Driftwing::Rtc
