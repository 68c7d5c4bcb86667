#pragma once

#include "videowall/services/doorbell_call_service/call_ringer.h"
#include "videowall/services/doorbell_call_service/doorbell_call_components_factory.h"
#include "videowall/services/ring_bell_event_service/ring_bell_event_service.h"
#include "videowall/services/window_service/simple_window.h"
#include "videowall/stores/events/doorbell_call_content_store.h"

#include <QObject>
#include <QTimer>

#include <memory>
#include <string>

namespace desktop::videowall {

// One incoming doorbell call: its notification and call windows, its ringtone, the cloud's events
// of the ring and the answer timeout.
class DoorbellCallServiceSession : public QObject {
  Q_OBJECT

public:
  static constexpr int kAnswerTimeoutMs = 25000;

  // The answer timeout starts now.
  DoorbellCallServiceSession(RingBellEventService& ringBellEventService,
                             DoorbellCallComponentsFactory& componentsFactory, std::string spaceId,
                             std::string videoEdgeId, std::string channelId, std::string deviceName);
  // Ends the call first: windows closed, ringing and the event stream stopped.
  ~DoorbellCallServiceSession() override;

  // True when the notification is up and ringing has started.
  bool processIncomingCall();

Q_SIGNALS:
  void callEnded();

private Q_SLOTS:
  void acceptCall();
  void rejectCall();
  void openCallWindow();
  void endCall();

private:
  RingBellEventService& _ringBellEventService;
  DoorbellCallComponentsFactory& _componentsFactory;
  std::string _spaceId;
  std::string _videoEdgeId;
  std::string _channelId;
  std::string _deviceName;
  std::shared_ptr<DoorbellCallContentStore> _store;
  std::unique_ptr<SimpleWindow> _callWindow;
  std::unique_ptr<SimpleWindow> _notification;
  std::unique_ptr<CallRinger> _callRinger;
  QTimer _timer;
  std::shared_ptr<RingBellEventSubscription> _eventStream;
};

}  // namespace desktop::videowall
