/*
 * Checks how exportArchiveOutcome() turns an export response into a kind, a title key, a
 * description key and a number. The responses are built in memory, so neither a cloud nor an event
 * loop takes part. Exceeded limits run as a parameterized suite over the waiting time; the
 * accepted export and the other refusals have tests of their own.
 */
#include <videowall/services/request_services/export_archive_outcome.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace desktop::videowall {
namespace {

using ExportResponse = systems::orvo::api::desktop::v2::video::videoedge::archive::ExportArchiveResponse;
using ExportKind = ExportArchiveOutcome::Kind;

ExportResponse limitExceeded(std::optional<int64_t> seconds) {
  ExportResponse response;
  auto* limit = response.mutable_failure()->mutable_exports_limit_exceeded();
  // Without seconds the timeout message stays absent, which differs on the wire from a timeout of
  // 0.
  if (seconds) {
    limit->mutable_timeout()->set_seconds(*seconds);
    // Almost a full second is added to show that the fraction is ignored: 3540 s must stay 59
    // minutes, where counting it would give 60.
    limit->mutable_timeout()->set_nanos(999999999);
  }
  return response;
}

// The value counts minutes or hours, depending on which key goes with it.
struct WaitCase {
  std::optional<int64_t> seconds;
  const char* key;
  int64_t value;
};

class ExportLimitWait : public testing::TestWithParam<WaitCase> {};

TEST_P(ExportLimitWait, RoundsUpToMinutesOrHours) {
  const WaitCase& wait = GetParam();
  // The parentheses keep the macro from splitting the braced initializer at its commas.
  EXPECT_EQ(exportArchiveOutcome(limitExceeded(wait.seconds)),
            (ExportArchiveOutcome{ExportKind::kLimitDialog, "exports_limit_exceeded", wait.key, wait.value}));
}

// Minutes are rounded up first, and hours take over once that result reaches 60: 61 s gives 2 min,
// 3540 s gives 59 min, but 3541 s would give 60 min and so becomes 1 h. Hours are rounded up from
// the seconds: 3601 s gives 2 h. A missing or negative wait gives 0 min. The largest value rules
// out rounding by adding 3599 before the division, which would overflow.
INSTANTIATE_TEST_SUITE_P(Waits, ExportLimitWait,
                         testing::Values(WaitCase{std::nullopt, "exports_limit_exceeded_descr_min", 0},
                                         WaitCase{0, "exports_limit_exceeded_descr_min", 0},
                                         WaitCase{61, "exports_limit_exceeded_descr_min", 2},
                                         WaitCase{3540, "exports_limit_exceeded_descr_min", 59},
                                         WaitCase{3541, "exports_limit_exceeded_descr_hours", 1},
                                         WaitCase{3599, "exports_limit_exceeded_descr_hours", 1},
                                         WaitCase{3601, "exports_limit_exceeded_descr_hours", 2},
                                         WaitCase{7201, "exports_limit_exceeded_descr_hours", 3},
                                         WaitCase{-5, "exports_limit_exceeded_descr_min", 0},
                                         // 9223372036854775807 s = 2562047788015215 h + 1807 s.
                                         WaitCase{std::numeric_limits<int64_t>::max(),
                                                  "exports_limit_exceeded_descr_hours", 2562047788015216}));

TEST(ExportArchiveOutcome, AcceptedExportWithoutIdentifier) {
  ExportResponse response;
  // Calling the mutable accessor is enough to select the success case, even though nothing is
  // filled in.
  response.mutable_success();
  EXPECT_EQ(exportArchiveOutcome(response),
            (ExportArchiveOutcome{ExportKind::kAccepted, "preparing_download_title", "preparing_download_descr"}));
}

TEST(ExportArchiveOutcome, OtherRefusalsAreNotificationsKeyedByTheErrorCase) {
  ExportResponse parallel;
  parallel.mutable_failure()->mutable_too_many_parallel_exports();
  EXPECT_EQ(exportArchiveOutcome(parallel),
            (ExportArchiveOutcome{ExportKind::kNegativeNotification, "kTooManyParallelExports", QString()}));

  ExportResponse noReason;
  noReason.mutable_failure();
  EXPECT_EQ(exportArchiveOutcome(noReason).titleKey, "ERROR_NOT_SET");

  // An error case this schema does not know stays an unknown field: no case is set.
  ExportResponse unknown;
  // Field 2 with length 2, holding field 10 with length 0. The length 4 is given because the last
  // byte is zero and would otherwise be lost.
  ASSERT_TRUE(unknown.ParseFromString(std::string("\x12\x02\x52\x00", 4)));
  EXPECT_EQ(exportArchiveOutcome(unknown),
            (ExportArchiveOutcome{ExportKind::kNegativeNotification, "ERROR_NOT_SET", QString()}));

  // A response with neither success nor failure counts as a refusal, not as an accepted export.
  EXPECT_EQ(exportArchiveOutcome(ExportResponse()).kind, ExportKind::kNegativeNotification);
  EXPECT_EQ(exportArchiveOutcome(ExportResponse()).titleKey, "ERROR_NOT_SET");
}

}  // namespace
}  // namespace desktop::videowall
