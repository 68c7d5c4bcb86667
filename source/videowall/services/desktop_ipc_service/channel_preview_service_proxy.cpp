#include "videowall/services/desktop_ipc_service/channel_preview_service_proxy.h"

#include <qt_asio/wait_for_signal.h>

#include <boost/asio/experimental/awaitable_operators.hpp>
#include <boost/asio/use_awaitable.hpp>

#include <QLoggingCategory>

#include <utility>

Q_LOGGING_CATEGORY(channel_preview_svc_proxy, "channel_preview_svc_proxy")

namespace desktop::videowall {

namespace {
using orvo::desktop::videowall::v1::ipc::VideowallRequest;
using orvo::desktop::videowall::v1::ipc::VideowallResponse;
}  // namespace

ChannelPreviewServiceProxy::ChannelPreviewServiceProxy(ChannelPreviewService* service, QObject* parent)
    : ServiceProxy(parent), m_service(service) {}

int ChannelPreviewServiceProxy::requestCase() const { return VideowallRequest::kChannelPreviewServiceCommand; }

boost::asio::awaitable<void> ChannelPreviewServiceProxy::onRequest(VideowallRequest& request,
                                                                   std::shared_ptr<VideowallRequestStream> rpc) {
  using namespace boost::asio::experimental::awaitable_operators;
  std::shared_ptr<ChannelPreviewSubscription> subscription;
  const auto& command = request.channel_preview_service_command();
  const auto& ids = command.subscribe();
  if (!m_service) {
    qCWarning(channel_preview_svc_proxy) << "Channel preview service not initialized";
  } else if (command.has_subscribe()) {
    // Subscribe is the only command; another kind from a newer desktop application gets no preview.
    subscription = m_service->subscribe(QString::fromStdString(ids.space_id()),
                                        QString::fromStdString(ids.video_edge_id()),
                                        QString::fromStdString(ids.channel_id()));
  }
  // No subscription (the service warned why): the call is finished at once. Racing a read that would
  // be cancelled would cancel the whole call instead.
  if (subscription) {
    // Anything the desktop application sends on this call ends the previews and is not carried out.
    co_await (writer(std::move(subscription), QString::fromStdString(ids.space_id()),
                     QString::fromStdString(ids.video_edge_id()), QString::fromStdString(ids.channel_id()), rpc) ||
              readOne(rpc));
  }
  co_await rpc->finish();
}

boost::asio::awaitable<void> ChannelPreviewServiceProxy::writer(std::shared_ptr<ChannelPreviewSubscription> subscription,
                                                                QString spaceId, QString videoEdgeId,
                                                                QString channelId,
                                                                std::shared_ptr<VideowallRequestStream> rpc) {
  google::protobuf::Timestamp lastWritten;
  for (;;) {
    std::optional<ChannelPreviewSubscription::Preview> preview = subscription->preview();
    if (!preview || (preview->timestamp.seconds() == lastWritten.seconds() &&
                     preview->timestamp.nanos() == lastWritten.nanos())) {
      co_await QtAsio::waitForSignal(subscription.get(), &ChannelPreviewSubscription::updated,
                                     boost::asio::use_awaitable);
      continue;
    }
    lastWritten = preview->timestamp;
    VideowallResponse response;
    auto* answer = response.mutable_channel_preview_service_response()->mutable_preview();
    answer->set_format(
        static_cast<orvo::desktop::videowall::v1::ipc::ChannelPreviewServiceResponse_Preview_Format>(
            preview->thumbnail.format()));
    answer->set_data(std::move(*preview->thumbnail.mutable_data()));
    *answer->mutable_timestamp() = preview->timestamp;
    qCDebug(channel_preview_svc_proxy) << "send updated preview" << spaceId << videoEdgeId << channelId
                                       << preview->timestamp.seconds();
    if (!co_await rpc->write(response)) {
      // The call is broken: the pending read ends and finish tells how. Returning here would cancel
      // the read and with it the whole call, whatever the desktop application did.
      co_await QtAsio::waitForSignal(subscription.get(), &QObject::destroyed, boost::asio::use_awaitable);
    }
  }
}

}  // namespace desktop::videowall
