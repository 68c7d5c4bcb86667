#pragma once

#include "videowall/repositories/player_data_repository/i_player_sources_repository.h"
#include "videowall/services/multi_space_videowall_service/employee_access_rights.h"
#include "videowall/services/multi_space_videowall_service/multi_space_video_wall_service.h"

#include <v3/hx27svc/service/stream_multi_space_video_wall/video_wall_channel.pb.h>

#include <memory>
#include <string>
#include <unordered_map>

namespace desktop::videowall {

// The source of a video-wall channel record, with the access the channel's permissions and the
// user's rights allow; sourceKind is left to the caller.
PlayerSourceData fromSubscription(
    const systems::orvo::api::ecosystem::v3::hx27svc::service::stream_multi_space_video_wall::VideoWallChannel&
        channel,
    const EmployeeAccessRights& rights);

// The sources of one video-wall channel, read from the multi-space video-wall service: the camera,
// its NVR recordings (through the service's secondary records) and its cloud archive. Bound to the
// channel at construction; owned through a shared pointer, without QObject parent.
class PlayerSourcesRepositoryMultiSpace : public IPlayerSourcesRepository {
public:
  PlayerSourcesRepositoryMultiSpace(MultiSpaceVideoWallService* service, QString spaceId, QString edgeId,
                                    QString channelId);
  ~PlayerSourcesRepositoryMultiSpace() override;

  // Bound at construction: nothing to do.
  void init(QString id) override;
  bool isLoading() const override;
  PlayerStateClass::PlayerState getState() const override;
  // Cloud archive first, then the camera, then its NVR recordings; empty unless loaded.
  QList<PlayerSourceData> listSources(QString spaceId, QString videoEdgeId, QString channelId) override;

  void onPrimarySourceUpdate();

private:
  QString m_spaceId;
  QString m_edgeId;
  QString m_channelId;
  MultiSpaceVideoWallService* m_service;
  std::shared_ptr<MultiSpaceVideoWallSubscription> m_primarySubscription;
  // One per NVR source of the channel, keyed by the NVR source's channel id.
  std::unordered_map<std::string, std::shared_ptr<MultiSpaceVideoWallSubscription>> m_secondarySubscriptions;
};

}  // namespace desktop::videowall
