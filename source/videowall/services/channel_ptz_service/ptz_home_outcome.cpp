#include "videowall/services/channel_ptz_service/ptz_home_outcome.h"

#include <videowall/rpc/response_case_name.h>

namespace desktop::videowall {

namespace {

// A refusal names its error: a bad request is a notification, every other reason a popup.
PtzHomeOutcome failureOutcome(const google::protobuf::Message& response) {
  const QString name = QString::fromStdString(rpc::failureCaseName(response));
  return {name == "kBadRequest" ? PtzHomeOutcome::Kind::kNegativeNotification : PtzHomeOutcome::Kind::kPopup,
          name};
}

}  // namespace

PtzHomeOutcome setHomeOutcome(const ptz::SetChannelPtzHomeResponse& response) {
  if (response.has_success()) {
    return {PtzHomeOutcome::Kind::kPositiveNotification, "save_preset_title_home_aos"};
  }
  if (response.has_failure()) {
    return failureOutcome(response);
  }
  return {PtzHomeOutcome::Kind::kNothing, QString()};
}

PtzHomeOutcome goHomeOutcome(const ptz::GoToChannelPtzHomeResponse& response) {
  if (response.has_failure()) {
    return failureOutcome(response);
  }
  return {PtzHomeOutcome::Kind::kNothing, QString()};
}

}  // namespace desktop::videowall
