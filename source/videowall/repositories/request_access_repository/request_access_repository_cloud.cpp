#include "videowall/repositories/request_access_repository/request_access_repository_cloud.h"

#include "videowall/model/space_rules.h"
#include "videowall/services/space_service/space_service.h"
#include "videowall/services/stream_cambar_service/stream_cambar_service.h"

#include <algorithm>

namespace desktop::videowall {

RequestAccessRepositoryCloud::RequestAccessRepositoryCloud(SpaceService* spaceService,
                                                           StreamCambarService* cambarService)
    : m_spaceService(spaceService), m_cambarService(cambarService) {}

RequestAccessRepositoryCloud::~RequestAccessRepositoryCloud() = default;

void RequestAccessRepositoryCloud::init(const QString& spaceId) {
  m_spaceId = spaceId;
  m_spaceSubscription = m_spaceService->subscribe(spaceId);
  m_cambarSubscription = m_cambarService->subscribe(spaceId);
  m_cambarConnection = connect(m_cambarSubscription.get(), &CamBarSubscription::updated, this,
                               &RequestAccessRepository::updated);
  m_spaceConnection =
      connect(m_spaceSubscription.get(), &SpaceSubscription::updated, this, &RequestAccessRepository::updated);
  Q_EMIT updated();
}

bool RequestAccessRepositoryCloud::isLoading() const {
  if (m_spaceSubscription && m_spaceSubscription->isLoading()) {
    return true;
  }
  return m_cambarSubscription && m_cambarSubscription->isLoading();
}

std::vector<RequestAccessRepository::VideoEdge> RequestAccessRepositoryCloud::getVideoEdges() const {
  if (isLoading() || !m_cambarSubscription) {
    return {};
  }
  const Cambar cambar = m_cambarSubscription->getCambar();
  std::vector<VideoEdge> edges;
  edges.reserve(cambar.videoEdges.size());
  for (const Cambar::VideoEdge& edge : cambar.videoEdges) {
    for (const Cambar::Channel& channel : edge.channels) {
      if (channel.zombie) {
        continue;
      }
      for (const Cambar::Source& source : channel.sources) {
        if (source.kind != Cambar::Primary) {
          continue;
        }
        // A camera that several channels share is listed once, as its first channel has it.
        const bool listed = std::any_of(edges.begin(), edges.end(), [&source](const VideoEdge& entry) {
          return entry.edgeId == source.videoEdgeId && entry.channelGuid == source.channelId;
        });
        if (listed) {
          continue;
        }
        const auto room = std::find_if(cambar.rooms.begin(), cambar.rooms.end(),
                                       [&channel](const Cambar::Room& entry) { return entry.id == channel.roomId; });
        edges.push_back(VideoEdge{source.videoEdgeId, source.color, source.type, source.channelId, channel.name,
                                  channel.hasLiveAccess, room != cambar.rooms.end() ? room->name : QString()});
      }
    }
  }
  return edges;
}

EmployeeAccessRights RequestAccessRepositoryCloud::getEmployeeAccessRights() const {
  if (!m_cambarSubscription) {
    return {false, false, false, false, false};
  }
  return m_cambarSubscription->getCambar().employeeAccessRights;
}

bool RequestAccessRepositoryCloud::hasPrivacyOfficer() const {
  return m_spaceSubscription && model::hasPrivacyOfficer(m_spaceSubscription->getSpace());
}

bool RequestAccessRepositoryCloud::hasSpacePermanentAccess() const {
  return m_spaceSubscription && model::hasSpacePermanentAccess(m_spaceSubscription->getSpace());
}

}  // namespace desktop::videowall
