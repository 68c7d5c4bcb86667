#pragma once

#include "videowall/services/slideshow_service/slideshow_tab.h"
#include "videowall/stores/framework/abstract_store.h"
#include "videowall/stores/slideshow/slideshow_config_store.h"

#include <QAbstractListModel>
#include <QList>
#include <QProperty>
#include <QString>
#include <QVariantList>

namespace desktop::videowall {

// The slideshows of one window: lists the saved slideshows, runs one and switches the window in
// and out of slideshow mode.
class SlideshowStore : public AbstractStore {
  Q_OBJECT
  Q_PROPERTY(QAbstractListModel* slideshowData READ getSlideshowData NOTIFY slideshowDataChanged)
  Q_PROPERTY(QVariantList layoutsToSelect READ getLayoutsToSelect NOTIFY layoutsToSelectChanged)
  Q_PROPERTY(QVariantList channelsToSelect READ getChannelsToSelect NOTIFY channelsToSelectChanged)
  Q_PROPERTY(QAbstractListModel* slideshows READ getSlideshows CONSTANT)
  Q_PROPERTY(QString id READ getId NOTIFY currentSlideshowChanged)
  Q_PROPERTY(QString name READ getName NOTIFY currentSlideshowChanged)
  Q_PROPERTY(desktop::videowall::SlideshowConfigStore* configStore READ getConfigStore NOTIFY configStoreChanged)
  Q_PROPERTY(bool running READ running WRITE setRunning NOTIFY runningChanged BINDABLE bindableRunning FINAL)
  Q_PROPERTY(bool isSlideshowMode READ isSlideshowMode WRITE setIsSlideshowMode NOTIFY isSlideshowModeChanged BINDABLE
                 bindableIsSlideshowMode FINAL)
  Q_PROPERTY(bool suspended READ suspended NOTIFY suspendedChanged)
  Q_PROPERTY(int interval READ interval NOTIFY intervalChanged)
  Q_PROPERTY(bool isWallMode READ isWallMode NOTIFY isWallModeChanged)

public:
  using AbstractStore::AbstractStore;

  bool running() const { return _running; }
  void setRunning(bool value) { _running = value; }
  QBindable<bool> bindableRunning() { return &_running; }
  bool isSlideshowMode() const { return _isSlideshowMode; }
  void setIsSlideshowMode(bool value) { _isSlideshowMode = value; }
  QBindable<bool> bindableIsSlideshowMode() { return &_isSlideshowMode; }
  bool suspended() const { return _suspended; }
  // Seconds between two tabs.
  int interval() const { return _interval; }
  // A slideshow is shown as the window's wall.
  bool isWallMode() const { return _isWallMode; }

  Q_INVOKABLE virtual void resetSlideshow() = 0;
  Q_INVOKABLE virtual void deleteSlideshow(QString id) = 0;
  Q_INVOKABLE virtual bool selectSlideshow(QString id) = 0;
  Q_INVOKABLE virtual void openSlideshow(QString id) = 0;
  Q_INVOKABLE virtual void closeWallMode() = 0;
  Q_INVOKABLE virtual void enterSlideshowMode() = 0;
  Q_INVOKABLE virtual void closeSlideshowMode() = 0;
  Q_INVOKABLE virtual QString getId() const = 0;
  Q_INVOKABLE virtual QString getName() const = 0;
  // Restarts the interval timer and ends a suspension.
  Q_INVOKABLE virtual void start() = 0;
  Q_INVOKABLE virtual void stop() = 0;
  Q_INVOKABLE virtual void suspend() = 0;
  Q_INVOKABLE virtual void setInterval(int interval) = 0;
  Q_INVOKABLE virtual QObject* subscribeToPreview(QString edgeID, QString channelGUID) const = 0;
  Q_INVOKABLE virtual QVariantList getChannelsToSelect() const = 0;
  Q_INVOKABLE virtual QVariantList getLayoutsToSelect() const = 0;
  // The tabs of the current slideshow.
  virtual QList<SlideshowTab> getSideshowTabs() = 0;
  Q_INVOKABLE virtual QAbstractListModel* getSlideshows() = 0;
  Q_INVOKABLE virtual QAbstractListModel* getSlideshowData() = 0;
  // The editor of the current slideshow; null outside slideshow mode.
  Q_INVOKABLE virtual SlideshowConfigStore* getConfigStore() { return nullptr; }
  // While the slideshow runs, keeps the channels of that tab subscribed.
  Q_INVOKABLE virtual void cacheTab(QString id) = 0;

Q_SIGNALS:
  void runningChanged(bool value);
  void isSlideshowModeChanged(bool value);
  void suspendedChanged(bool value);
  void intervalChanged(int value);
  void isWallModeChanged(bool value);
  void slideshowDataChanged();
  void currentSlideshowChanged();
  void channelsToSelectChanged();
  void layoutsToSelectChanged();
  // The interval timer fired: the next tab is to be shown.
  void next();
  void configStoreChanged();

protected:
  // The values the store keeps itself; each emits its change signal only on a change.
  void setSuspended(bool value) {
    if (value != _suspended) {
      _suspended = value;
      Q_EMIT suspendedChanged(value);
    }
  }
  // Announces every interval the service reports, also an unchanged one.
  void setIntervalValue(int value) {
    _interval = value;
    Q_EMIT intervalChanged(value);
  }
  // The interval as first read, without a signal.
  void initInterval(int value) { _interval = value; }
  // Without a signal: the caller announces the mode itself.
  void storeWallMode(bool value) { _isWallMode = value; }
  void setWallMode(bool value) {
    if (value != _isWallMode) {
      _isWallMode = value;
      Q_EMIT isWallModeChanged(value);
    }
  }

private:
  Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(SlideshowStore, bool, _running, false, &SlideshowStore::runningChanged)
  Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(SlideshowStore, bool, _isSlideshowMode, false,
                                       &SlideshowStore::isSlideshowModeChanged)
  bool _suspended = false;
  int _interval = 0;
  bool _isWallMode = false;
};

}  // namespace desktop::videowall
