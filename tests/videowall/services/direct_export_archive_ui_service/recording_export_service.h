/*
 * Stands in for the export service and turns the cancel and restart calls made on it into strings
 * in one public list. No export runs here: a start is only echoed as a signal and leaves no entry
 * in the list, and progress, finish and file signals come when the test emits them through the
 * helpers.
 */
#pragma once

#include <videowall/services/direct_export_archive_service/direct_export_archive_service.h>

#include <QString>
#include <QStringList>

namespace desktop::videowall::test {

// The export service as the download manager uses it: records cancel, restart and cancel-all, and
// lets the test emit its signals.
class RecordingExportService : public DirectExportArchiveService {
public:
  using DirectExportArchiveService::DirectExportArchiveService;

  void startDirectExport(const DirectExportRequest& request) override { Q_EMIT exportStarted(request); }
  // The call is recorded whatever the answer, so a refused restart of "r1" still leaves "restart
  // r1" in the list.
  bool restartDirectExport(QString requestId) override {
    calls << "restart " + requestId;
    return restartSucceeds;
  }
  bool isBusyDownloading(const QString&, const QString&, const QString&) const override { return false; }
  void cancelExport(QString channel, QString edge, QString space) override {
    calls << "cancel " + channel + " " + edge + " " + space;
  }
  void cancelAllExports() override { calls << "cancelAll"; }

  void progress(const QString& requestId, const QString& file, float percent, float bitrate) {
    Q_EMIT exportProgress({requestId, file, percent, bitrate});
  }
  void finish(const QString& requestId, const QString& file, Status status) {
    Q_EMIT exportFinished({requestId, file, status});
  }
  void fileDone(const QString& requestId, const QString& file, Status status) {
    Q_EMIT fileFinished({requestId, file, status});
  }

  QStringList calls;
  bool restartSucceeds = true;
};

}  // namespace desktop::videowall::test
