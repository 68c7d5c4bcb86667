#pragma once

#include "videowall/services/video_widget_ui_service/q_source_id.h"

namespace desktop::videowall {

class AbstractStore;
class ArchiveStore;
class DriftwingService;
class FindAllCloudArchiveMetadataFragmentsInfoService;
class FindAllCloudArchiveVideoFragmentsInfoService;
class ICloudArchiveStorageService;
class ISimultaneousPlaybackService;
class ServiceContainer;

// How a store context makes the archive store of a player cell.
class ArchiveStoreFactory {
public:
  enum ArchiveType : int {
    // The archive of a video edge, played through the streaming client.
    kWebRtc = 0,
    kCloud = 1,
  };

  virtual ~ArchiveStoreFactory() = default;
  // A new store owned through its QObject parent; null for an unknown type. disableAiReminder goes
  // to the store unchanged.
  virtual ArchiveStore* operator()(AbstractStore* parent, const QSourceId& sourceId, bool disableAiReminder,
                                   ArchiveType type) = 0;
};

// Makes the video-edge or the cloud archive store with the services each needs. Owns nothing: the
// services outlive it.
class ArchiveStoreFactoryImpl : public ArchiveStoreFactory {
public:
  // The cloud store's fragment loaders find their content streams in services.
  ArchiveStoreFactoryImpl(ISimultaneousPlaybackService& simultaneousPlayback, DriftwingService& driftwing,
                          ICloudArchiveStorageService& storage,
                          FindAllCloudArchiveVideoFragmentsInfoService& videoFragmentsInfo,
                          FindAllCloudArchiveMetadataFragmentsInfoService& metadataFragmentsInfo,
                          const ServiceContainer& services);

  ArchiveStore* operator()(AbstractStore* parent, const QSourceId& sourceId, bool disableAiReminder,
                           ArchiveType type) override;

private:
  ISimultaneousPlaybackService& _simultaneousPlayback;
  DriftwingService& _driftwing;
  ICloudArchiveStorageService& _storage;
  FindAllCloudArchiveVideoFragmentsInfoService& _videoFragmentsInfo;
  FindAllCloudArchiveMetadataFragmentsInfoService& _metadataFragmentsInfo;
  const ServiceContainer& _services;
};

}  // namespace desktop::videowall
