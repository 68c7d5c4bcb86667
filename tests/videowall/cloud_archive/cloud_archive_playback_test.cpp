#include "archive_fragment_fixture.h"

#include <rpc_test_support.h>
#include <videowall/cloud_archive/abr_man.h>
#include <videowall/cloud_archive/av_fragment_loader.h>
#include <videowall/cloud_archive/player.h>
#include <videowall/components/video_processing/video_buffer.h>
#include <videowall/services/cloud_archive_services/stream_cloud_archive_video_fragments_content_service_impl.h>
#include <videowall/services/cloud_service/cloud_service_impl.h>
#include <videowall/services/service_container.h>
#include <videowall/utils/audio/null_audio_output.h>

#include "fake_cloud_archive.h"

#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QTemporaryDir>
#include <QVideoFrame>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

extern "C" {
#include <libavutil/frame.h>
}

namespace Orvo::CloudArchive {
namespace {


using test::interval;
using test::kT0;

// One fragment of the fake cloud: its id there, its quality and its time.
struct Served {
  std::uint64_t id;
  bool main;
  double start;
};

// The ids the fake answers with an address: three main fragments and three sub fragments of 2 s each.
const Served kServed[] = {{1, true, kT0},      {3, true, kT0 + 2},   {7, true, kT0 + 4},
                          {9, false, kT0},     {13, false, kT0 + 2}, {21, false, kT0 + 4}};

// Writes the fragments the fake serves, made by ffmpeg: main pictures are 320 wide, sub ones 160.
QString makeMedia(QTemporaryDir& dir) {
  for (const Served& served : kServed) {
    const test::ArchiveFragment fragment(served.start, 2, served.main ? "320x240" : "160x120");
    QFile file(dir.filePath(QString::number(served.id) + ".mp4"));
    if (!fragment.made() || !file.open(QIODevice::WriteOnly) || file.write(fragment.bytes()) <= 0) {
      return {};
    }
  }
  return dir.path();
}

// The cloud archive's playing side over loopback: the fake cloud names the fragments' addresses, its
// HTTP server serves fragments made by ffmpeg, the two loaders fetch them into the player, and the
// adaptive-quality switch chooses the player's quality from the measured downloads.
class CloudArchivePlaybackTest : public rpc_client_test::MainThreadRpcTest {
protected:
  CloudArchivePlaybackTest() {
    desktop::videowall::CloudService::Configuration configuration;
    configuration.cloudHostname = fake.address();
    cloud.setConfiguration(configuration);
    content->setChannel(cloud.channel());
    services.registerService(content);
    for (AVFragmentLoader* loader : {&mainLoader, &subLoader}) {
      loader->setLoopbackHttpAllowed(true);
      QObject::connect(loader, &AVFragmentLoader::fragmentDownloaded, &player,
                       [this, main = loader == &mainLoader](quint64 id, QByteArray data) {
                         player.addFragment(id, std::move(data), main);
                         ++downloaded;
                       });
      QObject::connect(loader, &AVFragmentLoader::fragmentProgress, &abr, [this](qint64 ms, quint32 bytes) {
        abr.onSegmentDownloaded(std::chrono::milliseconds(ms), bytes);
      });
    }
    QObject::connect(&abr, &AbrMan::isMainChanged, &player,
                     [this](bool isMain) { player.setPreferredQuality(isMain ? Quality::Main : Quality::Sub); });
    QObject::connect(&player, &Player::videoFrame, [this](double pts, std::shared_ptr<AVFrame> frame) {
      shown.push_back({pts, frame->width});
      lastFrame = std::move(frame);
    });
    QObject::connect(&player, &Player::segmentPlayEnded, [this](FragmentInterval ended) { endedAt.push_back(ended); });
    for (const Served& served : kServed) {
      player.addFragmentInfo(interval(served.start, 2), served.id, served.main);
    }
  }

  ~CloudArchivePlaybackTest() override { delete content; }

  void fetchAll() {
    mainLoader.start("edge", "1", "space");
    subLoader.start("edge", "1", "space");
    mainLoader.load({1, 3, 7});
    subLoader.load({9, 13, 21});
  }

  QTemporaryDir media;
  QString mediaPath = makeMedia(media);
  desktop::videowall::test::FakeCloudArchive fake{{"--media", mediaPath}};
  desktop::videowall::CloudServiceImpl cloud{nullptr};
  desktop::videowall::StreamCloudArchiveVideoFragmentsContentServiceImpl* content =
      new desktop::videowall::StreamCloudArchiveVideoFragmentsContentServiceImpl(cloud.context(), nullptr);
  desktop::videowall::ServiceContainer services;
  QNetworkAccessManager network;
  AVFragmentLoader mainLoader{network, services, true, nullptr};
  AVFragmentLoader subLoader{network, services, false, nullptr};
  AbrMan abr;
  Player player{[] { return std::make_unique<orvo::desktop::utils::audio::NullAudioOutput>(); }, nullptr};
  int downloaded = 0;
  std::vector<std::pair<double, int>> shown;
  std::shared_ptr<AVFrame> lastFrame;
  std::vector<FragmentInterval> endedAt;
};

TEST_F(CloudArchivePlaybackTest, PlaysAcrossFragmentsSeeksAndSwitchesQualityOnTheMeasuredBandwidth) {
  ASSERT_FALSE(mediaPath.isEmpty());
  fetchAll();
  ASSERT_TRUE(QTest::qWaitFor([&] { return downloaded == 6; }, std::chrono::seconds(20)));

  // Loopback outruns a main stream of 100 kbit/s by far: the switch chooses main.
  abr.setMainBitrate(100000);
  abr.evaluate();
  ASSERT_TRUE(abr.isMain());

  player.seek(kT0);
  player.play(2.0);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !endedAt.empty(); }, std::chrono::seconds(20)));
  // Three glued fragments play as one: the notice comes at the end of the last.
  EXPECT_EQ(endedAt, std::vector<FragmentInterval>{interval(kT0 + 4, 2)});
  EXPECT_GE(shown.back().first, kT0 + 5.9);
  for (const double start : {kT0, kT0 + 2, kT0 + 4}) {
    EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [start](const auto& s) {
      return s.first >= start && s.first < start + 2;
    })) << start;
  }
  EXPECT_TRUE(std::all_of(shown.begin(), shown.end(), [](const auto& s) { return s.second == 320; }));

  // A picture as a cell shows it: wrapped into a video frame whose memory is the decoded picture's.
  QVideoFrame picture(std::make_unique<VideoWall::Components::VideoProcessing::VideoBuffer>(lastFrame, nullptr));
  EXPECT_EQ(picture.size(), QSize(320, 240));
  EXPECT_EQ(picture.pixelFormat(), QVideoFrameFormat::Format_YUV420P);
  ASSERT_TRUE(picture.map(QVideoFrame::ReadOnly));
  EXPECT_EQ(picture.bits(0)[0], lastFrame->data[0][0]);
  EXPECT_EQ(picture.bits(2)[5], lastFrame->data[2][5]);
  picture.unmap();

  // A seek back lands on the picture at the target.
  shown.clear();
  QElapsedTimer sinceSeek;
  sinceSeek.start();
  player.seek(kT0 + 3);
  ASSERT_TRUE(waitFor([&] { return !shown.empty(); }));
  EXPECT_NEAR(shown.front().first, kT0 + 3, 1e-6);
  // Measured, not judged: how long a seek takes to its first picture on loopback.
  RecordProperty("seek_to_first_picture_ms", static_cast<int>(sinceSeek.elapsed()));
  std::printf("seek to first picture: %lld ms\n", static_cast<long long>(sinceSeek.elapsed()));

  // A main stream the bandwidth cannot carry: the switch goes to sub, and the next seek plays sub.
  abr.setMainBitrate(4000000000U);
  abr.evaluate();
  ASSERT_FALSE(abr.isMain());
  shown.clear();
  player.seek(kT0 + 1);
  ASSERT_TRUE(waitFor([&] { return shown.size() > 5; }));
  EXPECT_NEAR(shown.front().first, kT0 + 1, 1e-6);
  EXPECT_TRUE(std::all_of(shown.begin(), shown.end(), [](const auto& s) { return s.second == 160; }));
}

}  // namespace
}  // namespace Orvo::CloudArchive
