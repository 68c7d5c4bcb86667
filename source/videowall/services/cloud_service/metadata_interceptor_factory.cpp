#include "videowall/services/cloud_service/metadata_interceptor_factory.h"

#include <utility>

namespace orvo::desktop::rpc {

MetadataInterceptorFactory::MetadataInterceptorFactory(std::shared_ptr<const MetadataMap> metadata)
    : m_metadata(std::move(metadata)) {}

grpc::experimental::Interceptor* MetadataInterceptorFactory::CreateClientInterceptor(
    grpc::experimental::ClientRpcInfo* /*info*/) {
  return new MetadataInterceptor(m_metadata);
}

}  // namespace orvo::desktop::rpc
