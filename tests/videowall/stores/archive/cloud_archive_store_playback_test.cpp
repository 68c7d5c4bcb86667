// The cloud archive store against the Python fake cloud on loopback: its listings, its fragment-address
// streams and its HTTP server serving fragments made by ffmpeg, as a cell of the demo environment plays
// them. Then the archive loop's waits with the Qt timer replaced.

#include "videowall/stores/archive/cloud_archive_store.h"

#include "archive_fragment_fixture.h"
#include "loopback_cloud_archive.h"
#include "videowall/cloud_archive/player.h"
#include "videowall/stores/gui_application.h"
#include "videowall/support/qt_message_capture.h"

#include "qt_asio/execution_context.h"
#include "qt_asio/sleep.h"
#include "orvo/video/v1/metadata/metadata.pb.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

extern "C" {
#include <libavutil/frame.h>
}

namespace desktop::videowall {
namespace {

using namespace std::chrono_literals;

constexpr long long kT0 = 1700000000;

// The sub-quality fragments the fake lists and serves: ids it answers with an address, 2 s each.
struct Served {
  quint64 id;
  long long start;
};
const Served kServed[] = {{9, kT0}, {25, kT0 + 2}, {27, kT0 + 4}};

// The activity fragment the fake lists and serves, [kT0, kT0 + 4]: a person over [kT0 + 2, kT0 + 4), as
// zlib-compressed frames.
constexpr quint64 kActivityFragment = 41;

QByteArray activityFragment() {
  test::MetadataFrames frames;
  // A complete fragment runs from its first entry to its last: a sound opens it at kT0.
  orvo::video::v1::metadata::A sound;
  sound.mutable_sound();
  sound.set_duration_ms(500);
  auto* first = frames.add_entries();
  first->set_ts(static_cast<uint64_t>(kT0) * 1000000);
  first->set_data(sound.SerializeAsString());
  orvo::video::v1::metadata::A person;
  // The class mask's bit of OC_PERSON.
  person.mutable_objects()->set_class_mask(1U << orvo::video::v1::types::OC_PERSON);
  person.set_duration_ms(2000);
  auto* entry = frames.add_entries();
  entry->set_ts(static_cast<uint64_t>(kT0 + 4) * 1000000);
  entry->set_data(person.SerializeAsString());
  return test::compressedFrames(frames);
}

// The activity fragment the listing names, and the seconds it gives it.
struct ActivityListing {
  quint64 id = kActivityFragment;
  long long seconds = 4;
};

// Writes the fragments, made by ffmpeg, the activity fragment and the listing the fake answers from.
QString makeMedia(const QTemporaryDir& dir, const ActivityListing& listed) {
  QFile activities(dir.filePath(QString::number(kActivityFragment) + ".bin"));
  if (!activities.open(QIODevice::WriteOnly) || activities.write(activityFragment()) <= 0) {
    return {};
  }
  activities.close();
  QJsonArray sub;
  for (const Served& served : kServed) {
    const Orvo::CloudArchive::test::ArchiveFragment fragment(static_cast<double>(served.start), 2);
    QFile file(dir.filePath(QString::number(served.id) + ".mp4"));
    if (!fragment.made() || !file.open(QIODevice::WriteOnly) || file.write(fragment.bytes()) <= 0) {
      return {};
    }
    sub.append(QJsonArray{static_cast<qint64>(served.id), served.start, 2});
  }
  QFile listing(dir.filePath("listing.json"));
  if (!listing.open(QIODevice::WriteOnly) ||
      listing.write(QJsonDocument(QJsonObject{{"ST_SUB", sub},
                                              {"A", QJsonArray{QJsonArray{static_cast<qint64>(listed.id), kT0,
                                                                          listed.seconds}}}})
                        .toJson()) <= 0) {
    return {};
  }
  return dir.path();
}

// The cloud services of the program, on a link to the fake.
class CloudArchiveStorePlaybackTest : public ::testing::Test {
protected:
  explicit CloudArchiveStorePlaybackTest(bool useSsl = false, const QString& space = "space",
                                         const QStringList& cloudArguments = {}, const ActivityListing& activity = {})
      : mediaPath(makeMedia(media, activity)), cell(mediaPath, useSsl, space, cloudArguments) {
    store->setQuality("LQ");
    // The activities themselves, without the buffers drawn around them.
    store->setPrePostBuffers(0, 0);
    QObject::connect(store.get(), &ArchiveStore::videoFrame,
                     [this](Orvo::Driftwing::FramePointer frame, std::optional<bool>) {
                       if (frame) {
                         shownAt.push_back(store->positionTimestamp());
                       }
                     });
  }

  void open() {
    const QDateTime day = QDateTime::fromSecsSinceEpoch(kT0, QTimeZone::UTC);
    store->start(ArchiveStore::InitialTime{day, kT0, std::nullopt}, true);
  }

  QTemporaryDir media;
  QString mediaPath;
  test::LoopbackCloudArchive cell;
  test::FakeCloud& fake = cell.fake;
  std::unique_ptr<CloudArchiveStore>& store = cell.store;
  // The position at each picture shown.
  std::vector<double> shownAt;
};

// A cloud on this machine over a plain link serves its fragments over plain http on loopback: the cell
// plays across the three fragments and its position follows the pictures.
TEST_F(CloudArchiveStorePlaybackTest, ACellPlaysAcrossTheFragmentsOfALoopbackCloud) {
  ASSERT_FALSE(mediaPath.isEmpty());
  open();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !store->isLoading(); }, 20s));
  EXPECT_EQ(store->subFragments().iterative_size(), 3U);
  ASSERT_TRUE(QTest::qWaitFor([&] { return store->positionTimestamp() >= kT0 + 5; }, 30s))
      << store->positionTimestamp();
  for (const Served& served : kServed) {
    const std::optional<CloudArchiveStore::FragmentEntry> entry = store->fragmentEntry(false, served.id);
    ASSERT_TRUE(entry) << served.id;
    EXPECT_NE(entry->state, 2) << served.id;
  }
  // Pictures of all three fragments were shown, in order.
  ASSERT_FALSE(shownAt.empty());
  EXPECT_TRUE(std::is_sorted(shownAt.begin(), shownAt.end()));
  for (const Served& served : kServed) {
    EXPECT_TRUE(std::any_of(shownAt.begin(), shownAt.end(), [&](double at) {
      return at >= static_cast<double>(served.start) && at < static_cast<double>(served.start + 2);
    })) << served.id;
  }
  // The three video fragments and the activity fragment, once each.
  EXPECT_EQ(fake.events("http").size(), std::size(kServed) + 1);
  // The person of the activity fragment is on the timeline.
  EXPECT_THAT(store->getActivities(Timeline::Interval(kT0, kT0 + 6), 1 << Timeline::kHuman),
              ::testing::Contains(::testing::Pair(Timeline::Interval(kT0 + 2, kT0 + 4), Timeline::kHuman)));
}

// Paused, the cell steps back picture by picture from 4.12 s to 1.72 s across the starts of two fragments,
// whose listed intervals reach 2 us into the next: every step shows the picture 40 ms before (25 per
// second) and the position follows it. A paused seek to a fragment's start then shows that start.
TEST_F(CloudArchiveStorePlaybackTest, StepsBackAndSeeksAcrossFragmentStartsShowEveryPicture) {
  ASSERT_FALSE(mediaPath.isEmpty());
  auto* player = store->findChild<Orvo::CloudArchive::Player*>();
  ASSERT_NE(player, nullptr);
  std::vector<double> pictures;
  QObject::connect(player, &Orvo::CloudArchive::Player::videoFrame,
                   [&](double at, const std::shared_ptr<AVFrame>&) { pictures.push_back(at); });
  const QDateTime day = QDateTime::fromSecsSinceEpoch(kT0, QTimeZone::UTC);
  store->start(ArchiveStore::InitialTime{day, kT0, std::nullopt}, false);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !store->isLoading(); }, 20s));
  ASSERT_EQ(store->subFragments().iterative_size(), 3U);
  // Shown and settled: the picture is the last one and the position is at it.
  const auto shows = [&](std::size_t count) {
    return QTest::qWaitFor(
        [&] { return pictures.size() >= count && std::abs(store->positionTimestamp() - pictures.back()) < 1e-6; }, 20s);
  };
  // The picture of the opening position first.
  ASSERT_TRUE(shows(1));
  ASSERT_NEAR(pictures.back(), kT0, 1e-6);

  store->seek(kT0 + 4.12);
  ASSERT_TRUE(shows(pictures.size() + 1));
  ASSERT_NEAR(pictures.back(), kT0 + 4.12, 1e-6);
  for (int step = 1; step <= 60; ++step) {
    const double expected = kT0 + 4.12 - 0.04 * step;
    SCOPED_TRACE(testing::Message() << "step " << step << " to " << expected - kT0);
    const std::size_t before = pictures.size();
    store->advanceFrame(false);
    ASSERT_TRUE(shows(before + 1));
    EXPECT_EQ(pictures.size(), before + 1);
    EXPECT_NEAR(pictures.back(), expected, 1e-6);
  }
  EXPECT_FALSE(store->isPlaying());

  // Each from the start before, where the reader has not yet left the fragment before.
  for (const double start : {kT0 + 0.0, kT0 + 2.0, kT0 + 4.0}) {
    SCOPED_TRACE(testing::Message() << "seek to " << start - kT0);
    const std::size_t before = pictures.size();
    store->seek(start);
    ASSERT_TRUE(shows(before + 1));
    EXPECT_NEAR(pictures.back(), start, 1e-6);
  }
  EXPECT_FALSE(store->isPlaying());
}

// Storage that answers a video fragment with 200 and no body: the fragment is reported as failed, and the
// cell plays on past it with the next one.
class CloudArchiveStoreEmptyFragmentTest : public CloudArchiveStorePlaybackTest {
protected:
  CloudArchiveStoreEmptyFragmentTest() : CloudArchiveStorePlaybackTest(false, "space", {"--empty-body", "25"}) {}
};

TEST_F(CloudArchiveStoreEmptyFragmentTest, TheErrorIsReportedAndThePositionPassesTheFragment) {
  ASSERT_FALSE(mediaPath.isEmpty());
  open();
  ASSERT_TRUE(QTest::qWaitFor([&] { return store->positionTimestamp() >= kT0 + 5; }, 30s))
      << store->positionTimestamp();
  const std::optional<CloudArchiveStore::FragmentEntry> empty = store->fragmentEntry(false, 25);
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->state, 2);
  EXPECT_TRUE(std::is_sorted(shownAt.begin(), shownAt.end()));
  EXPECT_TRUE(std::any_of(shownAt.begin(), shownAt.end(), [](double at) { return at >= kT0 + 4 && at < kT0 + 6; }));
  EXPECT_TRUE(std::none_of(shownAt.begin(), shownAt.end(), [](double at) { return at >= kT0 + 2 && at < kT0 + 4; }));
}

// An activity fragment stored shorter than its listing stays so however often it is fetched: after a
// bounded number of downloads the day ends loading with what the fragment holds.
class CloudArchiveStoreShortActivityTest : public CloudArchiveStorePlaybackTest {
protected:
  CloudArchiveStoreShortActivityTest() : CloudArchiveStorePlaybackTest(false, "space", {}, {kActivityFragment, 6}) {}
};

TEST_F(CloudArchiveStoreShortActivityTest, LoadingEndsAfterABoundedNumberOfDownloads) {
  ASSERT_FALSE(mediaPath.isEmpty());
  open();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !store->isLoading(); }, 20s));
  const auto downloads = fake.events("http");
  EXPECT_EQ(std::count_if(downloads.begin(), downloads.end(),
                          [](const QJsonObject& download) {
                            return download.value("fragment").toInteger() == static_cast<qint64>(kActivityFragment);
                          }),
            CloudArchiveStore::kMaxActivityDownloads);
  EXPECT_THAT(store->getActivities(Timeline::Interval(kT0, kT0 + 6), 1 << Timeline::kHuman),
              ::testing::Contains(::testing::Pair(Timeline::Interval(kT0 + 2, kT0 + 4), Timeline::kHuman)));
}

// An activity fragment whose downloads keep failing (the fake answers 500 for fragment 11): after the
// bounded number of downloads, of three attempts each, the day ends loading without it.
class CloudArchiveStoreFailingActivityTest : public CloudArchiveStorePlaybackTest {
protected:
  CloudArchiveStoreFailingActivityTest() : CloudArchiveStorePlaybackTest(false, "space", {}, {11, 4}) {}
};

TEST_F(CloudArchiveStoreFailingActivityTest, LoadingEndsAfterABoundedNumberOfDownloads) {
  ASSERT_FALSE(mediaPath.isEmpty());
  open();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !store->isLoading(); }, 40s));
  const auto downloads = fake.events("http");
  EXPECT_EQ(std::count_if(downloads.begin(), downloads.end(),
                          [](const QJsonObject& download) { return download.value("fragment").toInteger() == 11; }),
            CloudArchiveStore::kMaxActivityDownloads * 3);
}

class CloudArchiveStoreTlsCloudTest : public CloudArchiveStorePlaybackTest {
protected:
  CloudArchiveStoreTlsCloudTest() : CloudArchiveStorePlaybackTest(true) {}
};

// With TLS to the cloud, plain http is not fetched even from this machine: the fragments are refused
// (the day's activities first, so the day never finishes loading and no video is fetched).
TEST_F(CloudArchiveStoreTlsCloudTest, AFragmentOverPlainHttpIsRefused) {
  ASSERT_FALSE(mediaPath.isEmpty());
  test::QtMessageCapture capture;
  open();
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        return std::any_of(capture.messages().begin(), capture.messages().end(), [](const auto& message) {
          return message.text.contains(QString::number(kActivityFragment) + " fragment address refused");
        });
      },
      20s));
  QTest::qWait(500);
  EXPECT_TRUE(fake.events("http").empty());
  EXPECT_TRUE(shownAt.empty());
}

// A cloud that refuses more playback (space "limited" at the fake) stops the cell: it does not play on.
class CloudArchiveStoreLimitTest : public CloudArchiveStorePlaybackTest {
protected:
  CloudArchiveStoreLimitTest() : CloudArchiveStorePlaybackTest(false, "limited") {}
};

TEST_F(CloudArchiveStoreLimitTest, TheHardPlaybackLimitStopsTheCell) {
  ASSERT_FALSE(mediaPath.isEmpty());
  open();
  ASSERT_TRUE(QTest::qWaitFor([&] { return store->hardLimitExceeded() && !store->isLoading(); }, 20s));
  EXPECT_FALSE(store->isPlaying());
  const double at = store->positionTimestamp();
  QTest::qWait(1500);
  EXPECT_FALSE(store->isPlaying());
  EXPECT_EQ(store->positionTimestamp(), at);
}

// A cloud that allows 2 s of playback at a time: the playing cell pauses by itself after 2 s.
class CloudArchiveStoreSoftLimitTest : public CloudArchiveStorePlaybackTest {
protected:
  CloudArchiveStoreSoftLimitTest() : CloudArchiveStorePlaybackTest(false, "space", {"--playback-limit", "2"}) {}
};

TEST_F(CloudArchiveStoreSoftLimitTest, APlayingCellPausesAtTheSoftLimit) {
  ASSERT_FALSE(mediaPath.isEmpty());
  test::QtMessageCapture capture;
  open();
  ASSERT_TRUE(QTest::qWaitFor([&] { return store->isPlaying(); }, 20s));
  QElapsedTimer playing;
  playing.start();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !store->isPlaying(); }, 20s));
  EXPECT_GE(playing.elapsed(), 1000);
  EXPECT_FALSE(store->hardLimitExceeded());
  EXPECT_TRUE(std::any_of(capture.messages().begin(), capture.messages().end(),
                          [](const auto& message) { return message.text == "Playback limit reached"; }));
}

struct PassPauseCase {
  const char* name;
  bool today;
  long long pause;
};

void PrintTo(const PassPauseCase& c, std::ostream* os) {
  *os << c.name;
}

class ArchivePassPauseTest : public CloudArchiveStorePlaybackTest,
                             public ::testing::WithParamInterface<PassPauseCase> {};

// With the Qt timer replaced by a recorder: between listing passes the loop waits 10 s while the range
// reaches now (new recordings keep coming), else a day; the loaders' streams stay open, so nothing
// restarts.
TEST_P(ArchivePassPauseTest, ThePauseBetweenListingsFollowsTheDay) {
  ASSERT_FALSE(mediaPath.isEmpty());
  std::vector<long long> waits;
  store->setSleep([&waits](std::chrono::milliseconds wait) -> boost::asio::awaitable<void> {
    waits.push_back(wait.count());
    co_await QtAsio::sleep(wait);
  });
  store->start(ArchiveStore::InitialTime{GetParam().today ? QDateTime()
                                                         : QDateTime::fromSecsSinceEpoch(kT0, QTimeZone::UTC),
                                        std::nullopt, std::nullopt},
              false);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !waits.empty() && !store->isLoading(); }, 20s));
  EXPECT_EQ(waits, std::vector<long long>{GetParam().pause});
}

INSTANTIATE_TEST_SUITE_P(Days, ArchivePassPauseTest,
                         ::testing::Values(PassPauseCase{"Today", true, 10000},
                                           PassPauseCase{"AnotherDay", false, 86400000}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace desktop::videowall
