/*
 * Makes a separate repository on each call, all over one camera-bar service that is not owned here
 * and must still exist when a repository is initialised.
 */
#include "videowall/repositories/player_data_repository/player_sources_repository_factory_light.h"

#include "videowall/repositories/player_data_repository/player_sources_repository_light.h"

namespace desktop::videowall {

PlayerSourcesRepositoryFactoryLight::PlayerSourcesRepositoryFactoryLight(StreamCambarService* cambarService)
    : m_cambarService(cambarService) {}

std::shared_ptr<IPlayerSourcesRepository> PlayerSourcesRepositoryFactoryLight::create() const {
  return std::make_shared<PlayerSourcesRepositoryLight>(m_cambarService);
}

}  // namespace desktop::videowall
