#pragma once

#include "videowall/services/service.h"

#include <v3/hx27svc/service/get_channel_calendar/service.grpc.pb.h>

#include <boost/asio/awaitable.hpp>

namespace desktop::videowall {

// Loads the days on which a channel has recordings.
class CalendarService : public Service {
  Q_OBJECT

public:
  using Request = systems::orvo::api::ecosystem::v3::hx27svc::service::get_channel_calendar::GetChannelCalendarRequest;
  using Response =
      systems::orvo::api::ecosystem::v3::hx27svc::service::get_channel_calendar::GetChannelCalendarResponse;

  using Service::Service;

  // The request must stay alive until the awaitable has completed. Raises the errors of the call:
  // "Channel is not set" without a channel, GrpcStatusException for a status other than OK; a
  // `failure` response is returned like any other.
  virtual boost::asio::awaitable<Response> loadCalendar(const Request& request) = 0;
};

}  // namespace desktop::videowall
