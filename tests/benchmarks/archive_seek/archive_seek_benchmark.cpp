// Seeking in a cell's cloud archive: from a seek on the timeline to the first picture shown at the target,
// with 1080p fragments made by ffmpeg, listed by the fake cloud and fetched from its HTTP server on loopback.
// The seeks jump across the recording, so that most need a fragment that is not held yet. Prints one benchmark
// row: the median seek.
//   archive_seek_benchmark [--smoke]

#include "videowall/stores/archive/cloud_archive_store.h"

#include "archive_fragment_fixture.h"
#include "loopback_cloud_archive.h"

#include "orvo/video/v1/metadata/metadata.pb.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <ext/stdio_filebuf.h>
#include <iostream>
#include <optional>
#include <vector>

namespace desktop::videowall {
namespace {

using namespace std::chrono_literals;

constexpr long long kT0 = 1700000000;
constexpr long long kFragmentSeconds = 2;
// Odd ids from 25 on: the fake answers them with an address and none of them has a special meaning there.
constexpr quint64 kFirstFragment = 25;

// The activity fragment covering the whole recording: a sound at its start and one at its end.
QByteArray activityFragment(long long seconds) {
  test::MetadataFrames frames;
  orvo::video::v1::metadata::A sound;
  sound.mutable_sound();
  sound.set_duration_ms(500);
  for (const long long at : {kT0, kT0 + seconds}) {
    auto* entry = frames.add_entries();
    entry->set_ts(static_cast<uint64_t>(at) * 1000000);
    entry->set_data(sound.SerializeAsString());
  }
  return test::compressedFrames(frames);
}

// Writes `count` main-quality fragments of `size` made by ffmpeg, the activity fragment and the listing.
QString makeMedia(const QTemporaryDir& dir, int count, const std::string& size) {
  QJsonArray main;
  for (int index = 0; index < count; ++index) {
    const quint64 id = kFirstFragment + 2 * static_cast<quint64>(index);
    const long long start = kT0 + index * kFragmentSeconds;
    const Orvo::CloudArchive::test::ArchiveFragment fragment(static_cast<double>(start), kFragmentSeconds, size);
    QFile file(dir.filePath(QString::number(id) + ".mp4"));
    if (!fragment.made() || !file.open(QIODevice::WriteOnly) || file.write(fragment.bytes()) <= 0) {
      return {};
    }
    main.append(QJsonArray{static_cast<qint64>(id), start, kFragmentSeconds});
  }
  const quint64 activityId = kFirstFragment + 2 * static_cast<quint64>(count);
  QFile activities(dir.filePath(QString::number(activityId) + ".bin"));
  if (!activities.open(QIODevice::WriteOnly) || activities.write(activityFragment(count * kFragmentSeconds)) <= 0) {
    return {};
  }
  QFile listing(dir.filePath("listing.json"));
  const QJsonObject lists{{"ST_MAIN", main},
                          {"A", QJsonArray{QJsonArray{static_cast<qint64>(activityId), kT0, count * kFragmentSeconds}}}};
  if (!listing.open(QIODevice::WriteOnly) || listing.write(QJsonDocument(lists).toJson()) <= 0) {
    return {};
  }
  return dir.path();
}

int run(bool smoke, std::ostream& rows) {
  const int count = smoke ? 3 : 12;
  QTemporaryDir media;
  const QString mediaPath = makeMedia(media, count, smoke ? "320x240" : "1920x1080");
  if (mediaPath.isEmpty()) {
    std::cerr << "archive_seek_benchmark: ffmpeg made no fragments\n";
    return 1;
  }
  test::LoopbackCloudArchive cell(mediaPath, false, "space", {});
  CloudArchiveStore& store = *cell.store;
  store.setQuality("HQ");
  store.setPrePostBuffers(0, 0);
  // The position at each picture shown since the last seek.
  std::vector<double> shownAt;
  QObject::connect(&store, &ArchiveStore::videoFrame, [&](Orvo::Driftwing::FramePointer frame, std::optional<bool>) {
    if (frame) {
      shownAt.push_back(store.positionTimestamp());
    }
  });
  store.start(ArchiveStore::InitialTime{QDateTime::fromSecsSinceEpoch(kT0, QTimeZone::UTC), kT0, std::nullopt}, true);
  if (!QTest::qWaitFor([&] { return !store.isLoading() && !shownAt.empty(); }, 30s)) {
    std::cerr << "archive_seek_benchmark: the archive did not start playing\n";
    return 1;
  }

  // Across the recording and back, each time between two key pictures (one a second).
  std::vector<double> targets;
  const double end = static_cast<double>(count * kFragmentSeconds);
  for (const double share : {0.85, 0.1, 0.65, 0.3, 0.95, 0.45, 0.75, 0.2, 0.55}) {
    targets.push_back(static_cast<double>(kT0) + std::floor(share * end) + 0.5);
  }
  if (smoke) {
    targets.resize(2);
  }
  std::vector<double> milliseconds;
  for (const double target : targets) {
    const std::size_t fetchedBefore = cell.fake.events("http").size();
    shownAt.clear();
    QElapsedTimer sinceSeek;
    sinceSeek.start();
    store.userSeek(target);
    const auto atTarget = [&] {
      return std::any_of(shownAt.begin(), shownAt.end(), [&](double at) { return std::abs(at - target) < 1.0; });
    };
    if (!QTest::qWaitFor(atTarget, 20s)) {
      std::cerr << "archive_seek_benchmark: no picture at " << target - kT0 << " s after the seek\n";
      return 1;
    }
    milliseconds.push_back(static_cast<double>(sinceSeek.nsecsElapsed()) / 1e6);
    std::cerr << "seek to " << target - kT0 << " s: " << milliseconds.back() << " ms, "
              << cell.fake.events("http").size() - fetchedBefore << " fragments fetched\n";
    // Played on a little, as after a seek on the timeline.
    QTest::qWait(300);
  }
  std::sort(milliseconds.begin(), milliseconds.end());
  const double median = milliseconds[milliseconds.size() / 2];
  rows << R"row({"what": "archive: seek to the first picture shown (1080p, loopback HTTP)", "ours": )row"
            << median << R"(, "reference": null, "unit": "ms", "ratio": null, "goal": "< 150 ms", "met": )"
            << (median < 150 ? "true" : "false") << "}" << std::endl;
  return 0;
}

}  // namespace
}  // namespace desktop::videowall

int main(int argc, char** argv) {
  const bool smoke = argc > 1 && std::strcmp(argv[1], "--smoke") == 0;
  // The player and the store log on standard output: only the row goes there, everything else to standard
  // error.
  const int rowsDescriptor = dup(STDOUT_FILENO);
  if (rowsDescriptor < 0 || dup2(STDERR_FILENO, STDOUT_FILENO) < 0) {
    return 1;
  }
  __gnu_cxx::stdio_filebuf<char> rowsBuffer(rowsDescriptor, std::ios::out);
  std::ostream rows(&rowsBuffer);
  QGuiApplication application(argc, argv);
  return desktop::videowall::run(smoke, rows);
}
