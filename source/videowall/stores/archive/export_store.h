#pragma once

#include "videowall/stores/archive/archive_store.h"
#include "videowall/stores/framework/abstract_store.h"

#include <QBindable>
#include <QObjectBindableProperty>
#include <QString>
#include <QUrl>

#include <cstdint>

namespace desktop::videowall {

// The store behind the export panel of an archive cell: the interval to export with its date
// texts, the export preferences, whether an export can be asked for, and the start of a cloud or a
// direct export. The player store of the cell creates it and sets what describes the cell.
class ExportStore : public AbstractStore {
  Q_OBJECT
  Q_PROPERTY(bool exportMode READ exportMode WRITE setExportMode NOTIFY exportModeChanged BINDABLE bindableExportMode FINAL)
  Q_PROPERTY(QString startDateString READ startDateString WRITE setStartDateString NOTIFY startDateStringChanged BINDABLE bindableStartDateString FINAL)
  Q_PROPERTY(QString endDateString READ endDateString WRITE setEndDateString NOTIFY endDateStringChanged BINDABLE bindableEndDateString FINAL)
  Q_PROPERTY(qint64 endDateTs READ endDateTs WRITE setEndDateTs NOTIFY endDateTsChanged BINDABLE bindableEndDateTs FINAL)
  Q_PROPERTY(qint64 startDateTs READ startDateTs WRITE setStartDateTs NOTIFY startDateTsChanged BINDABLE bindableStartDateTs FINAL)
  Q_PROPERTY(bool withAudio READ withAudio WRITE setWithAudio NOTIFY withAudioChanged BINDABLE bindableWithAudio FINAL)
  Q_PROPERTY(bool inHighQuality READ inHighQuality WRITE setInHighQuality NOTIFY inHighQualityChanged BINDABLE bindableInHighQuality FINAL)
  Q_PROPERTY(bool isRequestPossible READ isRequestPossible WRITE setIsRequestPossible NOTIFY isRequestPossibleChanged BINDABLE bindableIsRequestPossible FINAL)
  Q_PROPERTY(bool isEdgeSupportsDirectExport READ isEdgeSupportsDirectExport WRITE setIsEdgeSupportsDirectExport NOTIFY isEdgeSupportsDirectExportChanged BINDABLE bindableIsEdgeSupportsDirectExport FINAL)
  Q_PROPERTY(bool isExportModePossible READ isExportModePossible WRITE setIsExportModePossible NOTIFY isExportModePossibleChanged BINDABLE bindableIsExportModePossible FINAL)
  Q_PROPERTY(double exportMinDuration READ exportMinDuration WRITE setExportMinDuration NOTIFY exportMinDurationChanged BINDABLE bindableExportMinDuration FINAL)
  Q_PROPERTY(double exportMaxDuration READ exportMaxDuration WRITE setExportMaxDuration NOTIFY exportMaxDurationChanged BINDABLE bindableExportMaxDuration FINAL)
  Q_PROPERTY(QString windowId READ windowId WRITE setWindowId NOTIFY windowIdChanged BINDABLE bindableWindowId FINAL)
  Q_PROPERTY(QString channelName READ channelName WRITE setChannelName NOTIFY channelNameChanged BINDABLE bindableChannelName FINAL)
  Q_PROPERTY(desktop::videowall::ArchiveStore* store READ store WRITE setStore NOTIFY storeChanged BINDABLE bindableStore FINAL)
  Q_PROPERTY(uint32_t audioBitrate READ audioBitrate WRITE setAudioBitrate NOTIFY audioBitrateChanged BINDABLE bindableAudioBitrate FINAL)
  Q_PROPERTY(uint32_t mainBitrate READ mainBitrate WRITE setMainBitrate NOTIFY mainBitrateChanged BINDABLE bindableMainBitrate FINAL)
  Q_PROPERTY(uint32_t subBitrate READ subBitrate WRITE setSubBitrate NOTIFY subBitrateChanged BINDABLE bindableSubBitrate FINAL)
  Q_PROPERTY(bool isCloudExport READ isCloudExport WRITE setIsCloudExport NOTIFY isCloudExportChanged BINDABLE bindableIsCloudExport FINAL)

public:
  using AbstractStore::AbstractStore;

  Q_INVOKABLE virtual void startCloudExport() = 0;
  Q_INVOKABLE virtual void startDirectExport(const QUrl& filePath) = 0;
  // True while the channel has a direct export downloading, and without an archive store.
  Q_INVOKABLE virtual bool isBusyDownloading() const = 0;
  Q_INVOKABLE virtual bool hasSpaceInStorage(const QUrl& filePath) const = 0;
  Q_INVOKABLE virtual bool isFileNameEmpty(const QUrl& filePath) const = 0;
  Q_INVOKABLE virtual QUrl suggestSaveFile() const = 0;
  // Seeks the archive to the interval's start (true) or end (false), at most once per throttle period.
  Q_INVOKABLE virtual void requestSeek(bool leftControl) = 0;
  Q_INVOKABLE virtual void openExport(bool sideBarIsHidden) = 0;
  Q_INVOKABLE virtual void closeExport() = 0;
  virtual void setCloudArchive(bool cloudArchive) = 0;

  bool exportMode() const;
  void setExportMode(bool value);
  QBindable<bool> bindableExportMode();
  QString startDateString() const;
  void setStartDateString(const QString& value);
  QBindable<QString> bindableStartDateString();
  QString endDateString() const;
  void setEndDateString(const QString& value);
  QBindable<QString> bindableEndDateString();
  qint64 endDateTs() const;
  void setEndDateTs(qint64 value);
  QBindable<qint64> bindableEndDateTs();
  qint64 startDateTs() const;
  void setStartDateTs(qint64 value);
  QBindable<qint64> bindableStartDateTs();
  bool withAudio() const;
  void setWithAudio(bool value);
  QBindable<bool> bindableWithAudio();
  bool inHighQuality() const;
  void setInHighQuality(bool value);
  QBindable<bool> bindableInHighQuality();
  bool isRequestPossible() const;
  void setIsRequestPossible(bool value);
  QBindable<bool> bindableIsRequestPossible();
  bool isEdgeSupportsDirectExport() const;
  void setIsEdgeSupportsDirectExport(bool value);
  QBindable<bool> bindableIsEdgeSupportsDirectExport();
  bool isExportModePossible() const;
  void setIsExportModePossible(bool value);
  QBindable<bool> bindableIsExportModePossible();
  double exportMinDuration() const;
  void setExportMinDuration(double value);
  QBindable<double> bindableExportMinDuration();
  double exportMaxDuration() const;
  void setExportMaxDuration(double value);
  QBindable<double> bindableExportMaxDuration();
  QString windowId() const;
  void setWindowId(const QString& value);
  QBindable<QString> bindableWindowId();
  QString channelName() const;
  void setChannelName(const QString& value);
  QBindable<QString> bindableChannelName();
  ArchiveStore* store() const;
  void setStore(ArchiveStore* value);
  QBindable<ArchiveStore*> bindableStore();
  uint32_t audioBitrate() const;
  void setAudioBitrate(uint32_t value);
  QBindable<uint32_t> bindableAudioBitrate();
  uint32_t mainBitrate() const;
  void setMainBitrate(uint32_t value);
  QBindable<uint32_t> bindableMainBitrate();
  uint32_t subBitrate() const;
  void setSubBitrate(uint32_t value);
  QBindable<uint32_t> bindableSubBitrate();
  bool isCloudExport() const;
  void setIsCloudExport(bool value);
  QBindable<bool> bindableIsCloudExport();

Q_SIGNALS:
  void exportModeChanged(bool value);
  void startDateStringChanged(QString value);
  void endDateStringChanged(QString value);
  void endDateTsChanged(qint64 value);
  void startDateTsChanged(qint64 value);
  void withAudioChanged(bool value);
  void inHighQualityChanged(bool value);
  void isRequestPossibleChanged(bool value);
  void isEdgeSupportsDirectExportChanged(bool value);
  void isExportModePossibleChanged(bool value);
  void exportMinDurationChanged(double value);
  void exportMaxDurationChanged(double value);
  void windowIdChanged(QString value);
  void channelNameChanged(QString value);
  void storeChanged(desktop::videowall::ArchiveStore* value);
  void audioBitrateChanged(uint32_t value);
  void mainBitrateChanged(uint32_t value);
  void subBitrateChanged(uint32_t value);
  void isCloudExportChanged(bool value);
  void showSideBar(bool shouldShow);
  void showDialog(QString title, QString message);

private:
  Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(ExportStore, bool, _exportMode, false, &ExportStore::exportModeChanged)
  Q_OBJECT_BINDABLE_PROPERTY(ExportStore, QString, _startDateString, &ExportStore::startDateStringChanged)
  Q_OBJECT_BINDABLE_PROPERTY(ExportStore, QString, _endDateString, &ExportStore::endDateStringChanged)
  Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(ExportStore, qint64, _endDateTs, 0, &ExportStore::endDateTsChanged)
  Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(ExportStore, qint64, _startDateTs, 0, &ExportStore::startDateTsChanged)
  Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(ExportStore, bool, _withAudio, false, &ExportStore::withAudioChanged)
  Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(ExportStore, bool, _inHighQuality, false, &ExportStore::inHighQualityChanged)
  Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(ExportStore, bool, _isRequestPossible, false, &ExportStore::isRequestPossibleChanged)
  Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(ExportStore, bool, _isEdgeSupportsDirectExport, false, &ExportStore::isEdgeSupportsDirectExportChanged)
  Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(ExportStore, bool, _isExportModePossible, false, &ExportStore::isExportModePossibleChanged)
  Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(ExportStore, double, _exportMinDuration, 3, &ExportStore::exportMinDurationChanged)
  Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(ExportStore, double, _exportMaxDuration, 900, &ExportStore::exportMaxDurationChanged)
  Q_OBJECT_BINDABLE_PROPERTY(ExportStore, QString, _windowId, &ExportStore::windowIdChanged)
  Q_OBJECT_BINDABLE_PROPERTY(ExportStore, QString, _channelName, &ExportStore::channelNameChanged)
  Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(ExportStore, ArchiveStore*, _store, nullptr, &ExportStore::storeChanged)
  Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(ExportStore, uint32_t, _audioBitrate, 0, &ExportStore::audioBitrateChanged)
  Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(ExportStore, uint32_t, _mainBitrate, 0, &ExportStore::mainBitrateChanged)
  Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(ExportStore, uint32_t, _subBitrate, 0, &ExportStore::subBitrateChanged)
  Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(ExportStore, bool, _isCloudExport, true, &ExportStore::isCloudExportChanged)
};

}  // namespace desktop::videowall
