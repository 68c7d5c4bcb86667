#pragma once

#include "videowall/services/multi_space_videowall_service/employee_access_rights.h"
#include "videowall/services/multi_space_videowall_service/multi_space_video_wall_subscription.h"
#include "videowall/services/service.h"

#include <QString>

#include <memory>

namespace desktop::videowall {

// The channels shown on the video wall, across all spaces of the user, kept current over one cloud
// stream. Every channel key has at most one subscription object; cells showing the same channel share
// it, and the cloud subscription ends when the last holder lets it go.
class MultiSpaceVideoWallService : public Service {
  Q_OBJECT

public:
  enum SubscriptionType {
    // The channel itself: subscribed at the cloud for as long as the object lives.
    kPrimary = 0,
    // A record the service derives from another channel (a recorder's copy of a camera); not sent to
    // the cloud unless a primary holder takes the same key too, and refused while there is no stream.
    kSecondary = 1,
  };

  using Service::Service;

  // The subscription of that channel; null for an empty id, or for kSecondary while no stream exists.
  virtual std::shared_ptr<MultiSpaceVideoWallSubscription> subscribe(const QString& spaceId, const QString& edgeId,
                                                                     const QString& channelId,
                                                                     SubscriptionType type) = 0;
  // The video wall's channel limit as the cloud last reported it; 0 before any report.
  virtual int getLimitExceededValue() const = 0;
  virtual EmployeeAccessRights getEmployeeAccessRights() const = 0;

Q_SIGNALS:
  void limitExceededValueChanged(int value);
};

}  // namespace desktop::videowall
