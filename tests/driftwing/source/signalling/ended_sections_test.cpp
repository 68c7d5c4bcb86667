/*
 * Feeds session descriptions to endedSections and checks how many of their media sections count as
 * over. A section counts when it is inactive or when its port is 0, and the rows cover the
 * exceptions to both.
 */
#include "signalling/ended_sections.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Orvo::Driftwing {
namespace {

const std::string kSession = "v=0\r\no=- 1 2 IN IP4 127.0.0.1\r\ns=-\r\nt=0 0\r\na=group:BUNDLE 0 1 2\r\n";

// Builds one media section from its m= line on. The caller's attributes follow the connection line
// in the given order, without their "a=" prefix.
std::string section(const std::string& kind, int port, const std::vector<std::string>& attributes) {
  std::string text = "m=" + kind + " " + std::to_string(port) + " UDP/TLS/RTP/SAVPF 96\r\nc=IN IP4 0.0.0.0\r\n";
  for (const std::string& attribute : attributes) {
    text += "a=" + attribute + "\r\n";
  }
  return text;
}

TEST(EndedSections, CountsInactiveAndRejectedSections) {
  struct Row {
    std::string name;
    std::string sdp;
    std::size_t ended;
  };
  const std::string live = section("video", 9, {"mid:0", "sendonly"});
  // Port 0 alone ends a section, except with bundle-only, where the port is that of the bundle;
  // bundle-only together with inactive still counts. An inactive line before the first m= line
  // belongs to no section. The row with bare line feeds counts 2: one inactive section and one on
  // port 0, while the audio section on port 9 is live. In the last row index 8 is the port digit
  // after "m=video ", so the port reads 01 and must not be taken for 0.
  const std::vector<Row> rows{
      {"nothing", "", 0},
      {"no section", kSession, 0},
      {"live sections", kSession + live + section("audio", 9, {"mid:1", "sendrecv"}) +
                            "m=application 9 UDP/DTLS/SCTP webrtc-datachannel\r\na=mid:2\r\n",
       0},
      {"an inactive section", kSession + live + section("video", 9, {"mid:1", "inactive"}), 1},
      {"a rejected section", kSession + live + section("video", 0, {"mid:1", "sendonly"}), 1},
      {"bundle-only on the bundle's port", kSession + live + section("video", 0, {"mid:1", "bundle-only", "sendonly"}),
       0},
      {"bundle-only and inactive", kSession + live + section("video", 0, {"mid:1", "bundle-only", "inactive"}), 1},
      // A two-way sound section whose edge only receives (the desktop's microphone) is in use.
      {"the edge receives only", kSession + live + section("audio", 9, {"mid:1", "recvonly"}), 0},
      {"inactive at session level only", "v=0\r\na=inactive\r\n" + live, 0},
      {"bare line feeds", "v=0\nm=video 9 RTP/AVP 96\na=inactive\nm=video 0 RTP/AVP 96\nm=audio 9 RTP/AVP 0\n", 2},
      {"a port that only begins with 0", kSession + section("video", 0, {}).replace(8, 1, "01"), 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(endedSections(row.sdp), row.ended);
  }
}

}  // namespace
}  // namespace Orvo::Driftwing
