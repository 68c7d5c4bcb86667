/*
 * Maps the SDP type names to the enum and back; the match is exact, so a capital letter, a
 * trailing space or a hyphen gives no type.
 */
#include "signalling/sdp_type.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Orvo::Driftwing {
namespace {

TEST(SdpType, Names) {
  struct Row {
    std::string name;
    std::optional<SdpType> type;
  };
  const std::vector<Row> rows{
      {"offer", SdpType::kOffer},     {"pranswer", SdpType::kPrAnswer}, {"answer", SdpType::kAnswer},
      {"rollback", SdpType::kRollback}, {"Offer", std::nullopt},         {"ANSWER", std::nullopt},
      {"answer ", std::nullopt},      {"", std::nullopt},               {"pr-answer", std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(sdpTypeFromName(row.name), row.type);
    // Only known names have a way back, and it must return the very text that was read.
    if (row.type) {
      EXPECT_EQ(sdpTypeName(*row.type), row.name);
    }
  }
}

}  // namespace
}  // namespace Orvo::Driftwing
