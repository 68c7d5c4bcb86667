#pragma once

#include "videowall/services/service.h"
#include "videowall/services/space_list_service/space_list_subscription.h"

#include <v3/hx27svc/commonmodels/space/pagination.pb.h>

#include <QString>

#include <cstdint>
#include <memory>

namespace desktop::videowall {

// Pages of the spaces the signed-in member can see, one subscription per page request.
class SpaceListService : public Service {
  Q_OBJECT

public:
  using Service::Service;

  // A new subscription for that page, already started; the caller's release stops it.
  virtual std::shared_ptr<SpaceListSubscription> subscribe(
      systems::orvo::api::ecosystem::v3::hx27svc::commonmodels::space::Pagination pagination,
      QString searchPhrase) = 0;
  virtual int64_t pageSize() const = 0;
};

}  // namespace desktop::videowall
