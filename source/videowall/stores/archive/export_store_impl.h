/*
 * Declares the export store that works on top of an archive store: it checks whether an interval
 * can be exported, suggests a file and starts a direct or a cloud export. The public methods read
 * the interval and options held by the base class, and the private slots keep the derived values
 * current as the archive store changes.
 */
#pragma once

#include "videowall/stores/archive/export_store.h"
#include "videowall/timeline/container.h"

#include <coro_utils/cancelable.h>

#include <boost/asio/awaitable.hpp>

#include <QMetaObject>
#include <QProperty>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace desktop::videowall {

// Used here by reference alone, so declarations are enough.
class DirectExportArchiveService;
class ExportArchiveService;
class IPushService;

class ExportStoreImpl : public ExportStore {
  Q_OBJECT

public:
  using IntervalSet = Timeline::Container::IntervalSet;

  // makeRequestId is called for each direct export and must not be empty, as calling an empty
  // std::function throws.
  ExportStoreImpl(IPushService& pushService, DirectExportArchiveService& directExportService,
                  ExportArchiveService& exportArchiveService, std::function<QString()> makeRequestId,
                  AbstractStore* parent);

  // A new random identifier, without braces.
  static QString createUUID();

  void startCloudExport() override;
  void startDirectExport(const QUrl& filePath) override;
  bool isBusyDownloading() const override;
  bool hasSpaceInStorage(const QUrl& filePath) const override;
  bool isFileNameEmpty(const QUrl& filePath) const override;
  QUrl suggestSaveFile() const override;
  void requestSeek(bool leftControl) override;
  void openExport(bool sideBarIsHidden) override;
  void closeExport() override;
  void setCloudArchive(bool cloudArchive) override;

  // The recorded video of the interval: whole items of the timeline, the first and the last cut to
  // the interval.
  IntervalSet getVideoRanges() const;

private:
  void onStoreChanged(ArchiveStore* store);
  void onExportModeChanged(bool exportMode);
  void setRequestPossibility();
  void updateExportDate();
  void updateExportPreferences();
  void updateExportModePossibility();
  void archiveSeek();
  Timeline::TimelineItems recordedItems() const;
  // Audio first, video second.
  std::pair<double, double> getAVDurationInSeconds() const;
  QString getFileName() const;
  QString formatTimestamp(const QString& format, int64_t seconds) const;
  boost::asio::awaitable<void> runCloudExport(IntervalSet ranges);
  void openExportsLimitExceededDialog(const QString& titleKey, const QString& messageKey, int64_t count);

  // Meaningful from openExport until export mode is left.
  bool _sideBarWasShown = false;
  // A property and not a plain bool, so that the isCloudExport binding notices changes.
  QProperty<bool> _cloudArchive{false};
  QTimer _seekTimer;
  // In seconds; 0 when no seek is waiting.
  int64_t _pendingSeekTs = 0;
  CoroUtils::Cancelable _cloudExportTask;
  // Guards _cloudExportTask: while it is true, the handle must not be assigned again.
  bool _cloudExportRunning = false;
  IPushService& _pushService;
  DirectExportArchiveService& _directExportService;
  ExportArchiveService& _exportArchiveService;
  std::function<QString()> _makeRequestId;
  // Connections to the current archive store, dropped when another one is set.
  std::vector<QMetaObject::Connection> _storeConnections;
};

}  // namespace desktop::videowall
