#include "videowall/services/doorbell_call_service/doorbell_call_service_session.h"

#include "videowall/services/doorbell_call_service/doorbell_call_check.h"

#include <QCoreApplication>
#include <QLoggingCategory>

#include <utility>

Q_DECLARE_LOGGING_CATEGORY(lcDoorbellCallService)

namespace desktop::videowall {

namespace {

// Windows go through their own close and a deferred delete, never a direct one.
void releaseWindow(std::unique_ptr<SimpleWindow>& window) {
  if (SimpleWindow* raw = window.release()) {
    raw->close();
    raw->deleteLater();
  }
}

}  // namespace

DoorbellCallServiceSession::DoorbellCallServiceSession(RingBellEventService& ringBellEventService,
                                                       DoorbellCallComponentsFactory& componentsFactory,
                                                       std::string spaceId, std::string videoEdgeId,
                                                       std::string channelId, std::string deviceName)
    : _ringBellEventService(ringBellEventService),
      _componentsFactory(componentsFactory),
      _spaceId(std::move(spaceId)),
      _videoEdgeId(std::move(videoEdgeId)),
      _channelId(std::move(channelId)),
      _deviceName(std::move(deviceName)),
      _timer(this) {
  _timer.setSingleShot(true);
  _timer.setInterval(kAnswerTimeoutMs);
  connect(&_timer, &QTimer::timeout, this, &DoorbellCallServiceSession::endCall);
  _timer.start();
}

DoorbellCallServiceSession::~DoorbellCallServiceSession() {
  endCall();
}

bool DoorbellCallServiceSession::processIncomingCall() {
  if (_store) {
    DOORBELL_CALL_CHECK(!_store, "Call is already in progress");
    return false;
  }
  auto eventStream = _ringBellEventService.subscribeForCallEvents(_spaceId, _videoEdgeId, _channelId);
  if (!eventStream) {
    DOORBELL_CALL_CHECK(eventStream, "Failed to create call event stream");
    return false;
  }
  auto store = _componentsFactory.createCallContentStore(_spaceId, _videoEdgeId, _channelId, _deviceName);
  if (!store) {
    DOORBELL_CALL_CHECK(store, "Failed to create call store");
    return false;
  }
  auto notification = _componentsFactory.createCallNotification(store);
  if (!notification) {
    DOORBELL_CALL_CHECK(notification, "Failed to create call notification");
    return false;
  }

  connect(eventStream.get(), &RingBellEventSubscription::callAcceptedFromAnotherDevice, this,
          &DoorbellCallServiceSession::endCall, Qt::DirectConnection);
  connect(eventStream.get(), &RingBellEventSubscription::callDeclinedFromAnotherDevice, this,
          &DoorbellCallServiceSession::endCall, Qt::DirectConnection);
  connect(eventStream.get(), &RingBellEventSubscription::errorOccurred, this, &DoorbellCallServiceSession::endCall,
          Qt::DirectConnection);
  connect(store.get(), &DoorbellCallContentStore::callAccepted, this, &DoorbellCallServiceSession::acceptCall,
          Qt::DirectConnection);
  connect(store.get(), &DoorbellCallContentStore::callRejected, this, &DoorbellCallServiceSession::rejectCall,
          Qt::DirectConnection);
  connect(store.get(), &DoorbellCallContentStore::windowExpansionRequested, this,
          &DoorbellCallServiceSession::openCallWindow, Qt::DirectConnection);
  connect(store.get(), &DoorbellCallContentStore::callEnded, this, &DoorbellCallServiceSession::endCall,
          Qt::DirectConnection);

  _store = std::move(store);
  _notification = std::move(notification);
  _eventStream = std::move(eventStream);
  _callRinger = _componentsFactory.createCallRinger();
  if (_callRinger) {
    _callRinger->startRinging();
  }
  return true;
}

void DoorbellCallServiceSession::acceptCall() {
  DOORBELL_CALL_CHECK(_eventStream, "event stream should be valid at this point");
  DOORBELL_CALL_CHECK(_callRinger, "call ringer should be valid at this point");
  qCInfo(lcDoorbellCallService) << "Accepting call.";
  _ringBellEventService.acceptCall(_spaceId, _videoEdgeId, _channelId);
  // From now on an answer on another device no longer ends this call.
  if (const auto stream = std::exchange(_eventStream, nullptr)) {
    // Whoever still holds the subscription, its news no longer reach this call.
    stream->disconnect(this);
    stream->stop();
  }
  if (_callRinger) {
    _callRinger->stopRinging();
    _callRinger.reset();
  }
  _timer.stop();
  openCallWindow();
}

void DoorbellCallServiceSession::rejectCall() {
  qCInfo(lcDoorbellCallService) << "Rejecting call.";
  _ringBellEventService.rejectCall(_spaceId, _videoEdgeId, _channelId);
  endCall();
}

void DoorbellCallServiceSession::openCallWindow() {
  if (!_store) {
    DOORBELL_CALL_CHECK(_store, "No doorbell call store.");
    return;
  }
  // The call window opens once, on the first expansion or acceptance.
  if (!_notification) {
    return;
  }
  qCInfo(lcDoorbellCallService) << "Closing notification.";
  releaseWindow(_notification);
  _store->resetVideoSink();
  qCInfo(lcDoorbellCallService) << "Opening doorbell call window.";
  releaseWindow(_callWindow);
  _callWindow = _componentsFactory.createCallWindow(_store);
  if (!_callWindow) {
    qCCritical(lcDoorbellCallService) << "Failed to create Window.";
    _store.reset();
    // An accepted call has no timeout, ringer or event stream left to end it: without a window
    // nothing else ever would, and every later ring would be ignored.
    if (!_timer.isActive() && !_eventStream && !_callRinger) {
      endCall();
    }
  }
}

void DoorbellCallServiceSession::endCall() {
  qCInfo(lcDoorbellCallService) << "Call ended.";
  _timer.stop();
  if (const auto stream = std::exchange(_eventStream, nullptr)) {
    // Whoever still holds the subscription, its news no longer reach this call.
    stream->disconnect(this);
    stream->stop();
  }
  if (_callRinger) {
    _callRinger->stopRinging();
    _callRinger.reset();
  }
  releaseWindow(_notification);
  releaseWindow(_callWindow);
  // The store may be the sender of the signal that ended the call: it goes on a later turn.
  if (auto store = std::exchange(_store, nullptr); store && QCoreApplication::instance()) {
    QMetaObject::invokeMethod(QCoreApplication::instance(), [keep = std::move(store)] {}, Qt::QueuedConnection);
  }
  Q_EMIT callEnded();
}

}  // namespace desktop::videowall
