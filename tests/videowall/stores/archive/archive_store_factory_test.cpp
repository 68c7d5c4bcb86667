/*
 * Exercises the factory that chooses an archive store class from an ArchiveType value, first
 * called directly and then through a store context. The services behind it are fakes handed over
 * at construction. The tests look at the concrete class, the parent, the source id and the result
 * for a value outside the known types.
 */
#include "videowall/services/store_context_service/store_factories/archive_store_factory.h"

#include "archive_test_stream.h"
#include "fake_cloud_archive_services.h"
#include "fake_simultaneous_playback.h"
#include "videowall/checks/checks.h"
#include "videowall/services/service_container.h"
#include "videowall/stores/archive/cloud_archive_store.h"
#include "videowall/stores/archive/webrtc_archive_store.h"
#include "videowall/stores/gui_application.h"
#include "videowall/support/fake_user_settings_service.h"
#include "videowall/support/spdlog_capture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace desktop::videowall {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

class ArchiveStoreFactoryTest : public ::testing::Test {
protected:
  test::FakeUserSettingsService settings{nullptr};
  std::shared_ptr<StoreContext> context = std::make_shared<StoreContext>(&settings, Application::kVideoWallApp);
  // Declared before the fakes and therefore destroyed after them. A store left to root would
  // outlive the services it was made with, so each test deletes its stores itself.
  AbstractStore root{context};
  test::FakeSimultaneousPlayback simultaneous{nullptr};
  test::ArchiveTestDriftwing driftwing{nullptr};
  test::MemoryFragmentStorage storage{nullptr};
  test::ScriptedVideoListing videoListing{nullptr};
  test::ScriptedMetadataListing metadataListing{nullptr};
  ServiceContainer services;
  ArchiveStoreFactoryImpl factory{simultaneous, driftwing, storage, videoListing, metadataListing, services};
  const QSourceId source{"space", "edge", "channel"};
};

TEST_F(ArchiveStoreFactoryTest, MakesTheStoreOfEachArchiveType) {
  // The store has root as parent and a unique_ptr as owner. Deleting a QObject removes it from its
  // parent, so root does not delete it again.
  std::unique_ptr<ArchiveStore> edge(factory(&root, source, true, ArchiveStoreFactory::kWebRtc));
  ASSERT_NE(qobject_cast<WebRtcArchiveStore*>(edge.get()), nullptr);
  EXPECT_EQ(edge->parent(), &root);
  EXPECT_EQ(edge->getSourceId(), source);
  EXPECT_FALSE(edge->isCloudArchive());
  std::unique_ptr<ArchiveStore> cloud(factory(&root, source, true, ArchiveStoreFactory::kCloud));
  ASSERT_NE(qobject_cast<CloudArchiveStore*>(cloud.get()), nullptr);
  EXPECT_EQ(cloud->parent(), &root);
  EXPECT_EQ(cloud->getSourceId(), source);
  EXPECT_TRUE(cloud->isCloudArchive());
  EXPECT_EQ(cloud->aiReminderStore(), nullptr);
}

TEST_F(ArchiveStoreFactoryTest, AnUnknownTypeFailsTheCheckAndGivesNull) {
  // The test relies on a failed check that logs and lets the call return null, so debug mode is
  // switched off first.
  checks::setDebugMode(false);
  test::SpdlogCapture capture;
  // The cast yields a value that matches no known type. If an enumerator with the value 2 is
  // added, this test needs another number.
  EXPECT_EQ(factory(&root, source, true, static_cast<ArchiveStoreFactory::ArchiveType>(2)), nullptr);
  ASSERT_EQ(capture.lines().size(), 1U);
  EXPECT_THAT(capture.lines()[0], HasSubstr("critical: Check failed: !(false) - Unknown archive type at "));
  // Matched apart from the message, so the directory in front of the file name does not matter.
  EXPECT_THAT(capture.lines()[0], HasSubstr("archive_store_factory.cpp"));
}

TEST_F(ArchiveStoreFactoryTest, ContextsMakeArchiveStoresThroughTheFactory) {
  // The argument types named here are the ones that createStore passes after the parent: source
  // id, flag and archive type.
  registerStoreFactory<ArchiveStore, QSourceId, bool, ArchiveStoreFactory::ArchiveType>(
      *context, std::make_shared<ArchiveStoreFactoryImpl>(simultaneous, driftwing, storage, videoListing,
                                                          metadataListing, services));
  ArchiveStore* store = context->createStore<ArchiveStore>(&root, source, true, ArchiveStoreFactory::kWebRtc);
  EXPECT_NE(qobject_cast<WebRtcArchiveStore*>(store), nullptr);
  delete store;
}

}  // namespace
}  // namespace desktop::videowall
