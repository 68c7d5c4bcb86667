#include "videowall/services/request_services/export_archive_outcome.h"

#include <videowall/rpc/response_case_name.h>

#include <algorithm>

namespace desktop::videowall {

namespace {

// A negative wait counts as none. Rounded up without adding first: the cloud's value may be as large as
// int64 holds.
int64_t divideRoundingUp(int64_t value, int64_t divisor) {
  const int64_t wait = std::max<int64_t>(value, 0);
  return wait / divisor + (wait % divisor != 0 ? 1 : 0);
}

}  // namespace

ExportArchiveOutcome exportArchiveOutcome(
    const systems::orvo::api::desktop::v2::video::videoedge::archive::ExportArchiveResponse& response) {
  if (response.has_success()) {
    return {ExportArchiveOutcome::Kind::kAccepted, "preparing_download_title", "preparing_download_descr"};
  }
  if (response.failure().has_exports_limit_exceeded()) {
    const int64_t seconds = response.failure().exports_limit_exceeded().timeout().seconds();
    const int64_t minutes = divideRoundingUp(seconds, 60);
    if (minutes > 59) {
      return {ExportArchiveOutcome::Kind::kLimitDialog, "exports_limit_exceeded",
              "exports_limit_exceeded_descr_hours", divideRoundingUp(seconds, 3600)};
    }
    return {ExportArchiveOutcome::Kind::kLimitDialog, "exports_limit_exceeded", "exports_limit_exceeded_descr_min",
            minutes};
  }
  return {ExportArchiveOutcome::Kind::kNegativeNotification,
          QString::fromStdString(rpc::failureCaseName(response)), QString()};
}

}  // namespace desktop::videowall
