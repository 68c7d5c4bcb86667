#pragma once

#include "videowall/services/driftwing_service/driftwing_service.h"

#include <google/protobuf/timestamp.pb.h>

#include <cstdint>
#include <functional>

namespace desktop::videowall {

class ChannelPreviewService;

// Taps the live video streams that the program opens: now and then one frame of each becomes the
// channel's preview, without a stream of its own.
class ChannelPreviewStreamInterceptor : public DriftwingService::StreamInterceptor {
public:
  // The wall clock and a uniform draw from [0, bound), by default the system's and Qt's global
  // generator; a test gives its own.
  using Clock = std::function<google::protobuf::Timestamp()>;
  using Random = std::function<quint64(quint64 bound)>;

  ChannelPreviewStreamInterceptor(ChannelPreviewService* service, int64_t captureIntervalMs, Clock clock = {},
                                  Random random = {});

  // Wraps live streams that deliver video and no thumbnails; hands back every other one as it came.
  std::shared_ptr<Orvo::Driftwing::IStream> onStreamCreated(std::shared_ptr<Orvo::Driftwing::IStream> stream,
                                                            const Orvo::Driftwing::StreamRequestData& request) override;

private:
  ChannelPreviewService* m_service;
  int64_t m_captureIntervalMs;
  Clock m_clock;
  Random m_random;
};

}  // namespace desktop::videowall
