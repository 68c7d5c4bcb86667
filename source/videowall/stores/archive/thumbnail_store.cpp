/*
 * Finds a recorded second close to the one pointed at, fetches its picture from the stream and
 * publishes it as an image address with a date. showPreview either uses the cache or leaves a
 * pending second, which is sent at once or when the request timer fires. Stream callbacks are
 * queued to this object, and the handlers there fill the cache and the set of available stretches.
 * Seconds are the unit throughout, while the stream works in milliseconds.
 */
#include "thumbnail_store.h"

#include "archive_store.h"
#include "video_timeline_intervals.h"
#include "videowall/stores/framework/queued_call.h"

#include <QDateTime>
#include <QDebug>
#include <QLocale>

#include <iterator>
#include <limits>
#include <utility>

using desktop::videowall::ArchiveStore;
using desktop::videowall::queueCall;

ThumbnailStore::ThumbnailStore(QString providerId)
    : QQuickImageProvider(QQuickImageProvider::Pixmap), _providerId(std::move(providerId)) {
  _requestTimer.setParent(this);
  _requestTimer.setSingleShot(true);
  _requestTimer.setInterval(100);
  // A coarse timer may fire early, and requests must stay at least 100 ms apart.
  _requestTimer.setTimerType(Qt::PreciseTimer);
  connect(&_requestTimer, &QTimer::timeout, this, &ThumbnailStore::requestThumbnail);
}

ThumbnailStore::~ThumbnailStore() {
  releaseStream();
}

QString ThumbnailStore::preview() const {
  return _preview.value();
}

void ThumbnailStore::setPreview(const QString& value) {
  _preview.setValue(value);
}

QBindable<QString> ThumbnailStore::bindablePreview() {
  return &_preview;
}

QString ThumbnailStore::previewDate() const {
  return _previewDate.value();
}

void ThumbnailStore::setPreviewDate(const QString& value) {
  _previewDate.setValue(value);
}

QBindable<QString> ThumbnailStore::bindablePreviewDate() {
  return &_previewDate;
}

void ThumbnailStore::releaseStream() {
  // Once this returns no callback of the old stream runs, so none can reach a store that is gone.
  if (_stream) {
    // The stream is shared and may live on after the reset, so its callbacks, which capture this
    // object, are removed first.
    _stream->setThumbnailCallback({});
    _stream->setTimelineCallback({});
    _stream.reset();
  }
}

// The old stream is detached before the tag changes. Calls it had already queued still arrive, and
// the handlers drop them by comparing tags.
void ThumbnailStore::setThumbnailStream(std::shared_ptr<Orvo::Driftwing::IStream> stream, unsigned tag) {
  releaseStream();
  _stream = std::move(stream);
  _tag = tag;
  if (!_stream) {
    return;
  }
  _stream->setThumbnailCallback([this](Orvo::Driftwing::Thumbnail thumbnail) {
    queueCall(this, [this, thumbnail = std::move(thumbnail)] { onThumbnail(thumbnail); });
  });
  _stream->setTimelineCallback([this](Orvo::Driftwing::Timeline timeline) {
    // Built here, off the main thread: three days of short recordings make many stretches.
    SecondSet recorded = desktop::videowall::VideoTimelineIntervals::of(timeline).recorded;
    queueCall(this, [this, timeline = std::move(timeline), recorded = std::move(recorded)]() mutable {
      onTimeline(timeline, recorded);
    });
  });
}

QString ThumbnailStore::getProviderId() const {
  return _providerId;
}

void ThumbnailStore::clearThumbnails() {
  // The cache holds iterators into _recency, so the two must be emptied together.
  _cache.clear();
  _recency.clear();
  _available.clear();
  setPreview(QString());
  setPreviewDate(QString());
}

void ThumbnailStore::onThumbnail(const Orvo::Driftwing::Thumbnail& thumbnail) {
  if (thumbnail.requestId != _tag) {
    return;
  }
  // Milliseconds become whole seconds: 12345678 is stored under 12345.
  const qint64 second = thumbnail.timestamp / 1000;
  put(second, QByteArray(thumbnail.data.data(), static_cast<qsizetype>(thumbnail.data.size())));
  _currentSecond = second;
  updatePreview();
}

void ThumbnailStore::onTimeline(const Orvo::Driftwing::Timeline& timeline, SecondSet& recorded) {
  if (timeline.requestId != _tag) {
    return;
  }
  qDebug() << "Thumbnail timeline";
  // This type replaces the known stretches; others add to them. Swapping avoids copying a large
  // set.
  if (timeline.updateType == 2) {
    _available.swap(recorded);
  } else {
    _available += recorded;
  }
}

// Keeps the picture already held for a second. _cache and _recency must contain the same seconds.
void ThumbnailStore::put(qint64 second, QByteArray bytes) {
  if (_cache.contains(second)) {
    return;
  }
  if (_cache.size() >= kCacheCapacity) {
    // The back of the list is the least recently used second. It has to be read as the key before
    // it is popped.
    _cache.erase(_recency.back());
    _recency.pop_back();
  }
  _recency.push_front(second);
  _cache.emplace(second, std::make_pair(std::move(bytes), _recency.begin()));
}

std::optional<QByteArray> ThumbnailStore::get(qint64 second) {
  const auto found = _cache.find(second);
  if (found == _cache.end()) {
    return std::nullopt;
  }
  // splice moves the node without invalidating the iterator stored in the cache.
  _recency.splice(_recency.begin(), _recency, found->second.second);
  return found->second.first;
}

// With stretches 100-200 and 300-400, second 150 gives 100, the start of its stretch, and 450
// gives none. The largest qint64 is handled apart because seconds + 1 would overflow.
std::optional<qint64> ThumbnailStore::calculateRequestTime(qint64 seconds) const {
  // The first stretch that ends after seconds.
  const auto r = seconds == std::numeric_limits<qint64>::max()
                     ? _available.end()
                     : _available.lower_bound(Timeline::Interval(seconds, seconds + 1));
  if (r == _available.end()) {
    return std::nullopt;
  }
  if (r->lower() <= seconds) {
    return r->lower();
  }
  const qint64 next = r->lower();
  const qint64 prevEnd = r == _available.begin() ? r->upper() : std::prev(r)->upper();
  // In the gap between those stretches, 220 compares 80 with 19 and gives 199, while 290 compares
  // 10 with 89 and gives 300.
  return next - seconds >= seconds - prevEnd - 1 ? prevEnd - 1 : next;
}

bool ThumbnailStore::containsThumbnail(qint64 seconds) {
  if (!_cache.contains(seconds)) {
    return false;
  }
  _currentSecond = seconds;
  return true;
}

void ThumbnailStore::showPreview(qint64 seconds) {
  const std::optional<qint64> chosen = calculateRequestTime(seconds);
  if (!chosen) {
    return;
  }
  if (containsThumbnail(*chosen)) {
    // Drops an older wish, so the timer does not fetch a picture for a place the pointer has left.
    _pendingSecond = 0;
    updatePreview();
    return;
  }
  _pendingSecond = *chosen;
  // While the timer runs the second just waits, and a later call may replace it. Zero means that
  // nothing is pending.
  if (_requestTimer.isActive() || !_stream || _pendingSecond == 0) {
    return;
  }
  sendRequest();
}

// Needs a stream and a pending second, which both callers check. Second 12345 asks for 12345000 to
// 12346000.
void ThumbnailStore::sendRequest() {
  const auto from = static_cast<uint64_t>(_pendingSecond) * 1000;
  _stream->playRange(from, from + 1000, 0.0F, false);
  _pendingSecond = 0;
  _requestTimer.start();
}

void ThumbnailStore::requestThumbnail() {
  if (_stream && _pendingSecond != 0) {
    sendRequest();
  }
}

QPixmap ThumbnailStore::requestPixmap(const QString& /*id*/, QSize* /*size*/, const QSize& /*requestedSize*/) {
  QPixmap pixmap;
  // Looking the picture up also marks it as recently used. A second that is not cached yields a
  // null pixmap.
  if (const std::optional<QByteArray> bytes = get(_currentSecond)) {
    pixmap.loadFromData(*bytes);
  }
  return pixmap;
}

void ThumbnailStore::updatePreview() {
  const QPixmap pixmap = requestPixmap(QString(), nullptr, QSize());
  // With no archive store as parent, the default locale, a 24-hour clock and UTC are used.
  auto* archive = qobject_cast<ArchiveStore*>(parent());
  const QLocale locale = archive ? archive->locale() : QLocale();
  const bool amPm = archive && archive->useAmPm();
  const QString format = locale.dateFormat(QLocale::ShortFormat) + (amPm ? " hh:mm:ss AP" : " hh:mm:ss");
  const QTimeZone zone = archive ? archive->getVideoTimeZone(_currentSecond) : QTimeZone::UTC;
  setPreviewDate(locale.toString(QDateTime::fromSecsSinceEpoch(_currentSecond, zone), format));
  // The second is part of the address, so QML sees a new source and loads the picture again.
  setPreview(pixmap.isNull() ? QString()
                             : QStringLiteral("image://%1/thumbnail%2").arg(_providerId).arg(_currentSecond));
}
