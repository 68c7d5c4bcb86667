#include "direct_export_store.h"

#include "videowall/services/platform_service/i_platform_service.h"
#include "videowall/services/push_service/i_push_service.h"
#include "videowall/services/service_container.h"

#include <qsyncable/qs_list_model.h>

#include <QFile>
#include <QFileInfo>

#include <spdlog/spdlog.h>

#include <cmath>
#include <optional>

namespace desktop::videowall {

namespace {

const QString kDownloading = QStringLiteral("downloading");
const QString kDownloaded = QStringLiteral("downloaded");
const QString kDownloadFailed = QStringLiteral("download_failed");
const QString kSaveFailed = QStringLiteral("save_failed");

int wholePercent(float progress) {
  return static_cast<int>(std::lround(progress));
}

QString bitrateText(float bitrate) {
  return QString::number(bitrate, 'f', 1);
}

}  // namespace

DirectExportStore::DirectExportStore(const ServiceContainer& container, QObject* parent)
    : QObject(parent),
      m_exportModel(new QSListModel(this)),
      m_exportService(container.get<DirectExportArchiveService>()),
      m_pushService(container.get<IPushService>()),
      m_platformService(container.get<IPlatformService>()) {
  // Views attach before the first row: the roles must be there already.
  m_exportModel->setRoleNames({"requestId", "channelGUID", "edgeID", "spaceID", "windowID", "fileName", "filePath",
                               "targetFile", "progress", "bitrate", "state"});
  connect(m_exportModel, &QSListModel::countChanged, this, &DirectExportStore::updateExportsStatus);
  if (m_exportService) {
    connect(m_exportService, &DirectExportArchiveService::exportProgress, this, &DirectExportStore::onExportProgress);
    connect(m_exportService, &DirectExportArchiveService::exportFinished, this, &DirectExportStore::onExportFinished);
    connect(m_exportService, &DirectExportArchiveService::fileFinished, this, &DirectExportStore::onFileFinished);
    connect(m_exportService, &DirectExportArchiveService::exportStarted, this, &DirectExportStore::onExportStarted);
  }
}

DirectExportStore::~DirectExportStore() {
  if (m_exportService) {
    m_exportService->cancelAllExports();
  }
}

QAbstractListModel* DirectExportStore::exportModel() const {
  return m_exportModel;
}

void DirectExportStore::cancelExport(int index) {
  const QVariantMap row = m_exportModel->get(index);
  if (row.isEmpty()) {
    return;
  }
  if (m_exportService) {
    m_exportService->cancelExport(row["channelGUID"].toString(), row["edgeID"].toString(), row["spaceID"].toString());
  }
  m_exportModel->remove(index);
  // The export's current file goes with it; a file it has left, still being closed, reports its own outcome.
  for (int later = index; later < m_exportModel->count();) {
    const QVariantMap values = m_exportModel->get(later);
    if (values["requestId"] == row["requestId"] && values["state"] == kDownloading) {
      m_exportModel->remove(later);
    } else {
      ++later;
    }
  }
}

void DirectExportStore::restartExport(int index) {
  const QString requestId = m_exportModel->get(index).value("requestId").toString();
  if (!m_exportService || !m_exportService->restartDirectExport(requestId)) {
    spdlog::debug("Restart export failed");
    return;
  }
  for (int row = 0; row < m_exportModel->count();) {
    const QVariantMap values = m_exportModel->get(row);
    if (values["requestId"].toString() != requestId) {
      ++row;
      continue;
    }
    if (values["filePath"] == values["targetFile"]) {
      QVariantMap reset = values;
      reset["progress"] = 0;
      reset["bitrate"] = 0;
      reset["state"] = kDownloading;
      m_exportModel->set(row, reset);
      updateExportsStatus();
      ++row;
    } else {
      // A later file of the earlier attempt: the restart writes it anew.
      m_exportModel->remove(row);
    }
  }
}

bool DirectExportStore::hasRunningExports() const {
  return runningExports() > 0;
}

void DirectExportStore::cancelActiveExports() {
  // An export's current file is its last row; the files it has left, above it, are being closed and
  // each reports its own outcome.
  const auto isLastOfItsExport = [this](int row) {
    const QVariant requestId = m_exportModel->get(row).value("requestId");
    for (int later = row + 1; later < m_exportModel->count(); ++later) {
      if (m_exportModel->get(later).value("requestId") == requestId) {
        return false;
      }
    }
    return true;
  };
  for (int row = 0; row < m_exportModel->count();) {
    if (m_exportModel->get(row).value("state") == kDownloading && isLastOfItsExport(row)) {
      cancelExport(row);
    } else {
      ++row;
    }
  }
}

void DirectExportStore::showFileInFolder(QString filePath) const {
  if (filePath.isEmpty() || !m_platformService) {
    return;
  }
  m_platformService->revealFile(QFileInfo(filePath).absoluteFilePath());
}

bool DirectExportStore::isFileExists(QString filePath) const {
  return QFile::exists(filePath);
}

void DirectExportStore::onExportProgress(DirectExportArchiveService::ProgressData data) {
  std::optional<QVariantMap> ofRequest;
  for (int row = 0; row < m_exportModel->count(); ++row) {
    QVariantMap values = m_exportModel->get(row);
    if (values["requestId"].toString() != data.requestId || values["state"] != kDownloading) {
      continue;
    }
    if (values["filePath"].toString() == data.filePath) {
      values["progress"] = wholePercent(data.progress);
      values["bitrate"] = bitrateText(data.bitrate);
      m_exportModel->set(row, values);
      return;
    }
    // A file the export has left stays as it is until its own outcome comes.
    ofRequest = values;
  }
  if (!ofRequest) {
    return;
  }
  // The export has moved on to its next file.
  QVariantMap next = *ofRequest;
  next["filePath"] = data.filePath;
  next["fileName"] = QFileInfo(data.filePath).completeBaseName();
  next["progress"] = wholePercent(data.progress);
  next["bitrate"] = bitrateText(data.bitrate);
  m_exportModel->append(next);
}

void DirectExportStore::onFileFinished(DirectExportArchiveService::FinishedData data) {
  for (int row = 0; row < m_exportModel->count(); ++row) {
    QVariantMap values = m_exportModel->get(row);
    if (values["requestId"].toString() == data.requestId && values["filePath"].toString() == data.filePath &&
        values["state"] == kDownloading) {
      values["state"] = data.status == DirectExportArchiveService::kDownloaded ? kDownloaded : kSaveFailed;
      m_exportModel->set(row, values);
      updateExportsStatus();
      return;
    }
  }
}

void DirectExportStore::onExportFinished(DirectExportArchiveService::FinishedData data) {
  for (int row = 0; row < m_exportModel->count(); ++row) {
    QVariantMap values = m_exportModel->get(row);
    // The row of this export's last file: another export may write a file of the same name.
    if (values["requestId"].toString() != data.requestId || values["filePath"].toString() != data.filePath ||
        values["state"] != kDownloading) {
      continue;
    }
    const QString windowId = values["windowID"].toString();
    switch (data.status) {
      case DirectExportArchiveService::kDownloaded:
        values["state"] = kDownloaded;
        break;
      case DirectExportArchiveService::kDownloadFailed:
      case DirectExportArchiveService::kNotSupported:
        values["state"] = kDownloadFailed;
        break;
      case DirectExportArchiveService::kSaveFailed:
        values["state"] = kSaveFailed;
        break;
      case DirectExportArchiveService::kTooManyExports:
        if (m_pushService) {
          Q_EMIT m_pushService->showSnackbar("too_many_parallel_exports_title", "too_many_parallel_exports_descr",
                                             false, windowId);
        }
        values["state"] = kDownloadFailed;
        break;
      case DirectExportArchiveService::kNoData:
        if (m_pushService) {
          Q_EMIT m_pushService->showSnackbar("video_fragment_not_exist", "video_fragment_not_exist_descr", false,
                                             windowId);
        }
        values["state"] = kDownloadFailed;
        break;
      case DirectExportArchiveService::kDownloading:
      case DirectExportArchiveService::kNone:
        break;
    }
    m_exportModel->set(row, values);
    updateExportsStatus();
    return;
  }
}

void DirectExportStore::onExportStarted(DirectExportArchiveService::DirectExportRequest request) {
  m_exportModel->append({{"requestId", request.requestId},
                         {"channelGUID", request.channelGuid},
                         {"edgeID", request.edgeId},
                         {"spaceID", request.spaceId},
                         {"windowID", request.windowId},
                         {"fileName", QFileInfo(request.filePath).completeBaseName()},
                         {"filePath", request.filePath},
                         {"targetFile", request.filePath},
                         {"progress", 0},
                         {"bitrate", bitrateText(0)},
                         {"state", kDownloading}});
}

void DirectExportStore::updateExportsStatus() {
  Q_EMIT exportsStatus(runningExports());
}

uint DirectExportStore::runningExports() const {
  uint count = 0;
  for (int row = 0; row < m_exportModel->count(); ++row) {
    count += m_exportModel->get(row).value("state") == kDownloading ? 1 : 0;
  }
  return count;
}

}  // namespace desktop::videowall
