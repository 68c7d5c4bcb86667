#include "videowall/services/request_services/calendar_service_impl.h"

#include <rpc_client/logging_rpc_client_observer.h>

namespace desktop::videowall {

using GetChannelCalendarCloud = systems::orvo::api::ecosystem::v3::hx27svc::service::get_channel_calendar::GetChannelCalendarService;

CalendarServiceImpl::CalendarServiceImpl(agrpc::GrpcContext& context, QObject* parent)
    : CalendarService(parent),
      m_client(context, std::make_shared<orvo::desktop::rpc::LoggingRpcClientObserver>(GetChannelCalendarCloud::service_full_name())) {}

boost::asio::awaitable<CalendarService::Response> CalendarServiceImpl::loadCalendar(const Request& request) {
  co_return co_await m_client.call<&GetChannelCalendarCloud::Stub::PrepareAsyncexecute>(request);
}

void CalendarServiceImpl::setChannel(const std::shared_ptr<grpc::Channel>& channel) { m_client.setChannel(channel); }

}  // namespace desktop::videowall
