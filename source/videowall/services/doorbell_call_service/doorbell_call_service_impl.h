/*
 * Declares the service that turns a ring into at most one running call session and takes that
 * session down when it ends or the service does.
 */
#pragma once

#include "videowall/services/doorbell_call_service/doorbell_call_components_factory.h"
#include "videowall/services/doorbell_call_service/doorbell_call_service.h"
#include "videowall/services/doorbell_call_service/doorbell_call_service_session.h"
#include "videowall/services/ring_bell_event_service/ring_bell_event_service.h"

#include <memory>

namespace desktop::videowall {

// One doorbell call at a time: a ring during a call is ignored.
class DoorbellCallServiceImpl : public DoorbellCallService {
  Q_OBJECT

public:
  DoorbellCallServiceImpl(RingBellEventService& ringBellEventService,
                          std::shared_ptr<DoorbellCallComponentsFactory> componentsFactory, QObject* parent);
  ~DoorbellCallServiceImpl() override;

  void shutdown() override;
  void processIncomingCall(const std::string& spaceId, const std::string& videoEdgeId, const std::string& channelId,
                           const std::string& deviceName) override;

private Q_SLOTS:
  void finishSession();

private:
  void destroySession();

  // Not owned: it must outlive the service and its session, which answers the ring through it.
  RingBellEventService& _ringBellEventService;
  // The session holds only a plain reference to the factory, so this share keeps it alive.
  std::shared_ptr<DoorbellCallComponentsFactory> _componentsFactory;
  // Set once a session has started; non-null means busy.
  std::unique_ptr<DoorbellCallServiceSession> _session;
};

}  // namespace desktop::videowall
