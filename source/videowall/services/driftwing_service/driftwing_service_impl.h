#pragma once

#include "driftwing_service.h"

#include <memory>
#include <vector>

namespace agrpc {
class GrpcContext;
}

namespace grpc {
class Channel;
}

namespace desktop::videowall {

// Owns the one streaming client of the process and follows the cloud connection's channel.
class DriftwingServiceImpl : public DriftwingService {
  Q_OBJECT

public:
  // The streaming client of the application, on the cloud connection's gRPC context.
  DriftwingServiceImpl(agrpc::GrpcContext& context, QObject* parent);
  // Adopts a streaming client made elsewhere.
  DriftwingServiceImpl(std::shared_ptr<Orvo::Driftwing::IService> service, QObject* parent);
  ~DriftwingServiceImpl() override;

  // The streaming client's settings as the application runs it.
  static Orvo::Driftwing::IService::Configuration configuration();

  // An empty channel disconnects; the channel already held changes nothing.
  void setChannel(const std::shared_ptr<grpc::Channel>& channel);

  void addStreamInterceptor(std::shared_ptr<StreamInterceptor> interceptor) override;
  std::shared_ptr<Orvo::Driftwing::IStream> createStream(const Orvo::Driftwing::StreamRequestData& request) override;
  std::shared_ptr<Orvo::Driftwing::IStream> createStream(const Orvo::Driftwing::StreamRequestData& request,
                                                         Orvo::Driftwing::IStream::StreamCallbacks callbacks) override;
  void shutdown() override;
  // Ends the streaming client while the cloud connection's gRPC thread, which it runs on, still
  // runs: the clients of streams that stores still hold stop there, and go with those streams.
  void stopGrpcThread() override;

private:
  std::shared_ptr<Orvo::Driftwing::IStream> intercept(std::shared_ptr<Orvo::Driftwing::IStream> stream,
                                                      const Orvo::Driftwing::StreamRequestData& request) const;

  std::shared_ptr<Orvo::Driftwing::IService> service;
  std::vector<std::shared_ptr<StreamInterceptor>> interceptors;
};

}  // namespace desktop::videowall
