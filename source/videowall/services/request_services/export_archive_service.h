#pragma once

#include "videowall/services/service.h"

#include <v2/video/videoedge/archive/video_edge_archive_service.grpc.pb.h>

#include <boost/asio/awaitable.hpp>

namespace desktop::videowall {

// Orders the export of stretches of a channel's archive; the cloud prepares the files afterwards.
class ExportArchiveService : public Service {
  Q_OBJECT

public:
  using Request = systems::orvo::api::desktop::v2::video::videoedge::archive::ExportArchiveRequest;
  using Response = systems::orvo::api::desktop::v2::video::videoedge::archive::ExportArchiveResponse;

  using Service::Service;

  // The request must stay alive until the awaitable has completed. Raises the errors of the call:
  // "Channel is not set" without a channel, GrpcStatusException for a status other than OK; a
  // `failure` response is returned like any other.
  virtual boost::asio::awaitable<Response> exportArchive(const Request& request) = 0;
};

}  // namespace desktop::videowall
