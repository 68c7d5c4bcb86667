/*
 * Serves one kind of request from the desktop application and adds one flag to the reported state.
 * A request is checked, passed to the export service if that still exists, then answered and
 * finished. In the other direction, the service's status signal is forwarded as stateChanged,
 * after which fillState supplies the current value.
 */
#include "videowall/services/desktop_ipc_service/direct_export_service_proxy.h"

#include "videowall/checks/checks.h"

namespace desktop::videowall {

namespace {
using orvo::desktop::videowall::v1::ipc::VideowallRequest;
using orvo::desktop::videowall::v1::ipc::VideowallResponse;
using orvo::desktop::videowall::v1::ipc::VideowallState;
}  // namespace

DirectExportServiceProxy::DirectExportServiceProxy(DirectExportArchiveUIService* service, QObject* parent)
    : ServiceProxy(parent), m_service(service) {
  // A null service is accepted: nothing is connected, and the later methods test the pointer
  // again.
  if (service) {
    connect(service, &DirectExportArchiveUIService::updateExportStatus, this, &ServiceProxy::stateChanged);
  }
}

int DirectExportServiceProxy::requestCase() const { return VideowallRequest::kDirectExportServiceCommand; }

boost::asio::awaitable<void> DirectExportServiceProxy::onRequest(VideowallRequest& request,
                                                                 std::shared_ptr<VideowallRequestStream> rpc) {
  // A handler of the link must not throw for a broken precondition: it reports and gives up.
  if (!request.has_direct_export_service_command()) {
    checks::reportFailure("!(request.has_direct_export_service_command())",
                          "should contain direct export service command", __FILE__, __LINE__);
    co_return;
  }
  if (!rpc) {
    checks::reportFailure("!(rpc)", "rpc should be set", __FILE__, __LINE__);
    co_return;
  }
  const VideowallResponse answer = emptyAnswer();
  // A command without a cancel, or one that comes after the service is gone, gets the same empty
  // answer.
  if (request.direct_export_service_command().has_cancel_direct_archive_exports() && m_service) {
    m_service->cancelDirectExports();
  }
  co_await rpc->write(answer);
  co_await rpc->finish();
}

// Without a service the field stays as the caller left it, rather than being set to false.
void DirectExportServiceProxy::fillState(VideowallState& state) {
  if (m_service) {
    state.set_has_running_exports(m_service->hasRunningExports());
  }
}

}  // namespace desktop::videowall
