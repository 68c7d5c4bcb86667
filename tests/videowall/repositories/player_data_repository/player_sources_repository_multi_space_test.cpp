#include "fake_video_wall_cloud.h"
#include "video_wall_messages.h"

#include <main_thread_test.h>
#include <videowall/repositories/player_data_repository/player_sources_repository_multi_space.h>
#include <videowall/services/cloud_service/cloud_service_impl.h>
#include <videowall/services/multi_space_videowall_service/multi_space_video_wall_service_impl.h>
#include <videowall/services/multi_space_videowall_service/multi_space_video_wall_stream_factory_impl.h>

#include <v2/common/video/privacy/channel_permission.pb.h>
#include <v2/common/video/videoedge/about/about.pb.h>
#include <v2/common/video/videoedge/channel/channel.pb.h>
#include <v2/common/video/videoedge/detector/detector.pb.h>
#include <v2/common/video/videoedge/video_edge.pb.h>
#include <v3/hx27svc/commonmodels/company/employee_access_right.pb.h>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

// Readable failures: the fields that tell sources apart.
void PrintTo(const PlayerSourceData& source, std::ostream* out) {
  *out << "{kind " << source.sourceKind << " " << source.videoEdgeId.toStdString() << "/"
       << source.channelId.toStdString() << " '" << source.channelName.toStdString() << "' edge '"
       << source.videoEdgeName.toStdString() << "' type '" << source.videoEdgeType.toStdString() << "' online "
       << source.isEdgeOnline << source.isChannelOnline << " access " << source.hasAccessToLive
       << source.hasAccessToArchive << source.hasAccessToExportArchive << source.hasAccessToSound
       << source.hasAccessToPtz << " ptz " << source.ptzFlags << "/" << source.ptzMaxPresets << " size "
       << source.mainResolution.width() << "x" << source.mainResolution.height() << " pause "
       << (source.pauseInterval ? std::to_string(source.pauseInterval->count()) : "none") << " zombie "
       << source.isZombieChannel << " displayed " << source.isDisplayed << "}";
}

namespace desktop::videowall {
namespace {

using test::FakeVideoWallCloud;
using test::reference;
namespace privacy = systems::orvo::api::desktop::v2::common::video::privacy;
namespace videoedge = systems::orvo::api::desktop::v2::common::video::videoedge;
namespace company = systems::orvo::api::ecosystem::v3::hx27svc::commonmodels::company;
using Ptz = videoedge::mediadevice::VideoCapabilities::Ptz;

// One channel record and the source made of it.
struct SourceCase {
  std::string name;
  std::function<void(multispace::VideoWallChannel&)> record;
  EmployeeAccessRights rights;
  std::function<void(PlayerSourceData&)> expected;
};

TEST(FromSubscriptionTest, TheRecordGivesTheSource) {
  const EmployeeAccessRights all;
  const std::vector<SourceCase> cases = {
      {"bare record", [](auto&) {}, all,
       [](PlayerSourceData& source) { source.mainResolution = QSize(0, 0); }},
      {"online edge and channel",
       [](auto& record) {
         record.set_video_edge_connection_state(videoedge::ONLINE);
         record.add_states(videoedge::channel::ONLINE);
         record.add_states(videoedge::channel::HAVE_ARCHIVE);
       },
       all,
       [](PlayerSourceData& source) {
         source.isEdgeOnline = source.isChannelOnline = source.hasArchive = true;
         source.mainResolution = QSize(0, 0);
       }},
      {"mono channel of an online edge",
       [](auto& record) {
         record.set_video_edge_connection_state(videoedge::ONLINE);
         record.set_mono_channel(true);
       },
       all,
       [](PlayerSourceData& source) {
         source.isEdgeOnline = source.isChannelOnline = source.isMonoChannel = true;
         source.mainResolution = QSize(0, 0);
       }},
      {"online channel of an offline edge",
       [](auto& record) {
         record.set_video_edge_connection_state(videoedge::OFFLINE);
         record.add_states(videoedge::channel::ONLINE);
       },
       all, [](PlayerSourceData& source) { source.mainResolution = QSize(0, 0); }},
      {"every permission, every right",
       [](auto& record) {
         for (const auto permission : {privacy::VIEW_LIVE_STREAM, privacy::VIEW_ARCHIVE, privacy::EXPORT_ARCHIVE,
                                       privacy::SOUND, privacy::PTZ}) {
           record.add_permissions(permission);
         }
       },
       all,
       [](PlayerSourceData& source) {
         source.hasAccessToLive = source.hasAccessToArchive = source.hasAccessToExportArchive =
             source.hasAccessToSound = source.hasAccessToPtz = true;
         source.mainResolution = QSize(0, 0);
       }},
      {"PTZ permission without the employee's PTZ right",
       [](auto& record) {
         record.add_permissions(privacy::PTZ);
         record.add_permissions(privacy::SOUND);
       },
       EmployeeAccessRights{true, true, true, true, false},
       [](PlayerSourceData& source) {
         source.hasAccessToSound = true;
         source.mainResolution = QSize(0, 0);
       }},
      {"media, detectors, PTZ and size",
       [](auto& record) {
         record.set_name("Gate");
         record.set_video_edge_name("Yard");
         record.set_timezone_id("Europe/Kyiv");
         record.set_has_audio(true);
         record.set_has_speaker(true);
         record.set_has_sub_stream_flag(true);
         record.add_detector_types(videoedge::detector::DT_OBJECT);
         record.add_detector_types(videoedge::detector::DT_RING);
         record.mutable_ptz()->add_flags(Ptz::CAN_PANTILT);
         record.mutable_ptz()->add_flags(Ptz::CAN_ZOOM);
         record.mutable_ptz()->add_flags(Ptz::HAVE_HOME_POSITION);
         record.mutable_ptz()->set_max_presets(3);
         record.mutable_main_resolution()->set_width(1920);
         record.mutable_main_resolution()->set_height(1080);
         record.set_main_bitrate(4000);
         record.set_sub_bitrate(500);
         record.set_audio_bitrate(64);
       },
       all,
       [](PlayerSourceData& source) {
         source.channelName = "Gate";
         source.videoEdgeName = "Yard";
         source.timezoneId = "Europe/Kyiv";
         source.hasAudio = source.hasSpeaker = source.hasSubStream = true;
         source.hasObjectDetection = source.hasRingDetector = true;
         source.ptzFlags = 2 | 4 | 16 | 32;
         source.ptzMaxPresets = 3;
         source.mainResolution = QSize(1920, 1080);
         source.mainBitrate = 4000;
         source.subBitrate = 500;
         source.audioBitrate = 64;
       }},
      {"power management without interval", [](auto& record) { record.mutable_power_management(); }, all,
       [](PlayerSourceData& source) {
         source.pauseInterval = std::chrono::milliseconds(0);
         source.mainResolution = QSize(0, 0);
       }},
      {"power management interval in whole milliseconds",
       [](auto& record) {
         record.mutable_power_management()->mutable_pause_interval()->set_seconds(90);
         record.mutable_power_management()->mutable_pause_interval()->set_nanos(1'999'999);
       },
       all,
       [](PlayerSourceData& source) {
         source.pauseInterval = std::chrono::milliseconds(90'001);
         source.mainResolution = QSize(0, 0);
       }},
  };
  for (const SourceCase& row : cases) {
    SCOPED_TRACE(row.name);
    multispace::VideoWallChannel record;
    *record.mutable_channel_space_reference() = reference("s1/e1/c1");
    row.record(record);
    PlayerSourceData expected;
    expected.videoEdgeId = "e1";
    expected.channelId = "c1";
    row.expected(expected);
    EXPECT_EQ(fromSubscription(record, row.rights), expected);
  }
}

// Everything one repository reported, in order: "updated" and "state N".
struct RepositoryLog {
  explicit RepositoryLog(IPlayerSourcesRepository& repository) {
    QObject::connect(&repository, &IPlayerSourcesRepository::updated, [this] { entries.push_back("updated"); });
    QObject::connect(&repository, &IPlayerSourcesRepository::stateChanged,
                     [this](PlayerStateClass::PlayerState state) { entries.push_back("state " + std::to_string(static_cast<int>(state))); });
    QObject::connect(&repository, &IPlayerSourcesRepository::errorOccurred,
                     [this](Server::Error error) { entries.push_back("error " + std::to_string(error)); });
  }

  std::vector<std::string> entries;
};

multispace::VideoWallChannel cameraWithRecorder() {
  multispace::VideoWallChannel record = test::channelRecord("s1/e1/c1", "Gate");
  record.set_video_edge_name("Camera");
  record.set_video_edge_connection_state(videoedge::ONLINE);
  record.add_permissions(privacy::PTZ);
  auto& sources = *record.mutable_video_wall_source_aliases();
  sources.add_sources()->mutable_primary_source()->set_type(videoedge::about::About::TURRET);
  auto& nvr = *sources.add_sources()->mutable_nvr_source();
  nvr.set_video_edge_id("n1");
  nvr.set_channel_id("nc1");
  nvr.set_type(videoedge::about::About::NVR);
  nvr.set_nvr_name("Recorder");
  sources.add_sources()->mutable_cloud_archive_source();
  sources.add_sources();
  record.mutable_displayed_wall_source_aliases()->add_sources()->mutable_primary_source();
  return record;
}

class PlayerSourcesRepositoryMultiSpaceTest : public MainThreadTest {
protected:
  void connectTo(FakeVideoWallCloud& fake, const CloudService::Configuration& base = {}) {
    CloudService::Configuration configuration = base;
    configuration.cloudHostname = fake.address();
    cloud.setConfiguration(configuration);
    service.setChannel(cloud.channel());
  }

  // Waits until the cloud has been asked for the channel, so that it can answer.
  void waitForSubscribe(FakeVideoWallCloud& fake, const std::string& path) {
    ASSERT_TRUE(waitFor([&] {
      for (const auto& request : fake.requests(0)) {
        if (test::textOf(request).find(path) != std::string::npos) {
          return true;
        }
      }
      return false;
    }));
  }

  std::shared_ptr<PlayerSourcesRepositoryMultiSpace> repository(const QString& channelId) {
    return std::make_shared<PlayerSourcesRepositoryMultiSpace>(&service, "s1", "e1", channelId);
  }

  CloudServiceImpl cloud{nullptr};
  MultiSpaceVideoWallServiceImpl service{cloud.context(), std::make_unique<MultiSpaceVideoWallStreamFactoryImpl>(),
                                         &cloud, nullptr};
};

TEST_F(PlayerSourcesRepositoryMultiSpaceTest, ListsCloudArchiveCameraAndRecorderWithTheDisplayedMarked) {
  FakeVideoWallCloud fake;
  connectTo(fake);
  std::shared_ptr<PlayerSourcesRepositoryMultiSpace> sources = repository("c1");
  RepositoryLog log(*sources);
  EXPECT_TRUE(sources->isLoading());
  EXPECT_EQ(sources->getState(), PlayerStateClass::kLoading);
  EXPECT_TRUE(sources->listSources("s1", "e1", "c1").isEmpty());
  waitForSubscribe(fake, "s1/e1/c1");

  fake.send(test::channelsResponse({cameraWithRecorder()}));
  ASSERT_TRUE(waitFor([&] { return sources->getState() == PlayerStateClass::kLoaded; }));
  // The record arrives while the channel is still loading: the state change alone announces it.
  EXPECT_EQ(log.entries, (std::vector<std::string>{"state 1"}));
  sources->init("anything");

  const QList<PlayerSourceData> list = sources->listSources({}, {}, {});
  ASSERT_EQ(list.size(), 3);
  EXPECT_EQ(list[0].sourceKind, 3);
  EXPECT_EQ(list[0].videoEdgeType, "TYPE_UNKNOWN");
  EXPECT_EQ(list[0].channelId, "c1");
  EXPECT_FALSE(list[0].isDisplayed);
  EXPECT_EQ(list[1].sourceKind, 1);
  EXPECT_EQ(list[1].videoEdgeType, "TURRET");
  EXPECT_EQ(list[1].videoEdgeName, "Camera");
  EXPECT_TRUE(list[1].hasAccessToPtz);
  EXPECT_TRUE(list[1].isDisplayed);
  // The recorder's entry comes from the record the service derived for it.
  EXPECT_EQ(list[2].sourceKind, 2);
  EXPECT_EQ(list[2].videoEdgeType, "NVR");
  EXPECT_EQ(list[2].videoEdgeId, "n1");
  EXPECT_EQ(list[2].channelId, "nc1");
  EXPECT_EQ(list[2].videoEdgeName, "Recorder");
  EXPECT_EQ(list[2].channelName, "Gate");
  EXPECT_FALSE(list[2].isEdgeOnline);
  EXPECT_FALSE(list[2].isDisplayed);

  // Loaded, every change of the camera's or the recorder's record is announced.
  multispace::Update renamed;
  *renamed.mutable_channel_updated()->mutable_channel_reference() = reference("s1/e1/c1").channel_reference();
  renamed.mutable_channel_updated()->set_name("Porch");
  multispace::Update recorderOnline;
  recorderOnline.mutable_video_edge_updated()->set_video_edge_id("n1");
  recorderOnline.mutable_video_edge_updated()->set_connection_state(videoedge::ONLINE);
  fake.send(test::updatesResponse("s1", {renamed, recorderOnline}));
  ASSERT_TRUE(waitFor([&] { return log.entries.size() >= 3; }));
  EXPECT_EQ(log.entries, (std::vector<std::string>{"state 1", "updated", "updated"}));
  const QList<PlayerSourceData> changed = sources->listSources({}, {}, {});
  EXPECT_EQ(changed[1].channelName, "Porch");
  EXPECT_TRUE(changed[2].isEdgeOnline);

  // The recorder's record is never asked for at the cloud.
  spin(std::chrono::milliseconds(200));
  ASSERT_EQ(fake.requests(0).size(), 1u);
  EXPECT_EQ(test::textOf(fake.requests(0).front()), "subscribe s1/e1/c1");
}

TEST_F(PlayerSourcesRepositoryMultiSpaceTest, OverTheLimitOrRemovedNothingIsListed) {
  FakeVideoWallCloud fake;
  connectTo(fake);
  std::shared_ptr<PlayerSourcesRepositoryMultiSpace> sources = repository("c1");
  waitForSubscribe(fake, "s1/e1/c1");
  fake.send(test::channelsResponse({cameraWithRecorder()}));
  ASSERT_TRUE(waitFor([&] { return sources->getState() == PlayerStateClass::kLoaded; }));
  RepositoryLog log(*sources);
  // Another holder keeps the recording's subscription alive across its removal.
  const std::shared_ptr<MultiSpaceVideoWallSubscription> recording =
      service.subscribe("s1", "n1", "nc1", MultiSpaceVideoWallService::kSecondary);
  ASSERT_NE(recording, nullptr);

  multispace::VideoWall overLimit;
  *overLimit.add_limit_exceeded_channels()->mutable_channel_space_reference() = reference("s1/e1/c1");
  fake.send(test::subscribeResponse(overLimit));
  ASSERT_TRUE(waitFor([&] { return sources->getState() == PlayerStateClass::kLimit; }));
  EXPECT_TRUE(sources->listSources({}, {}, {}).isEmpty());
  EXPECT_FALSE(sources->isLoading());

  // The space goes: the camera and its recording are removed, the recording dropped.
  multispace::Update spaceRemoved;
  spaceRemoved.mutable_space_removed();
  fake.send(test::updatesResponse("s1", {spaceRemoved}));
  ASSERT_TRUE(waitFor([&] { return sources->getState() == PlayerStateClass::kRemoved; }));
  EXPECT_TRUE(sources->listSources({}, {}, {}).isEmpty());
  EXPECT_EQ(log.entries, (std::vector<std::string>{"state 2", "state 3"}));

  // Listed again, the channel subscribes its recording again.
  fake.send(test::channelsResponse({cameraWithRecorder()}));
  ASSERT_TRUE(waitFor([&] { return sources->getState() == PlayerStateClass::kLoaded; }));
  EXPECT_EQ(sources->listSources({}, {}, {}).size(), 3);

  // The recording's changes are announced once, not once per time it was subscribed.
  log.entries.clear();
  multispace::Update recorderRenamed;
  recorderRenamed.mutable_video_edge_updated()->set_video_edge_id("n1");
  recorderRenamed.mutable_video_edge_updated()->set_name("Vault");
  fake.send(test::updatesResponse("s1", {recorderRenamed}));
  ASSERT_TRUE(waitFor([&] { return !log.entries.empty(); }));
  spin(std::chrono::milliseconds(100));
  EXPECT_EQ(log.entries, std::vector<std::string>{"updated"});
  EXPECT_EQ(sources->listSources({}, {}, {})[2].videoEdgeName, "Vault");
}

TEST_F(PlayerSourcesRepositoryMultiSpaceTest, AZombieChannelOffersItselfWithinTheEmployeesRights) {
  FakeVideoWallCloud fake;
  CloudService::Configuration configuration;
  configuration.sessionContext.mutable_company_context()->set_company_id("company");
  connectTo(fake, configuration);
  std::shared_ptr<PlayerSourcesRepositoryMultiSpace> zombie = repository("c2");
  std::shared_ptr<PlayerSourcesRepositoryMultiSpace> camera = repository("c1");
  waitForSubscribe(fake, "s1/e1/c1");

  PlayerSourceData expected;
  expected.sourceKind = 1;
  expected.videoEdgeId = "e1";
  expected.channelId = "c2";
  expected.channelName = "Ghost";
  expected.isEdgeOnline = expected.isChannelOnline = true;
  expected.isZombieChannel = true;
  expected.hasArchive = true;
  expected.hasRingDetector = true;

  // The zombie's access covers all five permissions; the employee's rights decide which count.
  struct RightsCase {
    const char* name;
    std::vector<company::EmployeeAccessRight> rights;
    EmployeeAccessRights access;
  };
  const std::vector<RightsCase> cases{
      {"no right", {}, EmployeeAccessRights::none()},
      {"live and sound",
       {company::EMPLOYEE_ACCESS_RIGHT_VIDEO_VIEW_LIVE_STREAM, company::EMPLOYEE_ACCESS_RIGHT_VIDEO_SOUND},
       {true, false, false, true, false}},
  };
  for (const RightsCase& row : cases) {
    SCOPED_TRACE(row.name);
    multispace::VideoWall videoWall;
    for (const company::EmployeeAccessRight right : row.rights) {
      videoWall.mutable_employee_rights()->add_access_rights(right);
    }
    *videoWall.add_channels() = cameraWithRecorder();
    auto& ghost = *videoWall.add_zombie_channels();
    *ghost.mutable_channel_space_reference() = reference("s1/e1/c2");
    ghost.set_name("Ghost");
    ghost.set_has_access(true);
    ghost.set_video_edge_connection_state(videoedge::ONLINE);
    ghost.add_detector_types(videoedge::detector::DT_RING);
    fake.send(test::subscribeResponse(videoWall));
    ASSERT_TRUE(waitFor([&] {
      return service.getEmployeeAccessRights() == row.access && zombie->getState() == PlayerStateClass::kLoaded &&
             camera->getState() == PlayerStateClass::kLoaded;
    }));

    expected.hasAccessToLive = row.access.viewLiveStream;
    expected.hasAccessToArchive = row.access.viewArchive;
    expected.hasAccessToExportArchive = row.access.exportArchive;
    expected.hasAccessToSound = row.access.sound;
    expected.hasAccessToPtz = row.access.ptz;
    EXPECT_EQ(zombie->listSources({}, {}, {}), QList<PlayerSourceData>{expected});
    // The camera's PTZ permission does not help an employee without the PTZ right.
    EXPECT_FALSE(camera->listSources({}, {}, {})[1].hasAccessToPtz);
  }
}

TEST_F(PlayerSourcesRepositoryMultiSpaceTest, WithoutAChannelIdTheRepositoryStaysLoading) {
  FakeVideoWallCloud fake;
  connectTo(fake);
  std::shared_ptr<PlayerSourcesRepositoryMultiSpace> sources = repository("");
  RepositoryLog log(*sources);
  sources->init("c1");
  EXPECT_TRUE(sources->isLoading());
  EXPECT_EQ(sources->getState(), PlayerStateClass::kLoading);
  EXPECT_TRUE(sources->listSources("s1", "e1", "c1").isEmpty());
  spin(std::chrono::milliseconds(200));
  EXPECT_TRUE(log.entries.empty());
}

}  // namespace
}  // namespace desktop::videowall
