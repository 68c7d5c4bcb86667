#pragma once

#include "videowall/services/channel_preview_service/channel_preview_subscription.h"
#include "videowall/services/channel_preview_service/subscription_key.h"

#include <optional>

namespace desktop::videowall {

// The last preview of every channel, kept across runs. Failures are logged inside and show as "no
// row written" or "no preview".
class ChannelPreviewDatabase {
public:
  using Preview = ChannelPreviewSubscription::Preview;

  virtual ~ChannelPreviewDatabase() = default;

  virtual void initPreviewsTable() = 0;
  // Deletes the previews taken before `seconds` since the epoch.
  virtual void removePreviewsUntil(unsigned long long seconds) = 0;
  // Replaces the channel's row.
  virtual void savePreview(const SubscriptionKey& key, const Preview& preview) = 0;
  virtual std::optional<Preview> loadPreview(const SubscriptionKey& key) = 0;
  // Only a preview taken strictly after `seconds` since the epoch.
  virtual std::optional<Preview> loadPreviewNewerThan(const SubscriptionKey& key, long long seconds) = 0;
};

}  // namespace desktop::videowall
