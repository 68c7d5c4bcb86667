/*
 * Pins how the answer to setting or going to the PTZ home position turns into a PtzHomeOutcome, a
 * kind plus a text key. Each test fills a protobuf response by hand or from wire bytes, passes it
 * to setHomeOutcome or goHomeOutcome and compares the whole value, so a wrong key fails just like
 * a wrong kind.
 */
#include <videowall/services/channel_ptz_service/ptz_home_outcome.h>

#include <gtest/gtest.h>

namespace desktop::videowall {
namespace {

namespace ptz = systems::orvo::api::desktop::v2::video::videoedge::channel::ptz;
using HomeKind = PtzHomeOutcome::Kind;

TEST(PtzHomeOutcome, SuccessNotifiesOnlyForSettingHome) {
  ptz::SetChannelPtzHomeResponse set;
  // 0x0a 0x00 is field 1 with length 0: an empty submessage that still counts as present. The
  // explicit size 2 keeps the trailing NUL.
  ASSERT_TRUE(set.ParseFromString(std::string("\x0a\x00", 2)));
  EXPECT_EQ(setHomeOutcome(set), (PtzHomeOutcome{HomeKind::kPositiveNotification, "save_preset_title_home_aos"}));

  ptz::GoToChannelPtzHomeResponse go;
  go.mutable_success();
  EXPECT_EQ(goHomeOutcome(go), (PtzHomeOutcome{HomeKind::kNothing, QString()}));
}

TEST(PtzHomeOutcome, ABadRequestIsANotificationEveryOtherRefusalAPopup) {
  ptz::SetChannelPtzHomeResponse badRequest;
  badRequest.mutable_failure()->mutable_bad_request();
  EXPECT_EQ(setHomeOutcome(badRequest), (PtzHomeOutcome{HomeKind::kNegativeNotification, "kBadRequest"}));

  ptz::GoToChannelPtzHomeResponse unavailable;
  unavailable.mutable_failure()->mutable_ptz_temporary_unavailable();
  EXPECT_EQ(goHomeOutcome(unavailable), (PtzHomeOutcome{HomeKind::kPopup, "kPtzTemporaryUnavailable"}));

  ptz::GoToChannelPtzHomeResponse noReason;
  noReason.mutable_failure();
  EXPECT_EQ(goHomeOutcome(noReason), (PtzHomeOutcome{HomeKind::kPopup, "ERROR_NOT_SET"}));

  // Field 9 of the failure is unknown to this schema.
  ptz::SetChannelPtzHomeResponse unknown;
  // 0x12 0x02 opens field 2 with two bytes of content. 0x4a is 9 * 8 + 2, so field 9,
  // length-delimited, and 0x00 is its empty body.
  ASSERT_TRUE(unknown.ParseFromString(std::string("\x12\x02\x4a\x00", 4)));
  EXPECT_EQ(setHomeOutcome(unknown), (PtzHomeOutcome{HomeKind::kPopup, "ERROR_NOT_SET"}));
}

TEST(PtzHomeOutcome, AnAnswerWithNeitherCaseShowsNothing) {
  EXPECT_EQ(setHomeOutcome({}), (PtzHomeOutcome{HomeKind::kNothing, QString()}));
  EXPECT_EQ(goHomeOutcome({}), (PtzHomeOutcome{HomeKind::kNothing, QString()}));
}

}  // namespace
}  // namespace desktop::videowall
