/*
 * Turns monitor commands from the link into calls on MonitorsService and copies that service's
 * monitors into the reported state. A command runs first, is then acknowledged with an empty
 * answer, and the call is finished last. In the other direction, the service's change signals are
 * re-emitted as stateChanged, which ProxyManager passes on. The service is held weakly, so each
 * use tests for it first.
 */
#include "videowall/services/desktop_ipc_service/monitors_service_proxy.h"

#include "videowall/checks/checks.h"

namespace desktop::videowall {

namespace {
using orvo::desktop::videowall::v1::ipc::VideowallRequest;
using orvo::desktop::videowall::v1::ipc::VideowallResponse;
using orvo::desktop::videowall::v1::ipc::VideowallState;
}  // namespace

MonitorsServiceProxy::MonitorsServiceProxy(MonitorsService* service, QObject* parent)
    : ServiceProxy(parent), m_service(service) {
  if (service) {
    // Signal to signal: no slot runs here, and the new state is read only when fillState is
    // called.
    connect(service, &MonitorsService::monitorsUpdated, this, &ServiceProxy::stateChanged);
    connect(service, &MonitorsService::isHighlightActiveChanged, this, &ServiceProxy::stateChanged);
  }
}

int MonitorsServiceProxy::requestCase() const { return VideowallRequest::kMonitorsServiceCommand; }

boost::asio::awaitable<void> MonitorsServiceProxy::onRequest(VideowallRequest& request,
                                                             std::shared_ptr<VideowallRequestStream> rpc) {
  using orvo::desktop::videowall::v1::ipc::MonitorsServiceCommand;
  // A handler of the link must not throw for a broken precondition: it reports and gives up.
  if (!request.has_monitors_service_command()) {
    checks::reportFailure("!(request.has_monitors_service_command())", "should contain monitor service command",
                          __FILE__, __LINE__);
    co_return;
  }
  if (!rpc) {
    checks::reportFailure("!(rpc)", "rpc should be set", __FILE__, __LINE__);
    co_return;
  }
  const VideowallResponse answer = emptyAnswer();
  // With the service gone, the call is finished without an answer, so the caller can tell this
  // from an executed command.
  if (m_service) {
    const auto& command = request.monitors_service_command();
    switch (command.command_case()) {
    case MonitorsServiceCommand::kOpen:
      m_service->openMonitor(command.open().monitor_id());
      break;
    case MonitorsServiceCommand::kSaveAndClose:
      m_service->saveAndCloseMonitor(command.save_and_close().monitor_id());
      break;
    case MonitorsServiceCommand::kDiscardAndClose:
      m_service->discardAndCloseMonitor(command.discard_and_close().monitor_id());
      break;
    case MonitorsServiceCommand::kHighlight:
      m_service->setHighlightRequested(command.highlight().is_requested());
      break;
    // An empty command changes nothing but still gets the empty answer below.
    case MonitorsServiceCommand::COMMAND_NOT_SET:
      break;
    }
    co_await rpc->write(answer);
  }
  co_await rpc->finish();
}

void MonitorsServiceProxy::fillState(VideowallState& state) {
  if (!m_service) {
    return;
  }
  state.set_monitors_highlight_enabled(m_service->isHighlightActive());
  for (const MonitorsService::Monitor& monitor : m_service->monitors()) {
    // add_monitors() appends, so the state must arrive without monitors; ProxyManager::getState
    // passes a new one each time.
    auto* entry = state.add_monitors();
    entry->set_id(monitor.id);
    entry->set_name(monitor.name);
    entry->set_is_window_opened(monitor.isWindowOpened);
    entry->set_has_unsaved_changes(monitor.hasUnsavedChanges);
  }
}

}  // namespace desktop::videowall
