#pragma once

#include <QColor>
#include <QList>
#include <QPointer>
#include <QQuickItem>
#include <QSizeF>
#include <QString>

#include <vector>

class QQmlComponent;
class QQuickWindow;

namespace desktop::videowall {
class ArchiveStore;
}

// The contents of a cell's archive timeline strip: the ruler, one bar with an icon per recording or
// activity, and under VIDEOWALL_DEBUG_TIMELINE the strips of known key frames and fragments. It
// paints nothing itself: all it shows are child items, made on demand and reused. The QML around
// it scrolls and zooms by writing its properties; it reads the timeline from its archive store and
// redraws everything at most once per frame when anything relevant changed.
class TimelineView : public QQuickItem {
  Q_OBJECT
  Q_PROPERTY(QObject* store READ store WRITE setStore NOTIFY storeChanged)
  Q_PROPERTY(QSizeF range READ range WRITE setRange NOTIFY rangeChanged)
  Q_PROPERTY(double resolution READ resolution WRITE setResolution NOTIFY resolutionChanged)
  Q_PROPERTY(int zoom READ zoom WRITE setZoom NOTIFY zoomChanged)
  Q_PROPERTY(QString accessiblePrefix READ accessiblePrefix WRITE setAccessiblePrefix NOTIFY accessiblePrefixChanged)

public:
  static inline const QString kItemUrl = QStringLiteral("qrc:/qt/qml/Lumora/Timeline/TimelineItem.qml");

  explicit TimelineView(QQuickItem* parent = nullptr);
  ~TimelineView() override;

  QObject* store() const;
  void setStore(QObject* value);
  QSizeF range() const;
  void setRange(QSizeF value);
  double resolution() const;
  void setResolution(double value);
  int zoom() const;
  void setZoom(int value);
  QString accessiblePrefix() const;
  void setAccessiblePrefix(const QString& value);

  Q_INVOKABLE void forceViewUpdate();

  static QString getActivityIcon(int kind);

signals:
  void storeChanged(QObject* value);
  void rangeChanged(QSizeF value);
  void resolutionChanged(double value);
  void zoomChanged(int value);
  void accessiblePrefixChanged(QString value);

protected:
  void itemChange(ItemChange change, const ItemChangeData& data) override;

private slots:
  void updateState();

private:
  void makeFullRebuild();
  void onArchiveUpdated(long long lower, long long upper);
  void onRangeChanged();
  void updateRuler();
  void updateActivities();
  void updateDebugStrips();
  void makeActivityClickable(QQuickItem* bar, double time);
  desktop::videowall::ArchiveStore* archiveStore() const;
  double pixelRatio() const;

  QPointer<QObject> _store;
  QSizeF _range{-1, -1};
  double _resolution = 0;
  int _zoom = 0;
  QString _accessiblePrefix;

  QQmlComponent* _itemComponent = nullptr;
  QList<QQuickItem*> _ticks;
  QList<QQuickItem*> _bars;
  QList<QQuickItem*> _icons;
  QList<QQuickItem*> _strips[4];
  std::vector<long long> _dayStarts{9223372036854775807LL};
  bool _fullRebuild = true;
  QPointer<QQuickWindow> _window;
  QMetaObject::Connection _afterAnimating;
};
