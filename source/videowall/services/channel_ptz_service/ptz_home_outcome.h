#pragma once

#include <v2/video/videoedge/channel/ptz/go_to_ptz_home_request.pb.h>
#include <v2/video/videoedge/channel/ptz/set_ptz_home_request.pb.h>

#include <QString>

namespace desktop::videowall {

namespace ptz = systems::orvo::api::desktop::v2::video::videoedge::channel::ptz;

// What the PTZ control shows for the cloud's answer to a home-position request.
struct PtzHomeOutcome {
  enum class Kind { kNothing, kPositiveNotification, kNegativeNotification, kPopup };

  Kind kind;
  // The translation key of the notification or popup; empty with kNothing.
  QString key;

  bool operator==(const PtzHomeOutcome&) const = default;
};

PtzHomeOutcome setHomeOutcome(const ptz::SetChannelPtzHomeResponse& response);
PtzHomeOutcome goHomeOutcome(const ptz::GoToChannelPtzHomeResponse& response);

}  // namespace desktop::videowall
