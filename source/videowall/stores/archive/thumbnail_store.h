#pragma once

#include <streaming_interface.h>

#include "videowall/timeline/container.h"

#include <QBindable>
#include <QByteArray>
#include <QObjectBindableProperty>
#include <QPixmap>
#include <QQuickImageProvider>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <list>
#include <memory>
#include <optional>
#include <unordered_map>

// Still pictures of a video edge's archive for the moment under the pointer on the timeline: kept
// from the edge's thumbnail stream, asked for at most once per 100 ms, and served to QML as an image
// provider. Its QObject parent is the archive store whose zone and locale date the pictures.
class ThumbnailStore : public QQuickImageProvider {
  Q_OBJECT
  Q_PROPERTY(QString preview READ preview WRITE setPreview NOTIFY previewChanged BINDABLE bindablePreview FINAL)
  Q_PROPERTY(QString previewDate READ previewDate WRITE setPreviewDate NOTIFY previewDateChanged BINDABLE
                 bindablePreviewDate FINAL)

public:
  static constexpr std::size_t kCacheCapacity = 1024;

  explicit ThumbnailStore(QString providerId);
  ~ThumbnailStore() override;

  QString preview() const;
  void setPreview(const QString& value);
  QBindable<QString> bindablePreview();
  QString previewDate() const;
  void setPreviewDate(const QString& value);
  QBindable<QString> bindablePreviewDate();

  // Pictures and timelines of another tag count for nothing afterwards; an empty stream detaches.
  void setThumbnailStream(std::shared_ptr<Orvo::Driftwing::IStream> stream, unsigned tag);
  QString getProviderId() const;
  void clearThumbnails();

  Q_INVOKABLE void showPreview(qint64 seconds);

  // Always the current second's picture, whatever is asked for.
  QPixmap requestPixmap(const QString& id, QSize* size, const QSize& requestedSize) override;

  // The second showPreview would choose; none when no available stretch ends after seconds.
  std::optional<qint64> calculateRequestTime(qint64 seconds) const;
  // Whether the cache holds the second; when it does, it becomes the current second.
  bool containsThumbnail(qint64 seconds);

signals:
  void previewChanged(const QString& value);
  void previewDateChanged(const QString& value);

private slots:
  void requestThumbnail();

private:
  using SecondSet = Timeline::Container::IntervalSet;

  void onThumbnail(const Orvo::Driftwing::Thumbnail& thumbnail);
  // The recorded seconds were built from the timeline where it arrived; a replacing one's are taken over.
  void onTimeline(const Orvo::Driftwing::Timeline& timeline, SecondSet& recorded);
  void put(qint64 second, QByteArray bytes);
  std::optional<QByteArray> get(qint64 second);
  void sendRequest();
  void updatePreview();
  void releaseStream();

  Q_OBJECT_BINDABLE_PROPERTY(ThumbnailStore, QString, _preview, &ThumbnailStore::previewChanged)
  Q_OBJECT_BINDABLE_PROPERTY(ThumbnailStore, QString, _previewDate, &ThumbnailStore::previewDateChanged)

  QString _providerId;
  qint64 _currentSecond = 0;
  qint64 _pendingSecond = 0;
  QTimer _requestTimer;
  unsigned _tag = 0;
  std::shared_ptr<Orvo::Driftwing::IStream> _stream;
  // Most recently used first.
  std::list<qint64> _recency;
  std::unordered_map<qint64, std::pair<QByteArray, std::list<qint64>::iterator>> _cache;
  SecondSet _available;
};
