#pragma once

#include "videowall/services/channel_preview_service/channel_preview_source.h"
#include "videowall/services/channel_preview_service/channel_preview_subscription.h"
#include "videowall/services/channel_preview_service/subscription_key.h"

#include <coro_utils/event.h>
#include <coro_utils/scoped_cancelable.h>

#include <QPointer>

#include <chrono>
#include <memory>
#include <optional>

namespace desktop::videowall {

class Pictora;

// Keeps the newest preview of one channel, publishes its picture to the image provider under an id
// that changes with every preview, and refreshes it from its source once it reaches the update
// interval. Main thread only.
class ChannelPreviewSubscriptionImpl : public ChannelPreviewSubscription {
  Q_OBJECT

public:
  ChannelPreviewSubscriptionImpl(SubscriptionKey key, std::shared_ptr<ChannelPreviewSource> source,
                                 Pictora* imageProvider, std::chrono::seconds updateInterval, QObject* parent);
  ~ChannelPreviewSubscriptionImpl() override;

  std::optional<Preview> preview() const override;
  QUrl url() const override;
  // Empty without preview, else "space/edge/channel/seconds".
  QString id() const;

  // Starts the refresh loop; nothing with an update interval of 0 s or less.
  void start();
  // A preview from outside: taken unless older than the current one, and the refresh schedule
  // starts over. A stamp ahead of the current time is taken as the current time.
  void updatePreview(Preview preview);

private:
  boost::asio::awaitable<void> run();
  boost::asio::awaitable<void> downloadAndSavePreview();
  void setPreview(Preview preview);

  std::shared_ptr<ChannelPreviewSource> m_source;
  std::optional<Preview> m_preview;
  CoroUtils::Event m_wakeUp;
  SubscriptionKey m_key;
  std::chrono::seconds m_updateInterval;
  QPointer<Pictora> m_imageProvider;
  // Last: cancelled first when the subscription goes, while everything the loop uses still exists.
  CoroUtils::ScopedCancelable m_refreshTask;
};

}  // namespace desktop::videowall
