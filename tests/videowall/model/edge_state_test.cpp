/*
 * Checks how raw connection and channel states decide whether an edge or a channel is online and
 * whether a channel has an archive. A channel's answer combines its own state list, the state of
 * its edge and whether it is a mono channel.
 */
#include "videowall/model/edge_state.h"

#include "v2/common/video/videoedge/channel/channel.pb.h"
#include "v2/common/video/videoedge/video_edge.pb.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

namespace desktop::videowall::model {
namespace {

namespace videoedge = systems::orvo::api::desktop::v2::common::video::videoedge;

// Builds a protobuf list in place, so that each table row can state its channel states directly.
google::protobuf::RepeatedField<int> states(std::initializer_list<int> values) {
  google::protobuf::RepeatedField<int> list;
  for (const int value : values) list.Add(value);
  return list;
}

TEST(EdgeState, ConnectionState) {
  struct Row {
    int state;
    EdgeState edge;
    bool online;
  };
  // NONE and undeclared numbers map to kUnknown, not to kOffline, but isVideoEdgeOnline treats
  // both alike as not online.
  const std::vector<Row> rows{{videoedge::NONE, EdgeState::kUnknown, false},
                              {videoedge::OFFLINE, EdgeState::kOffline, false},
                              {videoedge::ONLINE, EdgeState::kOnline, true},
                              {3, EdgeState::kUnknown, false},
                              {-2, EdgeState::kUnknown, false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.state);
    EXPECT_EQ(edgeStateOf(row.state), row.edge);
    EXPECT_EQ(isVideoEdgeOnline(row.state), row.online);
  }
}

TEST(EdgeState, ChannelOnlineAndArchive) {
  namespace channel = videoedge::channel;
  struct Row {
    const char* name;
    google::protobuf::RepeatedField<int> states;
    int edge;
    // For a mono channel the edge alone decides: an empty list is online on an online edge, and a
    // listed ONLINE does not help on an offline one.
    bool mono;
    bool online;
    // Depends on HAVE_ARCHIVE in the list, so a channel that is not online can still have an
    // archive.
    bool archive;
  };
  const std::vector<Row> rows{
      {"online channel on an online edge", states({channel::ONLINE, channel::HAVE_ARCHIVE}), videoedge::ONLINE, false,
       true, true},
      {"online channel on an offline edge", states({channel::ONLINE}), videoedge::OFFLINE, false, false, false},
      {"online channel on an edge of unknown state", states({channel::ONLINE}), 3, false, false, false},
      {"channel without ONLINE", states({channel::RECORDING, channel::HAVE_ARCHIVE}), videoedge::ONLINE, false, false,
       true},
      {"mono channel follows its edge", states({}), videoedge::ONLINE, true, true, false},
      {"mono channel of an offline edge", states({channel::ONLINE}), videoedge::OFFLINE, true, false, false},
      {"empty list", states({}), videoedge::ONLINE, false, false, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(isChannelOnline(row.states, row.edge, row.mono), row.online);
    EXPECT_EQ(hasArchive(row.states), row.archive);
  }
}

}  // namespace
}  // namespace desktop::videowall::model
