#pragma once

#include "videowall/services/direct_export_archive_service/direct_export_archive_service.h"

#include <QAbstractListModel>
#include <QObject>
#include <QPointer>
#include <QString>

class QSListModel;

namespace desktop::videowall {

class IPlatformService;
class IPushService;
class ServiceContainer;

// The rows of the download-manager window: one per file a direct export writes, with its progress,
// speed and outcome, and the window's cancel, restart and reveal on a row.
class DirectExportStore : public QObject {
  Q_OBJECT
  Q_PROPERTY(QAbstractListModel* exportModel READ exportModel CONSTANT)

public:
  DirectExportStore(const ServiceContainer& container, QObject* parent);
  // Every export of the service stops with its window.
  ~DirectExportStore() override;

  QAbstractListModel* exportModel() const;

  Q_INVOKABLE void cancelExport(int index);
  Q_INVOKABLE void restartExport(int index);
  Q_INVOKABLE bool hasRunningExports() const;
  Q_INVOKABLE void cancelActiveExports();
  Q_INVOKABLE void showFileInFolder(QString filePath) const;
  Q_INVOKABLE bool isFileExists(QString filePath) const;

Q_SIGNALS:
  void exportsStatus(uint nofRunningExports);
  void showDownloadManager();
  void closeDownloadManager();

private Q_SLOTS:
  void onExportProgress(desktop::videowall::DirectExportArchiveService::ProgressData data);
  void onExportFinished(desktop::videowall::DirectExportArchiveService::FinishedData data);
  void onFileFinished(desktop::videowall::DirectExportArchiveService::FinishedData data);
  void onExportStarted(desktop::videowall::DirectExportArchiveService::DirectExportRequest request);
  void updateExportsStatus();

private:
  uint runningExports() const;

  QSListModel* m_exportModel;
  QPointer<DirectExportArchiveService> m_exportService;
  QPointer<IPushService> m_pushService;
  QPointer<IPlatformService> m_platformService;
};

}  // namespace desktop::videowall

Q_DECLARE_METATYPE(desktop::videowall::DirectExportStore*)
