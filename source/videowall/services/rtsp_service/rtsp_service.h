#pragma once

#include "rtsp_stream.h"
#include "videowall/services/service.h"

#include <memory>
#include <string>

namespace desktop::videowall {

// Plays cameras by their RTSP address.
class RtspService : public Service {
  Q_OBJECT

public:
  using Service::Service;

  // A running stream for url, or empty when url is empty or not an rtsp address.
  virtual std::shared_ptr<rtsp::Stream> createStream(std::string url) = 0;
};

}  // namespace desktop::videowall
