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
  if (!m_service) {
    qCWarning(channel_preview_svc_proxy) << "Channel preview service not initialized";
    co_return;
  }
  const auto& command = request.channel_preview_service_command();
  // Subscribe is the only command; another kind from a newer desktop application gets no preview.
  if (command.has_subscribe()) {
    const auto& subscribe = command.subscribe();
    VideowallRequest next;
    // Anything the desktop application sends on this call ends the previews and is not carried out.
    co_await (writer(QString::fromStdString(subscribe.space_id()), QString::fromStdString(subscribe.video_edge_id()),
                     QString::fromStdString(subscribe.channel_id()), rpc) ||
              rpc->read(next));
  }
  co_await rpc->finish();
}

boost::asio::awaitable<void> ChannelPreviewServiceProxy::writer(QString spaceId, QString videoEdgeId,
                                                                QString channelId,
                                                                std::shared_ptr<VideowallRequestStream> rpc) {
  if (!m_service) {
    co_return;
  }
  const std::shared_ptr<ChannelPreviewSubscription> subscription = m_service->subscribe(spaceId, videoEdgeId, channelId);
  if (!subscription) {
    co_return;
  }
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
      co_return;
    }
  }
}

}  // namespace desktop::videowall
