/*
 * Checks the small value types shared by the facade: ICE candidate lines parsed into fields, the
 * text names of states, and byte buffers whose copies share storage. Candidate parsing is all or
 * nothing, giving either a filled candidate or none. The tests are independent of each other and
 * keep no common state.
 */
#include "webrtc_facade/data_channel.h"
#include "webrtc_facade/rtc_types.h"

#include <gtest/gtest.h>

namespace Orvo::Driftwing::Rtc {
namespace {

TEST(CandidateLine, ParsesTheUsualShapes) {
  struct Row {
    std::string line;
    std::string type;
    std::string protocol;
    std::string address;
    int port;
  };
  // The expected values show what parsing normalises: an "a=" prefix is accepted, the protocol
  // comes out in lower case, and "host" and "srflx" become "local" and "stun", while "relay" and
  // "prflx" stay as they are.
  const std::vector<Row> rows{
      {"candidate:1 1 UDP 2122252543 192.168.1.5 50000 typ host", "local", "udp", "192.168.1.5", 50000},
      {"a=candidate:2 1 udp 1686052607 203.0.113.7 61000 typ srflx raddr 192.168.1.5 rport 50000", "stun", "udp",
       "203.0.113.7", 61000},
      {"candidate:3 1 TCP 1518280447 10.0.0.1 9 typ host tcptype active", "local", "tcp", "10.0.0.1", 9},
      {"candidate:4 1 udp 41885439 198.51.100.2 3478 typ relay raddr 0.0.0.0 rport 0", "relay", "udp", "198.51.100.2",
       3478},
      {"candidate:5 1 udp 1845501695 10.1.1.1 4000 typ prflx", "prflx", "udp", "10.1.1.1", 4000},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    const auto candidate = parseCandidateLine(row.line);
    ASSERT_TRUE(candidate);
    EXPECT_EQ(candidate->type, row.type);
    EXPECT_EQ(candidate->protocol, row.protocol);
    EXPECT_EQ(candidate->address, row.address);
    EXPECT_EQ(candidate->port, row.port);
  }
  // The second row is the one with a usable raddr and rport, the address behind the NAT.
  const auto reflexive = parseCandidateLine(rows[1].line);
  EXPECT_EQ(reflexive->relatedAddress, "192.168.1.5");
  EXPECT_EQ(reflexive->relatedPort, 50000);
  EXPECT_NE(reflexive->toString().find("203.0.113.7:61000"), std::string::npos);
}

TEST(CandidateLine, RefusesOtherShapes) {
  // In order: nothing at all, no fields, no "typ" keyword, a wrong prefix, a component that is not
  // a number, a port above 65535 and an unknown type.
  for (const std::string line : {"", "candidate:", "candidate:1 1 udp 1 1.2.3.4 5 host", "cand:1 1 udp 1 1.2.3.4 5 typ host",
                                 "candidate:1 x udp 1 1.2.3.4 5 typ host", "candidate:1 1 udp 1 1.2.3.4 70000 typ host",
                                 "candidate:1 1 udp 1 1.2.3.4 5 typ weird"}) {
    SCOPED_TRACE(line);
    EXPECT_FALSE(parseCandidateLine(line));
  }
}

// The ICE names carry a longer prefix than their enumerators, such as kIceGatheringComplete for
// kComplete. A value without an enumerator, here 42, gives an empty name.
TEST(StateNames, AreTheEnumeratorIdentifiers) {
  EXPECT_EQ(peerConnectionStateName(PeerConnectionState::kConnected), "kConnected");
  EXPECT_EQ(peerConnectionStateName(static_cast<PeerConnectionState>(42)), "");
  EXPECT_EQ(signalingStateName(SignalingState::kHaveRemoteOffer), "kHaveRemoteOffer");
  EXPECT_EQ(iceConnectionStateName(IceConnectionState::kDisconnected), "kIceConnectionDisconnected");
  EXPECT_EQ(iceGatheringStateName(IceGatheringState::kComplete), "kIceGatheringComplete");
  EXPECT_EQ(dataStateName(DataState::kClosing), "kClosing");
  EXPECT_EQ(mediaKindName(MediaKind::kVideo), "video");
}

TEST(SharedBytes, CopiesShareTheStorage) {
  const SharedBytes bytes = SharedBytes::fromString("abc");
  const SharedBytes copy = bytes;  // NOLINT(performance-unnecessary-copy-initialization)
  // Equal text would also hold for a deep copy, so the storage itself is compared.
  EXPECT_TRUE(copy.sharesWith(bytes));
  EXPECT_EQ(copy.view(), "abc");
  EXPECT_TRUE(SharedBytes().empty());
}

}  // namespace
}  // namespace Orvo::Driftwing::Rtc
