#pragma once

#include "videowall/services/direct_export_archive_service/direct_export_archive_service.h"
#include "videowall/services/request_services/export_archive_service.h"
#include "videowall/services/video_widget_ui_service/q_source_id.h"

#include <stdexcept>
#include <vector>

namespace desktop::videowall::test {

// The direct-export service as the export store uses it: keeps the requests, answers busy as told.
class FakeDirectExportService : public DirectExportArchiveService {
public:
  using DirectExportArchiveService::DirectExportArchiveService;

  void startDirectExport(const DirectExportRequest& request) override { started.push_back(request); }
  bool restartDirectExport(QString) override { return false; }
  bool isBusyDownloading(const QString& channel, const QString& edge, const QString& space) const override {
    busyAsked = QSourceId{space, edge, channel};
    return busy;
  }
  void cancelExport(QString, QString, QString) override {}
  void cancelAllExports() override {}

  std::vector<DirectExportRequest> started;
  bool busy = false;
  mutable QSourceId busyAsked;
};

// A cloud export order without a cloud: every call fails as a call without a channel does.
class UnreachableExportArchiveService : public ExportArchiveService {
public:
  using ExportArchiveService::ExportArchiveService;

  boost::asio::awaitable<Response> exportArchive(const Request&) override {
    throw std::runtime_error("Channel is not set");
    co_return Response();
  }
};

}  // namespace desktop::videowall::test
