/*
 * Checks the two translations of the ICE settings: the server list received from signalling into
 * the entries for the media layer, and the local filter settings into the protobuf message that is
 * sent. Both are called as plain functions on values built here, so the tests need no connection.
 */
#include "signalling/ice_configuration.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Orvo::Driftwing {
namespace {

namespace webrtc = systems::orvo::api::desktop::v2::common::video::webrtc;

// The first server mixes three URL schemes under one login and the second has a single URL and no
// login, so the rows show which URLs change and that each login stays with its own server.
TEST(IceConfiguration, Servers) {
  google::protobuf::RepeatedPtrField<webrtc::IceServer> servers;
  auto* turn = servers.Add();
  turn->add_urls("turn:turn.example:3478");
  turn->add_urls("turns:turn.example:5349");
  turn->add_urls("stun:stun.example:3478");
  turn->set_username("user");
  turn->set_credential("secret");
  servers.Add()->add_urls("stun:other.example");

  struct Row {
    const char* name;
    bool turnOverTcp;
    std::vector<IceServerEntry> expected;
  };
  // With the option on, "?transport=tcp" is appended to the turn: and turns: URLs, while stun:
  // URLs stay as they are. Servers and URLs keep their order, and a login that was not set comes
  // out as empty strings.
  const std::vector<Row> rows{
      {"option off (the video wall)",
       false,
       {{{"turn:turn.example:3478", "turns:turn.example:5349", "stun:stun.example:3478"}, "user", "secret"},
        {{"stun:other.example"}, "", ""}}},
      {"option on",
       true,
       {{{"turn:turn.example:3478?transport=tcp", "turns:turn.example:5349?transport=tcp", "stun:stun.example:3478"},
         "user",
         "secret"},
        {{"stun:other.example"}, "", ""}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(iceServerEntries(servers, row.turnOverTcp), row.expected);
  }
  EXPECT_TRUE(iceServerEntries({}, true).empty());
}

// Default settings admit every candidate type and both protocols and do not force TCP for TURN.
TEST(IceConfiguration, CandidateFilters) {
  const auto videoWall = iceCandidateFilters(IceFilterSettings());
  EXPECT_TRUE(videoWall.type_filter().host());
  EXPECT_TRUE(videoWall.type_filter().reflexive());
  EXPECT_TRUE(videoWall.type_filter().relay());
  EXPECT_TRUE(videoWall.protocol_filter().tcp());
  EXPECT_TRUE(videoWall.protocol_filter().udp());
  EXPECT_FALSE(videoWall.force_tcp_for_turn());

  // Host, relay, tcp and forceTcpForTurn are the opposite of the defaults checked above, so a
  // setting that was ignored would show here.
  const auto restricted = iceCandidateFilters(
      {.host = false, .reflexive = true, .relay = false, .tcp = false, .udp = true, .forceTcpForTurn = true});
  EXPECT_FALSE(restricted.type_filter().host());
  EXPECT_TRUE(restricted.type_filter().reflexive());
  EXPECT_FALSE(restricted.type_filter().relay());
  EXPECT_FALSE(restricted.protocol_filter().tcp());
  EXPECT_TRUE(restricted.protocol_filter().udp());
  EXPECT_TRUE(restricted.force_tcp_for_turn());
  // Both filter messages are sent even when every flag in them is off.
  const auto none = iceCandidateFilters(
      {.host = false, .reflexive = false, .relay = false, .tcp = false, .udp = false, .forceTcpForTurn = false});
  // The expected bytes are fields 1 and 2, each a nested message of length 0. The explicit length
  // 4 is needed because the text holds zero bytes: without it the string would end after the first
  // byte.
  EXPECT_EQ(none.SerializeAsString(), std::string("\x0a\x00\x12\x00", 4));
}

}  // namespace
}  // namespace Orvo::Driftwing
