#pragma once

#include "videowall/services/driftwing_service/driftwing_service.h"

#include <cstdint>

namespace desktop::videowall {

class ChannelPreviewService;

// Taps the live video streams that the program opens: now and then one frame of each becomes the
// channel's preview, without a stream of its own.
class ChannelPreviewStreamInterceptor : public DriftwingService::StreamInterceptor {
public:
  ChannelPreviewStreamInterceptor(ChannelPreviewService* service, int64_t captureIntervalMs);

  // Wraps live streams that deliver video and no thumbnails; hands back every other one as it came.
  std::shared_ptr<Orvo::Driftwing::IStream> onStreamCreated(std::shared_ptr<Orvo::Driftwing::IStream> stream,
                                                            const Orvo::Driftwing::StreamRequestData& request) override;

private:
  ChannelPreviewService* m_service;
  int64_t m_captureIntervalMs;
};

}  // namespace desktop::videowall
