/*
 * Turns an incoming call command from the desktop application into a call on the doorbell service,
 * then acknowledges it with an empty answer and finishes the stream.
 */
#include "videowall/services/desktop_ipc_service/door_bell_call_service_proxy.h"

#include <cstdlib>

namespace desktop::videowall {

namespace {
using orvo::desktop::videowall::v1::ipc::VideowallRequest;
using orvo::desktop::videowall::v1::ipc::VideowallState;
}  // namespace

DoorBellCallServiceProxy::DoorBellCallServiceProxy(DoorbellCallService* service, QObject* parent)
    : ServiceProxy(parent), m_service(service) {}

int DoorBellCallServiceProxy::requestCase() const { return VideowallRequest::kDoorbellCallServiceCommand; }

boost::asio::awaitable<void> DoorBellCallServiceProxy::onRequest(VideowallRequest& request,
                                                                 std::shared_ptr<VideowallRequestStream> stream) {
  // Preconditions on the caller: the request must hold a doorbell command and the stream must be
  // set, or the process ends here.
  if (!request.has_doorbell_call_service_command() || !stream) {
    std::abort();
  }
  const auto& command = request.doorbell_call_service_command();
  // A command without a call is acknowledged and otherwise ignored.
  if (command.has_incoming_call() && m_service) {
    const auto& call = command.incoming_call();
    m_service->processIncomingCall(call.space_id(), call.video_edge_id(), call.channel_id(), call.device_name());
  }
  // The answer goes out even when the service is gone, and before finish, which ends the call.
  co_await stream->write(emptyAnswer());
  co_await stream->finish();
}

}  // namespace desktop::videowall
