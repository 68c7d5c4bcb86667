#pragma once

#include "videowall/services/cloud_service/metadata_interceptor.h"

#include <grpcpp/support/client_interceptor.h>

#include <memory>

namespace orvo::desktop::rpc {

// Makes one MetadataInterceptor per call, all sharing the channel's copy of the metadata.
class MetadataInterceptorFactory : public grpc::experimental::ClientInterceptorFactoryInterface {
public:
  explicit MetadataInterceptorFactory(std::shared_ptr<const MetadataMap> metadata);

  grpc::experimental::Interceptor* CreateClientInterceptor(grpc::experimental::ClientRpcInfo* info) override;

private:
  std::shared_ptr<const MetadataMap> m_metadata;
};

}  // namespace orvo::desktop::rpc
