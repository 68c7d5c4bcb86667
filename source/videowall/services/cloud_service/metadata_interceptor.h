#pragma once

#include <grpcpp/support/client_interceptor.h>

#include <memory>
#include <string>
#include <unordered_map>

namespace orvo::desktop::rpc {

using MetadataMap = std::unordered_map<std::string, std::string>;

// Adds every pair of the map to one call's initial metadata. The map is shared and never changed,
// so the gRPC threads read it without a lock.
class MetadataInterceptor : public grpc::experimental::Interceptor {
public:
  explicit MetadataInterceptor(std::shared_ptr<const MetadataMap> metadata);

  void Intercept(grpc::experimental::InterceptorBatchMethods* methods) override;

private:
  std::shared_ptr<const MetadataMap> m_metadata;
};

}  // namespace orvo::desktop::rpc
