#pragma once

#include "videowall/services/stream_cambar_service/stream_cambar_service.h"
#include "videowall/stores/cam_bar/space_channels_prefetcher.h"

#include <QMetaObject>

#include <memory>

namespace desktop::videowall {

// Follows the camera bar of the space being dragged and hands out the cells of its channels, each
// on its own camera.
class SpaceChannelsPrefetcherImpl : public SpaceChannelsPrefetcher {
  Q_OBJECT

public:
  explicit SpaceChannelsPrefetcherImpl(StreamCambarService* service, QObject* parent = nullptr);
  ~SpaceChannelsPrefetcherImpl() override;

  void requestChannels(const QString& spaceId) override;
  void clear() override;

private:
  QList<VideoWallCell> getChannels() const;

  StreamCambarService* _service;
  std::shared_ptr<CamBarSubscription> _subscription;
  QString _spaceId;
  QMetaObject::Connection _updated;
};

}  // namespace desktop::videowall
