/*
 * Values flow one way: a test calls a setter on a subscription, the setter emits updated(), and
 * the reader fetches the value and its version through the overridden getters. The value getters
 * return references into the subscription, so they hold only while it lives, and what they show
 * changes with the next setter call.
 */
#pragma once

// A live-stream service whose subscriptions the test drives by hand, recording every call.

#include "videowall/services/live_stream_service/live_stream_service.h"

#include <QList>

#include <memory>
#include <vector>

namespace desktop::videowall::test {

// Nothing happens here by itself: start() and stop() are empty, and wakeUp() is the one override
// that changes state.
class ManualLiveStreamSubscription : public LiveStreamSubscription {
  Q_OBJECT

public:
  using LiveStreamSubscription::LiveStreamSubscription;

  // A frame of that size whose every byte is `fill`.
  void setFrame(int width, int height, uchar fill);
  void setNullFrame();
  void setFigures(std::vector<detections::Figure> figures);
  void setPir(bool detected, QByteArray raw);
  void setRadar(bool detected, std::vector<QPoint> zones);
  void setSleeping(bool sleeping);

  void start() override {}
  void stop() override {}
  const QImage& currentFrame() const override { return m_frame; }
  const std::vector<detections::Figure>& figures() const override { return m_figures; }
  const detections::PirMotion& pirMotion() const override { return m_pir; }
  const detections::RadarMotion& radarMotion() const override { return m_radar; }
  uint64_t frameVersion() const override { return m_frameVersion; }
  uint64_t figuresVersion() const override { return m_figuresVersion; }
  uint64_t pirMotionVersion() const override { return m_pirVersion; }
  uint64_t radarMotionVersion() const override { return m_radarVersion; }
  bool isEdgeSleeping() const override { return m_sleeping; }
  // Goes through the setter, so updated() is emitted if the subscription was asleep.
  void wakeUp() override { setSleeping(false); }

private:
  QImage m_frame;
  std::vector<detections::Figure> m_figures;
  detections::PirMotion m_pir;
  detections::RadarMotion m_radar;
  // Versions start at 0, before a value was set; the first setFrame or setNullFrame makes this one
  // 1.
  uint64_t m_frameVersion = 0;
  uint64_t m_figuresVersion = 0;
  uint64_t m_pirVersion = 0;
  uint64_t m_radarVersion = 0;
  bool m_sleeping = false;
};

// Equal requests share a subscription while one lives; an id with an empty part gets none.
class RecordingLiveStreamService : public LiveStreamService {
  Q_OBJECT

public:
  using LiveStreamService::LiveStreamService;

  void wakeUpSubscription(const QSourceId& id) override;
  std::shared_ptr<LiveStreamSubscription> subscribe(const QSourceId& id, const QString& mediaDeviceId,
                                                    bool disableSleeping, detections::Type detection, bool pirMotion,
                                                    bool radarMotion) override;

  // The subscriptions that still live.
  std::vector<std::shared_ptr<ManualLiveStreamSubscription>> live() const;

private:
  // One request that was granted: the id, the rest of what tells requests apart as text, and the
  // subscription made for it.
  struct Entry {
    QSourceId id;
    QString key;
    // Weak, so that the entry does not keep the subscription alive; lock() gives null once its
    // holders are gone, and lookups skip it.
    std::weak_ptr<ManualLiveStreamSubscription> subscription;
  };
  std::vector<Entry> m_entries;
};

}  // namespace desktop::videowall::test
