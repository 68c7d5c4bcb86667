/*
 * Makes one subscription per requested page and feeds it server streams from a shared RPC client.
 * One closure does all the starting: it runs inside subscribe, on a channel change and when the
 * subscription reports its stream as ended, so a page keeps being reopened until the caller
 * releases it. The page size and session context are read only at creation, so init and
 * setSessionContext have to run before subscribe.
 */
#include "videowall/services/space_list_service/space_list_service_impl.h"

#include "videowall/model/session_rules.h"

#include <rpc_client/logging_rpc_client_observer.h>

#include <boost/property_tree/ptree.hpp>

#include <QDebug>
#include <QPointer>

#include <utility>

namespace desktop::videowall {

using Cloud = systems::orvo::api::ecosystem::v3::hx27svc::service::stream_spaces_list::StreamSpacesListService;

SpaceListServiceImpl::SpaceListServiceImpl(agrpc::GrpcContext& context, QObject* parent)
    : SpaceListService(parent),
      m_client(context, std::make_shared<orvo::desktop::rpc::LoggingRpcClientObserver>(Cloud::service_full_name())) {}

void SpaceListServiceImpl::init(const boost::property_tree::ptree& configuration) {
  // A missing or malformed value is a broken build configuration: the reader's error goes up.
  const int pageSize = configuration.get<int>("space_list_service.page_size");
  if (pageSize > 0) {
    m_pageSize = pageSize;
  }
}

std::shared_ptr<SpaceListSubscription> SpaceListServiceImpl::subscribe(
    systems::orvo::api::ecosystem::v3::hx27svc::commonmodels::space::Pagination pagination, QString searchPhrase) {
  // A missing context only warns: the subscription is still made, with its role drawn from the
  // context as it is.
  if (!model::hasContext(m_sessionContext)) {
    qWarning() << "session context not set in SpaceListServiceImpl::createStream";
  }
  auto subscription = std::make_shared<SpaceListSubscriptionImpl>(
      pagination, searchPhrase, static_cast<int>(m_pageSize), model::spaceListContextRole(m_sessionContext));
  SpaceListSubscriptionImpl* raw = subscription.get();
  // Weak, because the closure is stored in a connection of the subscription itself: a shared
  // pointer there would keep it alive after the caller's release.
  const std::weak_ptr<SpaceListSubscriptionImpl> weak = subscription;
  // A subscription may outlive the service at exit: then nothing restarts it.
  const auto reconnect = [service = QPointer<SpaceListServiceImpl>(this), weak] {
    if (const std::shared_ptr<SpaceListSubscriptionImpl> alive = weak.lock(); alive && service) {
      service->restartSubscription(*alive);
    }
  };
  // The subscription is the context of both: the connections end with it.
  connect(this, &SpaceListServiceImpl::channelChanged, raw, reconnect);
  connect(raw, &SpaceListSubscription::disconnected, raw, reconnect);
  // Without a channel this first call stops the subscription, which then waits for channelChanged.
  reconnect();
  return subscription;
}

int64_t SpaceListServiceImpl::pageSize() const { return m_pageSize; }

void SpaceListServiceImpl::setChannel(const std::shared_ptr<grpc::Channel>& channel) {
  // The client takes the channel first, since the handlers of channelChanged create their streams
  // from it.
  m_client.setChannel(channel);
  Q_EMIT channelChanged();
}

void SpaceListServiceImpl::setSessionContext(orvo::desktop::videowall::v1::types::SessionContext context) {
  m_sessionContext = std::move(context);
}

void SpaceListServiceImpl::restartSubscription(SpaceListSubscriptionImpl& subscription) {
  if (m_client.hasStub()) {
    subscription.restart(m_client.createServerStream<&Cloud::Stub::PrepareAsyncexecute>());
  } else {
    qWarning() << "RPC channel is not set, stopping the stream.";
    subscription.stop();
  }
}

}  // namespace desktop::videowall
