#pragma once

#include "videowall/services/service.h"

#include <QMetaType>
#include <QString>

#include <chrono>
#include <utility>
#include <vector>

namespace desktop::videowall {

// Saves archive video of one channel of a video edge straight into local files, without the cloud.
class DirectExportArchiveService : public Service {
  Q_OBJECT

public:
  // The outcome of an export.
  enum Status : int {
    kNone = 0,
    kDownloaded = 1,
    kDownloading = 2,
    kDownloadFailed = 3,
    kSaveFailed = 4,
    kNotSupported = 5,
    kTooManyExports = 6,
    kNoData = 7,
  };
  Q_ENUM(Status)

  struct DirectExportRequest {
    QString requestId;
    QString windowId;
    QString channelGuid;
    QString edgeId;
    QString spaceId;
    bool inHighQuality = false;
    bool withAudio = false;
    // The first output file; later files of the same export are named after it.
    QString filePath;
    // (start, end) in seconds since the epoch, ascending and disjoint.
    std::vector<std::pair<std::chrono::seconds, std::chrono::seconds>> ranges;
    Status status = kNone;

    bool operator==(const DirectExportRequest&) const = default;
  };

  struct ProgressData {
    QString requestId;
    // The file being written now.
    QString filePath;
    // Percent, as the device last reported it.
    float progress = 0;
    // MiB/s.
    float bitrate = 0;
  };

  struct FinishedData {
    // The request's id: one file name may stand for exports of several requests.
    QString requestId;
    // The file written last, or for fileFinished the file closed.
    QString filePath;
    Status status = kNone;
  };

  using Service::Service;

  virtual void startDirectExport(const DirectExportRequest& request) = 0;
  virtual bool restartDirectExport(QString requestId) = 0;
  virtual bool isBusyDownloading(const QString& channel, const QString& edge, const QString& space) const = 0;
  virtual void cancelExport(QString channel, QString edge, QString space) = 0;
  virtual void cancelAllExports() = 0;

  // The absolute folder of the last export that started; where the next one is suggested.
  QString lastExportFolder;

Q_SIGNALS:
  void exportStarted(const desktop::videowall::DirectExportArchiveService::DirectExportRequest& requestData);
  void exportProgress(desktop::videowall::DirectExportArchiveService::ProgressData data);
  // A file of an export that goes on with the next one is closed: kDownloaded once it is in place under
  // its name, kSaveFailed when it could not be kept. The export's last file ends with exportFinished.
  void fileFinished(desktop::videowall::DirectExportArchiveService::FinishedData data);
  void exportFinished(desktop::videowall::DirectExportArchiveService::FinishedData data);
};

}  // namespace desktop::videowall

Q_DECLARE_METATYPE(desktop::videowall::DirectExportArchiveService::DirectExportRequest)
Q_DECLARE_METATYPE(desktop::videowall::DirectExportArchiveService::ProgressData)
Q_DECLARE_METATYPE(desktop::videowall::DirectExportArchiveService::FinishedData)
