#pragma once

// A cell's cloud archive against the Python fake cloud on loopback: the program's cloud services on a
// link to the fake (its listings, its fragment-address streams and its HTTP server serving the fragments
// of a media folder), and the cloud archive store over them, as a cell of the demo environment has it.

#include "videowall/stores/archive/cloud_archive_store.h"

#include "fake_cloud_archive.h"
#include "fake_cloud_archive_services.h"
#include "fake_simultaneous_playback.h"
#include "videowall/services/cloud_archive_services/find_all_cloud_archive_metadata_fragments_info_service_impl.h"
#include "videowall/services/cloud_archive_services/find_all_cloud_archive_video_fragments_info_service_impl.h"
#include "videowall/services/cloud_archive_services/stream_cloud_archive_metadata_fragments_content_service_impl.h"
#include "videowall/services/cloud_archive_services/stream_cloud_archive_video_fragments_content_service_impl.h"
#include "videowall/services/cloud_service/cloud_service_impl.h"
#include "videowall/services/service_container.h"
#include "videowall/support/fake_user_settings_service.h"

#include "qt_asio/execution_context.h"
#include "v3/hx27svc/service/stream_cloud_archive_metadata_fragments_content/response.pb.h"

#include <QByteArray>
#include <QStringList>
#include <QThread>

#include <zlib.h>

#include <memory>
#include <string>

namespace desktop::videowall::test {

using MetadataFrames = systems::orvo::api::ecosystem::v3::hx27svc::service::
    stream_cloud_archive_metadata_fragments_content::StreamCloudArchiveMetadataFragmentsContentResponse::
        FragmentContent::Frames;

// A metadata fragment as the cloud serves one: the frames, zlib-compressed. Empty when compression fails.
inline QByteArray compressedFrames(const MetadataFrames& frames) {
  const std::string plain = frames.SerializeAsString();
  QByteArray packed(static_cast<qsizetype>(compressBound(plain.size())), '\0');
  uLongf size = static_cast<uLongf>(packed.size());
  if (compress(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(plain.data()),
               plain.size()) != Z_OK) {
    return {};
  }
  packed.resize(static_cast<qsizetype>(size));
  return packed;
}

class LoopbackCloudArchive {
public:
  // `mediaPath`: the fake's media folder (its listing.json and fragments); `cloudArguments` go to the fake.
  LoopbackCloudArchive(const QString& mediaPath, bool useSsl, const QString& space, const QStringList& cloudArguments)
      : fake(QStringList{"--media", mediaPath} + cloudArguments) {
    CloudService::Configuration configuration;
    configuration.cloudHostname = fake.address();
    configuration.useSsl = useSsl;
    cloud.setConfiguration(configuration);
    // The services reach the fake over a plain channel of their own whatever the configuration says.
    plainCloud.setConfiguration({fake.address(), {}, false, {}});
    videoContent->setChannel(plainCloud.channel());
    metadataContent->setChannel(plainCloud.channel());
    videoListing->setChannel(plainCloud.channel());
    metadataListing->setChannel(plainCloud.channel());
    services.registerService(&cloud);
    services.registerService(videoContent);
    services.registerService(metadataContent);
    store = std::make_unique<CloudArchiveStore>(&root, QSourceId{space, "edge", "channel"}, true, simultaneous,
                                                storage, *videoListing, *metadataListing, services);
  }

  FakeCloudArchive fake;
  QtAsio::ExecutionContext executionContext{QThread::currentThread()};
  CloudServiceImpl cloud{nullptr};
  CloudServiceImpl plainCloud{nullptr};
  StreamCloudArchiveVideoFragmentsContentServiceImpl* videoContent =
      new StreamCloudArchiveVideoFragmentsContentServiceImpl(plainCloud.context(), &plainCloud);
  StreamCloudArchiveMetadataFragmentsContentServiceImpl* metadataContent =
      new StreamCloudArchiveMetadataFragmentsContentServiceImpl(plainCloud.context(), &plainCloud);
  FindAllCloudArchiveVideoFragmentsInfoServiceImpl* videoListing =
      new FindAllCloudArchiveVideoFragmentsInfoServiceImpl(plainCloud.context(), &plainCloud);
  FindAllCloudArchiveMetadataFragmentsInfoServiceImpl* metadataListing =
      new FindAllCloudArchiveMetadataFragmentsInfoServiceImpl(plainCloud.context(), &plainCloud);
  ServiceContainer services;
  FakeUserSettingsService settings{nullptr};
  std::shared_ptr<StoreContext> context = std::make_shared<StoreContext>(&settings, Application::kVideoWallApp);
  AbstractStore root{context};
  FakeSimultaneousPlayback simultaneous{nullptr};
  MemoryFragmentStorage storage{nullptr};
  // Made once the services are registered: it reads the cloud's configuration when made.
  std::unique_ptr<CloudArchiveStore> store;
};

}  // namespace desktop::videowall::test
