#pragma once

#include "videowall/services/request_services/calendar_service.h"

#include <rpc_client/rpc_client.h>

#include <memory>

namespace desktop::videowall {

class CalendarServiceImpl : public CalendarService {
  Q_OBJECT

public:
  CalendarServiceImpl(agrpc::GrpcContext& context, QObject* parent);

  boost::asio::awaitable<Response> loadCalendar(const Request& request) override;

public Q_SLOTS:
  void setChannel(const std::shared_ptr<grpc::Channel>& channel);

private:
  orvo::desktop::rpc::RpcClient<
      systems::orvo::api::ecosystem::v3::hx27svc::service::get_channel_calendar::GetChannelCalendarService> m_client;
};

}  // namespace desktop::videowall
