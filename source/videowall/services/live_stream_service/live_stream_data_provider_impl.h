#pragma once

#include "videowall/services/live_stream_service/live_stream_data_provider.h"
#include "videowall/services/live_stream_service/live_stream_frame_converter.h"
#include "videowall/services/video_widget_ui_service/q_source_id.h"
#include "videowall/stores/player/live_store.h"

#include <QPointer>

#include <memory>
#include <optional>

namespace desktop::videowall {

class LiveStoreManager;

// Plays one channel through a live store made by the manager's store context, and keeps the newest
// frame as an RGBA image, the figures of the requested detector and the PIR and radar motion.
class LiveStreamDataProviderImpl : public LiveStreamDataProvider {
  Q_OBJECT

public:
  // The three parts of id must be non-empty and the manager present.
  LiveStreamDataProviderImpl(const QSourceId& id, const QString& mediaDeviceId, detections::Type detection,
                             bool pirMotion, bool radarMotion, std::unique_ptr<LiveStoreManager> manager,
                             QObject* parent);
  ~LiveStreamDataProviderImpl() override;

  const QImage& currentFrame() const override;
  const std::vector<detections::Figure>& figures() const override;
  const detections::PirMotion& pirMotion() const override;
  const detections::RadarMotion& radarMotion() const override;
  void start() override;
  void stop() override;

private Q_SLOTS:
  void handleFrame(Orvo::Driftwing::FramePointer frame, std::optional<bool> main);
  void handleFigures(orvo::video::v1::metadata::Figures protoFigures);
  void handlePirMotion(orvo::video::v1::metadata::PirMotion protoPirMotion);
  void handleRadarMotion(orvo::video::v1::metadata::RadarMotion protoRadarMotion);

private:
  QSourceId _id;
  QString _mediaDeviceId;
  detections::Type _detection;
  bool _pirMotionWanted;
  bool _radarMotionWanted;
  std::unique_ptr<LiveStoreManager> _manager;
  QPointer<LiveStore> _liveStore;
  LiveStreamFrameConverter _converter;
  std::vector<detections::Figure> _figures;
  detections::PirMotion _pirMotion;
  detections::RadarMotion _radarMotion;
  QImage _frame;
};

}  // namespace desktop::videowall
