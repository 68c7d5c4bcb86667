#include "videowall/services/cloud_service/metadata_interceptor.h"

#include <utility>

namespace orvo::desktop::rpc {

MetadataInterceptor::MetadataInterceptor(std::shared_ptr<const MetadataMap> metadata)
    : m_metadata(std::move(metadata)) {}

void MetadataInterceptor::Intercept(grpc::experimental::InterceptorBatchMethods* methods) {
  if (methods->QueryInterceptionHookPoint(
          grpc::experimental::InterceptionHookPoints::PRE_SEND_INITIAL_METADATA)) {
    if (std::multimap<std::string, std::string>* sent = methods->GetSendInitialMetadata()) {
      for (const auto& [key, value] : *m_metadata) {
        sent->emplace(key, value);
      }
    }
  }
  methods->Proceed();
}

}  // namespace orvo::desktop::rpc
