#pragma once

#include "videowall/services/service.h"

#include <v3/hx27svc/service/find_all_cloud_archive_metadata_fragments_info/service.grpc.pb.h>

#include <boost/asio/awaitable.hpp>

namespace desktop::videowall {

// Lists the metadata fragments of one metadata kind of a channel within a time range.
class FindAllCloudArchiveMetadataFragmentsInfoService : public Service {
  Q_OBJECT

public:
  using Request = systems::orvo::api::ecosystem::v3::hx27svc::service::find_all_cloud_archive_metadata_fragments_info::FindAllCloudArchiveMetadataFragmentsInfoRequest;
  using Response = systems::orvo::api::ecosystem::v3::hx27svc::service::find_all_cloud_archive_metadata_fragments_info::FindAllCloudArchiveMetadataFragmentsInfoResponse;

  using Service::Service;

  // The request must stay alive until the awaitable has completed. Raises "Channel is not set"
  // without a channel and GrpcStatusException for a status other than OK; a `failure` response is
  // returned like any other.
  virtual boost::asio::awaitable<Response> execute(const Request& request) = 0;
};

}  // namespace desktop::videowall
