/*
 * Admits one doorbell call at a time and owns the session that runs it. A ring becomes a session,
 * which is kept only when its start succeeds. Its callEnded signal then comes back through the
 * event loop to finishSession, which frees the place for the next ring. Shutdown and destruction
 * drop a running session through the same helper.
 */
#include "videowall/services/doorbell_call_service/doorbell_call_service_impl.h"

#include "videowall/services/doorbell_call_service/doorbell_call_check.h"

#include <QLoggingCategory>

#include <utility>

Q_LOGGING_CATEGORY(lcDoorbellCallService, "doorbell_call_service")

namespace desktop::videowall {

DoorbellCallServiceImpl::DoorbellCallServiceImpl(RingBellEventService& ringBellEventService,
                                                 std::shared_ptr<DoorbellCallComponentsFactory> componentsFactory,
                                                 QObject* parent)
    : DoorbellCallService(parent),
      _ringBellEventService(ringBellEventService),
      _componentsFactory(std::move(componentsFactory)) {
  DOORBELL_CALL_CHECK(_componentsFactory, "DoorbellCallComponentsFactory is null");
}

DoorbellCallServiceImpl::~DoorbellCallServiceImpl() {
  destroySession();
}

void DoorbellCallServiceImpl::shutdown() {
  // May run more than once: without a session destroySession returns at once, so the destructor
  // can follow a shutdown.
  destroySession();
}

void DoorbellCallServiceImpl::processIncomingCall(const std::string& spaceId, const std::string& videoEdgeId,
                                                  const std::string& channelId, const std::string& deviceName) {
  qCInfo(lcDoorbellCallService) << "Processing incoming doorbell call.";
  // The place stays taken while the call window is open too, not just while it rings.
  if (_session) {
    qCWarning(lcDoorbellCallService) << "Doorbell call is already in progress. Ignoring new incoming call.";
    return;
  }
  if (!_componentsFactory) {
    DOORBELL_CALL_CHECK(_componentsFactory, "DoorbellCallComponentsFactory is null");
    return;
  }
  // Held in a local until it has started, so a failed start leaves _session empty and the next
  // ring is admitted.
  auto session = std::make_unique<DoorbellCallServiceSession>(_ringBellEventService, *_componentsFactory, spaceId,
                                                               videoEdgeId, channelId, deviceName);
  if (!session->processIncomingCall()) {
    DOORBELL_CALL_CHECK(false, "Failed to process incoming call");
    // Whatever the session had built is released with it; nothing listens to its last signal.
    session->disconnect(this);
    return;
  }
  // Queued because the session emits callEnded from inside its own endCall: a direct slot would
  // delete the object whose method is still running. Until the slot has run, a new ring still
  // counts as a second call.
  connect(session.get(), &DoorbellCallServiceSession::callEnded, this, &DoorbellCallServiceImpl::finishSession,
          Qt::QueuedConnection);
  _session = std::move(session);
}

void DoorbellCallServiceImpl::finishSession() {
  // A late signal of an earlier session never ends the current one.
  if (!_session || (sender() != nullptr && sender() != _session.get())) {
    return;
  }
  destroySession();
}

void DoorbellCallServiceImpl::destroySession() {
  if (!_session) {
    return;
  }
  // The session's destructor ends the call once more; that last signal must reach nobody.
  _session->disconnect(this);
  _session.reset();
}

}  // namespace desktop::videowall
