#pragma once

#include "videowall/services/channel_preview_service/channel_preview_subscription.h"

#include <boost/asio/awaitable.hpp>

#include <optional>

namespace desktop::videowall {

// Knows how to obtain a fresh preview of one channel.
class ChannelPreviewSource {
public:
  virtual ~ChannelPreviewSource() = default;

  // Runs on the caller's executor; empty when no preview could be had. A preview comes with its picture,
  // decoded off the main thread.
  virtual boost::asio::awaitable<std::optional<ChannelPreviewSubscription::Preview>> fetchPreview() = 0;
};

}  // namespace desktop::videowall
