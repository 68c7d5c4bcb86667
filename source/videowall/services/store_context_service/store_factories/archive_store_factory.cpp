/*
 * Creates the archive store of a source, choosing between the WebRTC and the cloud implementation.
 * The constructor only binds references to the services, and each call passes on those that the
 * chosen store takes, so one factory can make stores of both types.
 */
#include "archive_store_factory.h"

#include "videowall/checks/checks.h"
#include "videowall/stores/archive/cloud_archive_store.h"
#include "videowall/stores/archive/webrtc_archive_store.h"

namespace desktop::videowall {

ArchiveStoreFactoryImpl::ArchiveStoreFactoryImpl(ISimultaneousPlaybackService& simultaneousPlayback,
                                                 DriftwingService& driftwing, ICloudArchiveStorageService& storage,
                                                 FindAllCloudArchiveVideoFragmentsInfoService& videoFragmentsInfo,
                                                 FindAllCloudArchiveMetadataFragmentsInfoService& metadataFragmentsInfo,
                                                 const ServiceContainer& services)
    : _simultaneousPlayback(simultaneousPlayback),
      _driftwing(driftwing),
      _storage(storage),
      _videoFragmentsInfo(videoFragmentsInfo),
      _metadataFragmentsInfo(metadataFragmentsInfo),
      _services(services) {}

// Each call allocates a new store and keeps no record of it; two calls with the same source give
// two separate stores.
ArchiveStore* ArchiveStoreFactoryImpl::operator()(AbstractStore* parent, const QSourceId& sourceId,
                                                  bool disableAiReminder, ArchiveType type) {
  switch (type) {
    case kWebRtc:
      return new WebRtcArchiveStore(parent, sourceId, disableAiReminder, _simultaneousPlayback, _driftwing);
    case kCloud:
      return new CloudArchiveStore(parent, sourceId, disableAiReminder, _simultaneousPlayback, _storage,
                                   _videoFragmentsInfo, _metadataFragmentsInfo, _services);
  }
  // The switch has no default, so a compiler can warn about an enumerator without a case. A value
  // outside the enum, such as 2 cast to ArchiveType, ends up here.
  VIDEOWALL_CHECK_RETURN(false, "Unknown archive type", nullptr);
}

}  // namespace desktop::videowall
