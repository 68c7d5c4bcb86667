#pragma once

#include "videowall/services/service.h"

#include <streaming_interface.h>

#include <memory>

namespace desktop::videowall {

// Where every store and service of the program obtains its media streams. Each new stream passes
// through the registered interceptors, in registration order, before the caller gets it.
class DriftwingService : public Service {
  Q_OBJECT

public:
  class StreamInterceptor {
  public:
    virtual ~StreamInterceptor() = default;
    // Returns the stream to hand on in place of `stream`: the same one or a wrapper around it.
    virtual std::shared_ptr<Orvo::Driftwing::IStream> onStreamCreated(
        std::shared_ptr<Orvo::Driftwing::IStream> stream, const Orvo::Driftwing::StreamRequestData& request) = 0;
  };

  using Service::Service;

  virtual void addStreamInterceptor(std::shared_ptr<StreamInterceptor> interceptor) = 0;
  virtual std::shared_ptr<Orvo::Driftwing::IStream> createStream(const Orvo::Driftwing::StreamRequestData& request) = 0;
  virtual std::shared_ptr<Orvo::Driftwing::IStream> createStream(
      const Orvo::Driftwing::StreamRequestData& request, Orvo::Driftwing::IStream::StreamCallbacks callbacks) = 0;
};

}  // namespace desktop::videowall
