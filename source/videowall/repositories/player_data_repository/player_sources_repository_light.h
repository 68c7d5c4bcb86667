#pragma once

#include "videowall/repositories/player_data_repository/i_player_sources_repository.h"
#include "videowall/services/stream_cambar_service/cambar.h"

#include <memory>
#include <vector>

namespace desktop::videowall {

class CamBarSubscription;
class StreamCambarService;

// The sources of a channel as the camera bar of its space knows them, for players outside the video
// wall's grid. Owned through a shared pointer, without QObject parent; init binds it to a space.
class PlayerSourcesRepositoryLight : public IPlayerSourcesRepository {
  Q_OBJECT

public:
  explicit PlayerSourcesRepositoryLight(StreamCambarService* cambarService);

  void init(QString spaceId) override;
  bool isLoading() const override;
  // Loading or loaded only: camera-bar failures arrive as an emptied camera bar.
  PlayerStateClass::PlayerState getState() const override;
  // The space id is ignored: the repository serves the space given to init.
  QList<PlayerSourceData> listSources(QString spaceId, QString videoEdgeId, QString channelId) override;

public Q_SLOTS:
  void onCambarSubscriptionUpdate();

private:
  StreamCambarService* m_cambarService;
  std::shared_ptr<CamBarSubscription> m_subscription;
  std::vector<Cambar::VideoEdge> _videoEdges;
};

}  // namespace desktop::videowall
