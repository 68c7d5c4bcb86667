#include "videowall/services/stream_cambar_service/stream_cambar_service_impl.h"

#include "videowall/services/cloud_service/cloud_service.h"

#include <rpc_client/logging_rpc_client_observer.h>

#include <QDebug>
#include <QPointer>

namespace desktop::videowall {

using Cloud = systems::orvo::api::ecosystem::v3::hx27svc::service::stream_cambar::StreamCambarService;

StreamCambarServiceImpl::StreamCambarServiceImpl(agrpc::GrpcContext& context, CloudService* cloudService,
                                                 QObject* parent)
    : StreamCambarService(parent),
      m_cloudService(*cloudService),
      m_client(context, std::make_shared<orvo::desktop::rpc::LoggingRpcClientObserver>(Cloud::service_full_name())) {}

std::shared_ptr<CamBarSubscription> StreamCambarServiceImpl::subscribe(QString spaceId) {
  if (std::shared_ptr<CamBarSubscription> live = m_subscriptions.value(spaceId).lock()) {
    return live;
  }
  auto subscription = std::make_shared<CamBarSubscriptionImpl>(spaceId);
  CamBarSubscriptionImpl* raw = subscription.get();
  const std::weak_ptr<CamBarSubscriptionImpl> weak = subscription;
  // A subscription may outlive the service at exit: then nothing restarts it.
  const auto restartHandler = [service = QPointer<StreamCambarServiceImpl>(this), weak] {
    if (const std::shared_ptr<CamBarSubscriptionImpl> alive = weak.lock(); alive && service) {
      service->restartSubscription(*alive);
    }
  };
  // The subscription is the context of both: the connections end with it.
  connect(this, &StreamCambarServiceImpl::channelChanged, raw, restartHandler);
  connect(raw, &CamBarSubscription::disconnected, raw, restartHandler);
  connect(raw, &QObject::destroyed, this, [this, spaceId] {
    if (const auto entry = m_subscriptions.constFind(spaceId);
        entry != m_subscriptions.constEnd() && entry->expired()) {
      m_subscriptions.remove(spaceId);
    }
  });
  connect(&m_cloudService, &CloudService::sessionContextChanged, raw, &CamBarSubscription::setSessionContext);
  raw->setSessionContext(m_cloudService.sessionContext());
  restartHandler();
  m_subscriptions.insert(spaceId, subscription);
  return subscription;
}

void StreamCambarServiceImpl::setChannel(const std::shared_ptr<grpc::Channel>& channel) {
  // Streams already running keep their stub until the restart below replaces them.
  m_client.setChannel(channel);
  Q_EMIT channelChanged();
}

void StreamCambarServiceImpl::restartSubscription(CamBarSubscriptionImpl& subscription) {
  if (m_client.hasStub()) {
    subscription.restart(m_client.createServerStream<&Cloud::Stub::PrepareAsyncexecute>());
  } else {
    qWarning() << "RPC channel is not set, stop the stream.";
    subscription.stop();
  }
}

}  // namespace desktop::videowall
