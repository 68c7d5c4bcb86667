#pragma once

#include "videowall/repositories/player_data_repository/player_sources_repository_factory.h"

namespace desktop::videowall {

class StreamCambarService;

// Repositories over the camera-bar data of a space, not yet initialised.
class PlayerSourcesRepositoryFactoryLight : public PlayerSourcesRepositoryFactory {
public:
  explicit PlayerSourcesRepositoryFactoryLight(StreamCambarService* cambarService);

  std::shared_ptr<IPlayerSourcesRepository> create() const override;

private:
  StreamCambarService* m_cambarService;
};

}  // namespace desktop::videowall
