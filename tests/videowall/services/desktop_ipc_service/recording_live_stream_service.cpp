/*
 * Plays a live stream by hand: the setters for frame, figures and motion store a value, raise its
 * version and emit updated(), so a reader can tell which part changed. The service hands out these
 * subscriptions but keeps only weak references, so one lives as long as a caller holds it.
 * Requests and wake-ups are printed as events, and so is the end of a subscription.
 */
#include "recording_live_stream_service.h"

#include "recording_services.h"

namespace desktop::videowall::test {

void ManualLiveStreamSubscription::setFrame(int width, int height, uchar fill) {
  // This format takes four bytes a pixel and the colour sets all four, alpha too: setFrame(2, 1,
  // 7) gives eight bytes of 7.
  m_frame = QImage(width, height, QImage::Format_RGBA8888);
  m_frame.fill(QColor(fill, fill, fill, fill));
  // Raised before the signal, so that a slot run by updated() already sees the new version.
  ++m_frameVersion;
  Q_EMIT updated();
}

// A null image counts as a new frame too: the version goes up, so readers notice that the picture
// is gone.
void ManualLiveStreamSubscription::setNullFrame() {
  m_frame = QImage();
  ++m_frameVersion;
  Q_EMIT updated();
}

void ManualLiveStreamSubscription::setFigures(std::vector<detections::Figure> figures) {
  m_figures = std::move(figures);
  ++m_figuresVersion;
  Q_EMIT updated();
}

void ManualLiveStreamSubscription::setPir(bool detected, QByteArray raw) {
  m_pir = {detected, std::move(raw)};
  ++m_pirVersion;
  Q_EMIT updated();
}

void ManualLiveStreamSubscription::setRadar(bool detected, std::vector<QPoint> zones) {
  m_radar = {detected, std::move(zones)};
  ++m_radarVersion;
  Q_EMIT updated();
}

void ManualLiveStreamSubscription::setSleeping(bool sleeping) {
  // Sleeping has no version, so the signal is sent on a real change only; waking a subscription
  // that is awake stays silent.
  if (m_sleeping != sleeping) {
    m_sleeping = sleeping;
    Q_EMIT updated();
  }
}

void RecordingLiveStreamService::wakeUpSubscription(const QSourceId& id) {
  printEvent("wakeUpSubscription", {{"args", QJsonArray{json(id)}}});
  // Wakes each living subscription of the id, whatever its key.
  for (const auto& entry : m_entries) {
    if (auto subscription = entry.subscription.lock(); subscription && entry.id == id) {
      subscription->wakeUp();
    }
  }
}

std::shared_ptr<LiveStreamSubscription> RecordingLiveStreamService::subscribe(const QSourceId& id,
                                                                              const QString& mediaDeviceId,
                                                                              bool disableSleeping,
                                                                              detections::Type detection,
                                                                              bool pirMotion, bool radarMotion) {
  printEvent("subscribe", {{"args", QJsonArray{json(id), mediaDeviceId, disableSleeping, static_cast<int>(detection),
                                                pirMotion, radarMotion}}});
  // The event is already printed here, so a refused request is recorded as well.
  if (id.spaceId.isEmpty() || id.videoEdgeId.isEmpty() || id.channelId.isEmpty()) {
    return {};
  }
  // disableSleeping is not part of the key: requests that differ only in it share a subscription.
  const QString key = QStringLiteral("%1|%2|%3|%4").arg(mediaDeviceId).arg(detection).arg(pirMotion).arg(radarMotion);
  for (const auto& entry : m_entries) {
    if (auto subscription = entry.subscription.lock(); subscription && entry.id == id && entry.key == key) {
      subscription->wakeUp();
      return subscription;
    }
  }
  auto subscription = std::make_shared<ManualLiveStreamSubscription>();
  // Printed when the last holder lets go, since the service itself holds no strong reference.
  QObject::connect(subscription.get(), &QObject::destroyed, [] { printEvent("subscriptionReleased"); });
  m_entries.push_back({id, key, subscription});
  return subscription;
}

std::vector<std::shared_ptr<ManualLiveStreamSubscription>> RecordingLiveStreamService::live() const {
  std::vector<std::shared_ptr<ManualLiveStreamSubscription>> result;
  for (const auto& entry : m_entries) {
    if (auto subscription = entry.subscription.lock()) {
      result.push_back(std::move(subscription));
    }
  }
  return result;
}

}  // namespace desktop::videowall::test
