#include "archive_fragment_fixture.h"
#include "silent_web_server.h"

#include "videowall/cloud_archive/player.h"
#include "videowall/utils/audio/null_audio_output.h"
#include "videowall/utils/fake_audio_output.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/inotify.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <spdlog/sinks/ringbuffer_sink.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <dlfcn.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
}

namespace {

std::mutex decodedPicturesMutex;
std::map<int, int> decodedPicturesByWidth;  // under its mutex

}  // namespace

// Stands in front of FFmpeg's own, through which the player takes every picture it decodes, and
// counts the video pictures it gives out by their width. FFmpeg's stream probe, which decodes a
// picture as a fragment opens, calls it from libavformat: that is no picture the player decoded.
extern "C" int avcodec_receive_frame(AVCodecContext* context, AVFrame* frame) {
  using Receive = int (*)(AVCodecContext*, AVFrame*);
  static const auto receive = reinterpret_cast<Receive>(dlsym(RTLD_NEXT, "avcodec_receive_frame"));
  Dl_info caller{};
  const bool probing = dladdr(__builtin_return_address(0), &caller) != 0 && caller.dli_fname != nullptr &&
                       std::string_view(caller.dli_fname).find("libavformat") != std::string_view::npos;
  const int result = receive(context, frame);
  if (result >= 0 && context->codec_type == AVMEDIA_TYPE_VIDEO && !probing) {
    std::lock_guard lock(decodedPicturesMutex);
    ++decodedPicturesByWidth[frame->width];
  }
  return result;
}

namespace Orvo::CloudArchive {
namespace {

// The video pictures of that width decoded in this process so far.
int decodedPictures(int width) {
  std::lock_guard lock(decodedPicturesMutex);
  return decodedPicturesByWidth[width];
}

using orvo::desktop::utils::audio::AudioOutput;
using orvo::desktop::utils::audio::NullAudioOutput;

using test::interval;
using test::kT0;

// A silent output that counts the blocks in which it was given sound.
class ListeningOutput : public NullAudioOutput {
public:
  explicit ListeningOutput(std::shared_ptr<std::atomic<int>> heard) : heard(std::move(heard)) {}
  bool open(DataCallback data, FailureCallback failed) override {
    return NullAudioOutput::open(
        [data, heard = heard](std::uint8_t* buffer, long frames) {
          data(buffer, frames);
          if (std::any_of(buffer, buffer + frames * 2, [](std::uint8_t byte) { return byte != 0; })) {
            ++*heard;
          }
        },
        std::move(failed));
  }

private:
  std::shared_ptr<std::atomic<int>> heard;
};

// A time as ffprobe prints it.
std::string ptsText(double pts) {
  char digits[64];
  std::snprintf(digits, sizeof digits, "%.6f", pts);
  return digits;
}

struct Shown {
  double pts;
  int width;
};

// The fragments the cases play, made once: main pictures are 320 wide, sub pictures 160.
struct Fixtures {
  test::ArchiveFragment main0{kT0, 2, "320x240"};
  test::ArchiveFragment main1{kT0 + 2, 2, "320x240"};
  test::ArchiveFragment sub0{kT0, 2, "160x120"};
  test::ArchiveFragment sub1{kT0 + 2, 2, "160x120"};
  // 0.5 s after main1: glued. 2 s after main1: a gap.
  test::ArchiveFragment near{kT0 + 4.5, 1, "320x240"};
  test::ArchiveFragment far{kT0 + 6, 2, "320x240"};
  // Longer than the two seconds the read thread runs ahead.
  test::ArchiveFragment longer{kT0 + 10, 6, "320x240"};
};

class PlayerTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "player_test";
    static char* argv[] = {name, nullptr};
    if (QCoreApplication::instance() == nullptr) {
      new QCoreApplication(argc, argv);
    }
    fixtures = new Fixtures;
  }
  static void TearDownTestSuite() {
    delete fixtures;
    fixtures = nullptr;
  }

  void SetUp() override {
    ASSERT_TRUE(fixtures->main0.made() && fixtures->main1.made() && fixtures->sub0.made() &&
                fixtures->sub1.made() && fixtures->near.made() && fixtures->far.made() && fixtures->longer.made());
    heard = std::make_shared<std::atomic<int>>(0);
    player = std::make_unique<Player>([heard = heard] { return std::make_unique<ListeningOutput>(heard); }, nullptr);
    QObject::connect(player.get(), &Player::videoFrame, [this](double pts, std::shared_ptr<AVFrame> frame) {
      shown.push_back({pts, frame ? frame->width : 0});
    });
    QObject::connect(player.get(), &Player::positionChanged, [this](double position) { positions.push_back(position); });
    QObject::connect(player.get(), &Player::segmentPlayEnded, [this](FragmentInterval ended) {
      endedAt.push_back({ended, shown.size()});
    });
    QObject::connect(player.get(), &Player::needGoPrevSegment,
                     [this](FragmentInterval start) { prevSegments.push_back(start); });
  }

  void add(const test::ArchiveFragment& fragment, double start, double seconds, std::uint64_t id, bool main,
           bool withBytes = true) {
    player->addFragmentInfo(interval(start, seconds), id, main);
    if (withBytes) {
      player->addFragment(id, fragment.bytes(), main);
    }
  }

  bool waitFor(const std::function<bool()>& condition, int ms = 15000) { return QTest::qWaitFor(condition, ms); }

  bool shownAtOrAfter(double pts) const {
    return std::any_of(shown.begin(), shown.end(), [pts](const Shown& s) { return s.pts >= pts - 1e-6; });
  }

  static Fixtures* fixtures;
  std::shared_ptr<std::atomic<int>> heard;
  std::unique_ptr<Player> player;
  std::vector<Shown> shown;
  std::vector<double> positions;
  std::vector<std::pair<FragmentInterval, std::size_t>> endedAt;
  std::vector<FragmentInterval> prevSegments;
};

Fixtures* PlayerTest::fixtures = nullptr;

TEST_F(PlayerTest, PlaysAtRealSpeedThePicturesFfprobeDecodesAcrossGluedFragments) {
  add(fixtures->main0, kT0, 2, 1, true);
  add(fixtures->main1, kT0 + 2, 2, 2, true);
  player->seek(kT0);
  player->play(1.0);
  ASSERT_TRUE(waitFor([&] { return !endedAt.empty(); }, 20000));

  // Only the last fragment ends with a notice: the first is glued to the second.
  ASSERT_EQ(endedAt.size(), 1u);
  EXPECT_EQ(endedAt[0].first, interval(kT0 + 2, 2));
  EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end(), [](const Shown& a, const Shown& b) { return a.pts < b.pts; }));
  EXPECT_TRUE(std::is_sorted(positions.begin() + 1, positions.end()));
  ASSERT_FALSE(shown.empty());
  EXPECT_LT(shown.front().pts, kT0 + 2);
  EXPECT_TRUE(shownAtOrAfter(kT0 + 2));

  std::vector<std::string> expected = fixtures->main0.probe("v", "frame=best_effort_timestamp_time");
  const std::vector<std::string> second = fixtures->main1.probe("v", "frame=best_effort_timestamp_time");
  expected.insert(expected.end(), second.begin(), second.end());
  for (const Shown& s : shown) {
    EXPECT_NE(std::find(expected.begin(), expected.end(), ptsText(s.pts)), expected.end()) << ptsText(s.pts);
  }
  // Every picture passes the clock, shown or (on a machine running late) dropped as late: none is lost
  // where the fragments are glued.
  std::vector<std::string> passed;
  std::transform(positions.begin(), positions.end(), std::back_inserter(passed), ptsText);
  for (const std::string& pts : expected) {
    EXPECT_NE(std::find(passed.begin(), passed.end(), pts), passed.end()) << pts;
  }
  EXPECT_GT(heard->load(), 0);
}

// Pictures encoded with B-frames leave the decoder later than their packets and in another order: every
// picture ffprobe finds in the fragment passes the clock, the last ones too, in time order.
TEST_F(PlayerTest, EveryPictureOfAFragmentWithBFramesPassesTheClockInTimeOrder) {
  struct BFramesCase {
    const char* name;
    test::VideoEncoding encoding;
  };
  const BFramesCase cases[] = {{"H.264", {"libx264", 2}}, {"H.265", {"libx265", 2}}};
  for (const BFramesCase& c : cases) {
    SCOPED_TRACE(c.name);
    const test::ArchiveFragment fragment(kT0, 2, "320x240", true, c.encoding);
    ASSERT_TRUE(fragment.made());
    const std::vector<std::string> types = fragment.probe("v", "frame=pict_type");
    ASSERT_NE(std::count(types.begin(), types.end(), "B"), 0);
    // ffprobe's pictures, in presentation order.
    const std::vector<std::string> expected = fragment.probe("v", "frame=best_effort_timestamp_time");
    ASSERT_EQ(expected.size(), 50u);
    shown.clear();
    positions.clear();
    endedAt.clear();
    SetUp();
    add(fragment, kT0, 2, 1, true);
    player->seek(kT0);
    player->play(1.0);
    ASSERT_TRUE(waitFor([&] { return !endedAt.empty(); }, 20000));
    // Shown or (on a machine running late) dropped as late, each picture moves the position once; the
    // first position is the seek's own.
    ASSERT_FALSE(positions.empty());
    std::vector<std::string> passed;
    std::transform(positions.begin() + 1, positions.end(), std::back_inserter(passed), ptsText);
    EXPECT_EQ(passed, expected);
    EXPECT_FALSE(shown.empty());
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end(),
                               [](const Shown& a, const Shown& b) { return a.pts <= b.pts; }));
    player.reset();
  }
}

// A fragment without sound between two with sound is timed by its own pictures: the sound of the next
// fragment, read while it plays, waits for its own time, and every picture is shown in time order.
TEST_F(PlayerTest, AFragmentWithoutSoundBetweenFragmentsWithSoundShowsEveryPicture) {
  const test::ArchiveFragment silent(kT0 + 2, 2, "320x240", false, {"libx264", 3});
  ASSERT_TRUE(silent.made());
  ASSERT_TRUE(silent.probe("a", "stream=index").empty());
  const std::vector<std::string> expected = silent.probe("v", "frame=best_effort_timestamp_time");
  ASSERT_EQ(expected.size(), 50u);
  const test::ArchiveFragment after(kT0 + 4, 1, "320x240");
  ASSERT_TRUE(after.made());
  struct SilentCase {
    const char* name;
    double from;
  };
  const SilentCase cases[] = {{"played into", kT0}, {"sought into", kT0 + 2}};
  for (const SilentCase& c : cases) {
    SCOPED_TRACE(c.name);
    shown.clear();
    endedAt.clear();
    SetUp();
    add(fixtures->main0, kT0, 2, 9, true);
    add(silent, kT0 + 2, 2, 25, true);
    add(after, kT0 + 4, 1, 27, true);
    player->seek(c.from);
    positions.clear();
    player->play(1.0);
    ASSERT_TRUE(waitFor([&] { return !endedAt.empty(); }, 30000));
    // Every picture passes the clock in time order. A machine running late may drop one as late, but the
    // pictures are no longer hurried after a clock that runs ahead of them (then two in three were dropped).
    std::vector<std::string> passed;
    for (const double position : positions) {
      if (position >= kT0 + 2 - 1e-6 && position < kT0 + 4 - 1e-6) {
        passed.push_back(ptsText(position));
      }
    }
    EXPECT_EQ(passed, expected);
    const auto shownOfSilent = std::count_if(shown.begin(), shown.end(), [](const Shown& s) {
      return s.pts >= kT0 + 2 - 1e-6 && s.pts < kT0 + 4 - 1e-6;
    });
    EXPECT_GE(shownOfSilent, 45);
    EXPECT_TRUE(
        std::is_sorted(shown.begin(), shown.end(), [](const Shown& a, const Shown& b) { return a.pts < b.pts; }));
    EXPECT_TRUE(shownAtOrAfter(kT0 + 4.9));
    EXPECT_GT(heard->load(), 0);
    player.reset();
  }
}

// A fragment whose sound covers only part of its pictures, between two with sound all through, is timed
// by its pictures where its sound is missing: the next fragment's sound waits for its own time there too.
TEST_F(PlayerTest, AFragmentWhoseSoundCoversPartOfItsPicturesShowsEveryPicture) {
  struct PartCase {
    const char* name;
    int seconds;
    std::vector<std::string> sound;
  };
  // The long ones are read ahead only two seconds at a time: their sound's end or start is not yet read
  // when the sound before it runs out.
  const PartCase cases[] = {
      {"sound that ends halfway", 2, {"-f", "lavfi", "-i", "sine=d=1:r=48000"}},
      {"sound that starts halfway", 2, {"-itsoffset", "1", "-f", "lavfi", "-i", "sine=d=1:r=48000"}},
      {"long, sound that ends early", 8, {"-f", "lavfi", "-i", "sine=d=2:r=48000"}},
      {"long, sound that starts late", 8, {"-itsoffset", "6", "-f", "lavfi", "-i", "sine=d=2:r=48000"}},
  };
  for (const PartCase& c : cases) {
    SCOPED_TRACE(c.name);
    const double end = kT0 + 2 + c.seconds;
    std::vector<std::string> arguments{"-f", "lavfi", "-i",
                                       "testsrc2=d=" + std::to_string(c.seconds) + ":s=320x240:r=25"};
    arguments.insert(arguments.end(), c.sound.begin(), c.sound.end());
    arguments.insert(arguments.end(), {"-c:v", "libx264", "-preset", "ultrafast", "-g", "25", "-bf", "0", "-pix_fmt",
                                       "yuv420p", "-c:a", "aac", "-output_ts_offset", ptsText(kT0 + 2)});
    const orvo::desktop::utils::test::MediaFile part("part.mp4", arguments);
    ASSERT_TRUE(part.made());
    QFile file(QString::fromStdString(part.path()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const test::ArchiveFragment after(end, 1, "320x240");
    ASSERT_TRUE(after.made());
    shown.clear();
    endedAt.clear();
    SetUp();
    add(fixtures->main0, kT0, 2, 9, true);
    player->addFragmentInfo(interval(kT0 + 2, c.seconds), 25, true);
    player->addFragment(25, file.readAll(), true);
    add(after, end, 1, 27, true);
    player->seek(kT0);
    player->play(1.0);
    ASSERT_TRUE(waitFor([&] { return !endedAt.empty(); }, 60000));
    // As for a fragment without sound: a machine running late may drop a picture as late, not one in two,
    // and the pictures are not slowed after a clock that stopped with the sound.
    const auto shownOfPart = std::count_if(shown.begin(), shown.end(), [end](const Shown& s) {
      return s.pts >= kT0 + 2 - 1e-6 && s.pts < end - 1e-6;
    });
    EXPECT_GE(shownOfPart, c.seconds * 25 * 9 / 10);
    EXPECT_TRUE(
        std::is_sorted(shown.begin(), shown.end(), [](const Shown& a, const Shown& b) { return a.pts < b.pts; }));
    EXPECT_TRUE(shownAtOrAfter(end + 0.9));
    player.reset();
  }
}

// A fragment whose download ended without bytes, or whose bytes no demuxer opens, is passed over: the
// player goes on with the fragment after it.
TEST_F(PlayerTest, AFragmentWithoutBytesOrThatCannotBeOpenedIsSkipped) {
  struct SkipCase {
    const char* name;
    QByteArray bytes;
    double seekTo;
  };
  const SkipCase cases[] = {
      {"no bytes, reached playing", QByteArray(), kT0 + 1},
      {"no bytes, sought into", QByteArray(), kT0 + 3},
      {"not media", QByteArray("not a media file"), kT0 + 1},
  };
  for (const SkipCase& c : cases) {
    SCOPED_TRACE(c.name);
    shown.clear();
    positions.clear();
    endedAt.clear();
    SetUp();
    add(fixtures->main0, kT0, 2, 1, true);
    player->addFragmentInfo(interval(kT0 + 2, 2), 2, true);
    player->addFragment(2, c.bytes, true);
    // 0.5 s after the skipped fragment: glued to it.
    add(fixtures->near, kT0 + 4.5, 1, 3, true);
    player->seek(c.seekTo);
    player->play(4.0);
    ASSERT_TRUE(waitFor([&] { return shownAtOrAfter(kT0 + 5.4); }, 20000));
    EXPECT_TRUE(std::none_of(shown.begin(), shown.end(), [](const Shown& s) { return s.pts >= kT0 + 2 && s.pts < kT0 + 4; }));
    player.reset();
  }
}

// Counts the opens of one file, as the kernel reports them.
class PlayerTestFileOpens {
public:
  explicit PlayerTestFileOpens(const QString& path) : _watch(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    if (_watch >= 0) {
      inotify_add_watch(_watch, QFile::encodeName(path).constData(), IN_OPEN);
    }
  }
  ~PlayerTestFileOpens() {
    if (_watch >= 0) {
      ::close(_watch);
    }
  }
  PlayerTestFileOpens(const PlayerTestFileOpens&) = delete;
  PlayerTestFileOpens& operator=(const PlayerTestFileOpens&) = delete;

  bool watching() const { return _watch >= 0; }
  int opens() {
    alignas(inotify_event) char events[4096];
    for (ssize_t length = 0; (length = ::read(_watch, events, sizeof events)) > 0;) {
      for (char* at = events; at < events + length;) {
        const auto* event = reinterpret_cast<const inotify_event*>(at);
        _opens += (event->mask & IN_OPEN) != 0 ? 1 : 0;
        at += sizeof(inotify_event) + event->len;
      }
    }
    return _opens;
  }

private:
  int _watch;
  int _opens = 0;
};

// A fragment's bytes that are a playlist or a manifest name other resources: none of them is reached,
// the fragment fails to open, and a player waiting on a server that never answers is deleted at once.
TEST_F(PlayerTest, AFragmentThatNamesOtherResourcesReachesNoneAndFails) {
  // Every connection is held without an answer longer than the player may take to be deleted.
  const test::SilentWebServer server(std::chrono::seconds(5));
  ASSERT_TRUE(server.listening());
  const QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString named = folder.filePath("named.mp4");
  {
    QFile file(named);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(fixtures->main0.bytes());
  }
  PlayerTestFileOpens opens(named);
  ASSERT_TRUE(opens.watching());
  // A list's relative names are taken from the working folder.
  const QString previousFolder = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(folder.path()));
  const QByteArray origin = QByteArray::fromStdString(server.origin());
  struct NamingCase {
    const char* name;
    QByteArray bytes;
  };
  const NamingCase cases[] = {
      {"DASH manifest",
       "<?xml version=\"1.0\"?>\n"
       "<MPD xmlns=\"urn:mpeg:dash:schema:mpd:2011\" type=\"static\" mediaPresentationDuration=\"PT2S\" "
       "minBufferTime=\"PT1S\" profiles=\"urn:mpeg:dash:profile:isoff-on-demand:2011\">\n"
       "<Period><AdaptationSet mimeType=\"video/mp4\" contentType=\"video\">\n"
       "<Representation id=\"v\" bandwidth=\"100000\" codecs=\"avc1.42c00d\" width=\"320\" height=\"240\">\n"
       "<BaseURL>" + origin + "/named.mp4</BaseURL>\n"
       "</Representation></AdaptationSet></Period></MPD>\n"},
      {"HLS playlist",
       "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:2\n#EXT-X-MEDIA-SEQUENCE:0\n#EXTINF:2.0,\n" + origin +
           "/0.ts\n#EXT-X-ENDLIST\n"},
      {"ffconcat list", "ffconcat version 1.0\nfile 'named.mp4'\n"},
  };
  for (const NamingCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto lines = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(4096);
    spdlog::default_logger()->sinks().push_back(lines);
    const auto failed = [&] {
      const std::vector<std::string> all = lines->last_formatted();
      return std::any_of(all.begin(), all.end(), [](const std::string& line) {
        return line.find("init segment failed 1") != std::string::npos;
      });
    };
    shown.clear();
    SetUp();
    const int connectionsBefore = server.connections();
    const int opensBefore = opens.opens();
    const auto reached = [&] { return server.connections() > connectionsBefore || opens.opens() > opensBefore; };
    player->addFragmentInfo(interval(kT0, 2), 1, true);
    player->addFragment(1, c.bytes, true);
    player->seek(kT0);
    // Whichever comes first: the fragment's failure, or a resource it names reached.
    ASSERT_TRUE(waitFor([&] { return failed() || reached(); }));
    EXPECT_TRUE(failed());
    EXPECT_EQ(server.connections(), connectionsBefore);
    EXPECT_EQ(opens.opens(), opensBefore);
    EXPECT_TRUE(shown.empty());
    QElapsedTimer deleting;
    deleting.start();
    player.reset();
    EXPECT_LT(deleting.elapsed(), 1000);
    spdlog::default_logger()->sinks().pop_back();
  }
  QDir::setCurrent(previousFolder);
}

TEST_F(PlayerTest, AtDoubleSpeedFourSecondsPlayInAboutTwo) {
  add(fixtures->main0, kT0, 2, 1, true);
  add(fixtures->main1, kT0 + 2, 2, 2, true);
  player->seek(kT0);
  ASSERT_TRUE(waitFor([&] { return !shown.empty() && player->isPaused(); }));
  QElapsedTimer wall;
  wall.start();
  player->play(2.0);
  ASSERT_TRUE(waitFor([&] { return !endedAt.empty(); }, 20000));
  EXPECT_GT(wall.elapsed(), 1500);
  EXPECT_LT(wall.elapsed(), 3500);
  EXPECT_TRUE(shownAtOrAfter(kT0 + 3.9));
}

TEST_F(PlayerTest, GapsOfAtLeastSixTenthsOfASecondEndThePlayOfAFragment) {
  struct GapCase {
    const char* name;
    const test::ArchiveFragment* next;
    double start;
    double seconds;
    bool noticeForFirst;
  };
  const GapCase cases[] = {
      {"0.5 s gap: glued", &fixtures->near, kT0 + 4.5, 1, false},
      {"2 s gap: notice, then the next fragment", &fixtures->far, kT0 + 6, 2, true},
  };
  for (const GapCase& c : cases) {
    shown.clear();
    positions.clear();
    endedAt.clear();
    SetUp();
    add(fixtures->main1, kT0 + 2, 2, 2, true);
    add(*c.next, c.start, c.seconds, 3, true);
    player->seek(kT0 + 3);
    player->play(4.0);
    ASSERT_TRUE(waitFor([&] { return endedAt.size() == (c.noticeForFirst ? 2u : 1u); }, 20000)) << c.name;
    EXPECT_EQ(endedAt.back().first, interval(c.start, c.seconds)) << c.name;
    if (c.noticeForFirst) {
      EXPECT_EQ(endedAt.front().first, interval(kT0 + 2, 2)) << c.name;
      // Nothing of the next fragment was shown before the notice.
      const std::size_t before = endedAt.front().second;
      EXPECT_TRUE(std::all_of(shown.begin(), shown.begin() + before, [](const Shown& s) { return s.pts < kT0 + 4; }));
    }
    EXPECT_TRUE(shownAtOrAfter(c.start + c.seconds - 0.1)) << c.name;
    player.reset();
  }
}

TEST_F(PlayerTest, ASeekWhilePausedShowsOnePictureThereAndStaysPaused) {
  add(fixtures->main0, kT0, 2, 1, true);
  player->seek(kT0 + 1);
  ASSERT_TRUE(waitFor([&] { return !shown.empty(); }));
  EXPECT_DOUBLE_EQ(shown.front().pts, kT0 + 1);
  EXPECT_EQ(positions.front(), kT0 + 1);
  QTest::qWait(500);
  EXPECT_EQ(shown.size(), 1u);
  EXPECT_TRUE(player->isPaused());

  // A step shows the next picture and pauses again.
  player->step();
  ASSERT_TRUE(waitFor([&] { return shown.size() == 2; }));
  EXPECT_NEAR(shown.back().pts, kT0 + 1.04, 1e-6);
  QTest::qWait(300);
  EXPECT_EQ(shown.size(), 2u);
  EXPECT_TRUE(player->isPaused());
}

TEST_F(PlayerTest, ASeekWithinTheFragmentBeingReadDoesNotReopenIt) {
  auto lines = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(4096);
  spdlog::default_logger()->sinks().push_back(lines);
  const auto opened = [&] {
    const std::vector<std::string> all = lines->last_formatted();
    return std::count_if(all.begin(), all.end(),
                         [](const std::string& line) { return line.find("Init segment") != std::string::npos; });
  };
  add(fixtures->longer, kT0 + 10, 6, 1, true);
  player->seek(kT0 + 10.2);
  ASSERT_TRUE(waitFor([&] { return !shown.empty(); }));
  ASSERT_EQ(opened(), 1);
  shown.clear();
  player->seek(kT0 + 11.6);
  ASSERT_TRUE(waitFor([&] { return !shown.empty(); }));
  EXPECT_DOUBLE_EQ(shown.front().pts, kT0 + 11.6);
  // Between two pictures, the one before the target is shown.
  shown.clear();
  player->seek(kT0 + 11.7);
  ASSERT_TRUE(waitFor([&] { return !shown.empty(); }));
  EXPECT_NEAR(shown.front().pts, kT0 + 11.68, 1e-6);
  EXPECT_EQ(opened(), 1);
  spdlog::default_logger()->sinks().pop_back();
}

TEST_F(PlayerTest, ASeekIntoAGapPlaysTheNextFragmentFromItsStart) {
  add(fixtures->main1, kT0 + 2, 2, 2, true);
  add(fixtures->far, kT0 + 6, 2, 3, true);
  player->seek(kT0 + 5);
  ASSERT_TRUE(waitFor([&] { return !shown.empty(); }));
  EXPECT_DOUBLE_EQ(shown.front().pts, kT0 + 6);
}

TEST_F(PlayerTest, AutomaticQualityPlaysWhatIsDownloadedAndAFixedQualityWaitsForItsOwn) {
  // Both qualities known, only the sub bytes of the first fragment there: the sub fragment plays; the
  // second has main bytes and plays in main quality.
  add(fixtures->main0, kT0, 2, 1, true, false);
  add(fixtures->sub0, kT0, 2, 11, false);
  add(fixtures->main1, kT0 + 2, 2, 2, true);
  add(fixtures->sub1, kT0 + 2, 2, 12, false);
  player->seek(kT0 + 1);
  player->play(4.0);
  ASSERT_TRUE(waitFor([&] { return !endedAt.empty(); }, 20000));
  ASSERT_FALSE(shown.empty());
  for (const Shown& s : shown) {
    EXPECT_EQ(s.width, s.pts < kT0 + 2 ? 160 : 320) << s.pts;
  }

  // Fixed to sub, the same time plays from the sub fragment although main bytes are there.
  shown.clear();
  endedAt.clear();
  player->setPreferredQuality(Quality::Sub);
  player->seek(kT0 + 2.5);
  ASSERT_TRUE(waitFor([&] { return !endedAt.empty(); }, 20000));
  ASSERT_FALSE(shown.empty());
  EXPECT_TRUE(std::all_of(shown.begin(), shown.end(), [](const Shown& s) { return s.width == 160; }));
}

TEST_F(PlayerTest, WithNothingDownloadedAutomaticQualityWaitsForMainAndTakesSubIfItArrivesFirst) {
  add(fixtures->main0, kT0, 2, 1, true, false);
  add(fixtures->sub0, kT0, 2, 11, false, false);
  player->seek(kT0 + 0.4);
  QTest::qWait(200);
  EXPECT_TRUE(shown.empty());
  player->addFragment(11, fixtures->sub0.bytes(), false);
  ASSERT_TRUE(waitFor([&] { return !shown.empty(); }));
  EXPECT_EQ(shown.front().width, 160);
  EXPECT_DOUBLE_EQ(shown.front().pts, kT0 + 0.4);
}

TEST_F(PlayerTest, ChoosingTheOtherQualityLeavesTheFragmentBeingReadForTheNextOneInThatQuality) {
  add(fixtures->main0, kT0, 2, 1, true);
  add(fixtures->main1, kT0 + 2, 2, 2, true);
  add(fixtures->sub1, kT0 + 2, 2, 12, false);
  player->setPreferredQuality(Quality::Main);
  player->seek(kT0);
  player->play(1.0);
  // By then the read thread, two seconds ahead, reads the second main fragment.
  ASSERT_TRUE(waitFor([&] { return shownAtOrAfter(kT0 + 0.2); }));
  player->setPreferredQuality(Quality::Sub);
  player->play(4.0);
  ASSERT_TRUE(waitFor([&] { return !endedAt.empty(); }, 20000));
  EXPECT_EQ(endedAt.front().first, interval(kT0 + 2, 2));
  EXPECT_LT(shown.back().pts, kT0 + 3);
  EXPECT_TRUE(std::all_of(shown.begin(), shown.end(), [](const Shown& s) { return s.width == 320; }));

  shown.clear();
  player->seek(kT0 + 2.5);
  ASSERT_TRUE(waitFor([&] { return !shown.empty(); }));
  EXPECT_EQ(shown.front().width, 160);
}

TEST_F(PlayerTest, APreviousFrameStepShowsThePictureBeforeOrAsksForThePreviousFragment) {
  add(fixtures->main1, kT0 + 2, 2, 2, true);
  player->seek(kT0 + 3);
  ASSERT_TRUE(waitFor([&] { return shown.size() == 1; }));
  player->goPreviousFrame(kT0 + 3);
  ASSERT_TRUE(waitFor([&] { return shown.size() == 2; }));
  EXPECT_NEAR(shown.back().pts, kT0 + 2.96, 1e-6);
  EXPECT_TRUE(prevSegments.empty());

  player->seek(kT0 + 2);
  ASSERT_TRUE(waitFor([&] { return shown.size() == 3; }));
  EXPECT_DOUBLE_EQ(shown.back().pts, kT0 + 2);
  player->goPreviousFrame(kT0 + 2);
  ASSERT_TRUE(waitFor([&] { return !prevSegments.empty(); }));
  EXPECT_EQ(prevSegments.front(), interval(kT0 + 2, 2));

  // Unanswered, the request leaves the read thread waiting for a newer one, not reopening the fragment.
  timespec before{};
  timespec after{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &before);
  std::this_thread::sleep_for(std::chrono::seconds(1));
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &after);
  const double used = static_cast<double>(after.tv_sec - before.tv_sec) + (after.tv_nsec - before.tv_nsec) / 1e9;
  EXPECT_LT(used, 0.25);
  QTest::qWait(100);
  EXPECT_EQ(prevSegments.size(), 1u);
}

// Fragment intervals as the store lists them reach 2 us into the next fragment: stepping back picture by
// picture across two fragment starts shows every picture in turn, 40 ms apart.
TEST_F(PlayerTest, StepsBackAcrossFragmentStartsShowEveryPictureInTurn) {
  const test::ArchiveFragment third(kT0 + 4, 2, "320x240");
  ASSERT_TRUE(third.made());
  const test::ArchiveFragment* const listed[] = {&fixtures->main0, &fixtures->main1, &third};
  for (std::uint64_t id = 0; id < 3; ++id) {
    player->addFragmentInfo(interval(kT0 + 2.0 * static_cast<double>(id), 2 + 2e-6), id + 1, true);
    player->addFragment(id + 1, listed[id]->bytes(), true);
  }
  player->seek(kT0 + 4.12);
  ASSERT_TRUE(waitFor([&] { return shown.size() == 1; }));
  EXPECT_NEAR(shown.back().pts, kT0 + 4.12, 1e-6);
  for (int step = 1; 4.12 - 0.04 * step > 1.7 - 1e-9; ++step) {
    const double expected = kT0 + 4.12 - 0.04 * step;
    SCOPED_TRACE(ptsText(expected));
    const std::size_t before = shown.size();
    player->goPreviousFrame(shown.back().pts);
    ASSERT_TRUE(waitFor([&] { return shown.size() == before + 1; }));
    EXPECT_NEAR(shown.back().pts, expected, 1e-6);
  }
  EXPECT_TRUE(prevSegments.empty());

}

// A paused seek to the start of the next fragment, which the interval of the fragment being read reaches
// (as the store lists them), shows that start, not the last picture before it.
TEST_F(PlayerTest, APausedSeekToAFragmentsStartShowsThatStart) {
  const test::ArchiveFragment next(kT0 + 16, 2, "320x240");
  ASSERT_TRUE(next.made());
  player->addFragmentInfo(interval(kT0 + 10, 6 + 2e-6), 1, true);
  player->addFragment(1, fixtures->longer.bytes(), true);
  player->addFragmentInfo(interval(kT0 + 16, 2 + 2e-6), 2, true);
  player->addFragment(2, next.bytes(), true);
  // Paused here, the reader stays within the first fragment: it reads two seconds ahead.
  player->seek(kT0 + 11);
  ASSERT_TRUE(waitFor([&] { return shown.size() == 1; }));
  player->seek(kT0 + 16);
  ASSERT_TRUE(waitFor([&] { return shown.size() == 2; }));
  EXPECT_NEAR(shown.back().pts, kT0 + 16, 1e-6);
  QTest::qWait(300);
  EXPECT_EQ(shown.size(), 2u);
  EXPECT_TRUE(player->isPaused());
}

// A fragment may store its sound before its pictures: seeks and steps back still go by the pictures,
// never by the sound's packets, which lie closer together than pictures.
TEST_F(PlayerTest, InAFragmentWhoseSoundComesFirstSeeksAndStepsBackGoByThePictures) {
  const orvo::desktop::utils::test::MediaFile soundFirst(
      "sound_first.mp4", {"-f", "lavfi", "-i", "testsrc2=d=2:s=320x240:r=25", "-f", "lavfi", "-i", "sine=d=2:r=48000",
                          "-map", "1:a", "-map", "0:v", "-c:v", "libx264", "-preset", "ultrafast", "-g", "25", "-bf",
                          "0", "-pix_fmt", "yuv420p", "-c:a", "aac", "-output_ts_offset", ptsText(kT0 + 2),
                          "-shortest"});
  ASSERT_TRUE(soundFirst.made());
  QProcess ffprobe;
  ffprobe.start("ffprobe", {"-v", "error", "-show_entries", "stream=codec_type", "-of", "csv=p=0",
                            QString::fromStdString(soundFirst.path())});
  ASSERT_TRUE(ffprobe.waitForFinished(60000));
  ASSERT_EQ(ffprobe.readAllStandardOutput().split('\n').value(0).trimmed(), "audio");
  QFile file(QString::fromStdString(soundFirst.path()));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  player->addFragmentInfo(interval(kT0 + 2, 2), 1, true);
  player->addFragment(1, file.readAll(), true);
  struct Action {
    const char* name;
    bool stepBack;
    double target;
    double expected;
  };
  // Pictures every 0.04 s from kT0 + 2; a key picture every second.
  const Action actions[] = {
      {"seek onto a picture", false, kT0 + 3, kT0 + 3},
      {"back from it", true, kT0 + 3, kT0 + 2.96},
      {"back again", true, kT0 + 2.96, kT0 + 2.92},
      {"seek onto another picture", false, kT0 + 2.52, kT0 + 2.52},
      {"back from between pictures", true, kT0 + 2.51, kT0 + 2.48},
      {"back from the picture before", true, kT0 + 2.48, kT0 + 2.44},
  };
  for (const Action& a : actions) {
    SCOPED_TRACE(a.name);
    const std::size_t before = shown.size();
    if (a.stepBack) {
      player->goPreviousFrame(a.target);
    } else {
      player->seek(a.target);
    }
    ASSERT_TRUE(waitFor([&] { return shown.size() == before + 1; }));
    EXPECT_NEAR(shown.back().pts, a.expected, 1e-6);
  }
  EXPECT_TRUE(prevSegments.empty());
}

// A seek to a fragment's start, which the interval of the fragment before reaches, leaves that fragment
// without decoding its pictures: none of them is shown, and a long one would hold the seek for seconds.
TEST_F(PlayerTest, ASeekToAFragmentsStartDecodesNothingOfTheFragmentBefore) {
  const orvo::desktop::utils::test::MediaFile before(
      "before.mp4", {"-f", "lavfi", "-i", "testsrc2=d=10:s=1280x720:r=25", "-c:v", "libx264", "-preset", "ultrafast",
                     "-g", "250", "-bf", "0", "-pix_fmt", "yuv420p", "-output_ts_offset", ptsText(kT0 + 10)});
  ASSERT_TRUE(before.made());
  QFile file(QString::fromStdString(before.path()));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const test::ArchiveFragment next(kT0 + 20, 2, "320x240");
  ASSERT_TRUE(next.made());
  player->addFragmentInfo(interval(kT0 + 10, 10 + 2e-6), 1, true);
  player->addFragment(1, file.readAll(), true);
  player->addFragmentInfo(interval(kT0 + 20, 2 + 2e-6), 2, true);
  player->addFragment(2, next.bytes(), true);
  // The 250 pictures before are 1280 wide, those of the fragment sought 320.
  const int widerBefore = decodedPictures(1280);
  const int narrowBefore = decodedPictures(320);
  player->seek(kT0 + 20);
  ASSERT_TRUE(waitFor([&] { return shown.size() == 1; }));
  EXPECT_NEAR(shown.back().pts, kT0 + 20, 1e-6);
  EXPECT_EQ(decodedPictures(1280) - widerBefore, 0);
  // The count sees the player's decoding: the picture shown was.
  EXPECT_GE(decodedPictures(320) - narrowBefore, 1);
}

// A paused seek to the end of a fragment, past the time its last picture is shown but within the interval
// listed for it, shows that last picture when no fragment follows on to show one of its own: at the end
// of the archive, or before a gap.
TEST_F(PlayerTest, APausedSeekToTheEndOfAFragmentNothingFollowsOnShowsItsLastPicture) {
  const test::ArchiveFragment afterGap(kT0 + 18, 2, "320x240");
  ASSERT_TRUE(afterGap.made());
  struct EndCase {
    const char* name;
    const test::ArchiveFragment* following;
  };
  const EndCase cases[] = {{"the archive's end", nullptr}, {"before a gap", &afterGap}};
  for (const EndCase& c : cases) {
    SCOPED_TRACE(c.name);
    shown.clear();
    SetUp();
    player->addFragmentInfo(interval(kT0 + 10, 6 + 2e-6), 1, true);
    player->addFragment(1, fixtures->longer.bytes(), true);
    if (c.following != nullptr) {
      add(*c.following, kT0 + 18, 2, 2, true);
    }
    // Paused here, the reader stays within the fragment: it reads two seconds ahead.
    player->seek(kT0 + 11);
    ASSERT_TRUE(waitFor([&] { return shown.size() == 1; }));
    player->seek(kT0 + 16);
    ASSERT_TRUE(waitFor([&] { return shown.size() == 2; }));
    EXPECT_NEAR(shown.back().pts, kT0 + 15.96, 1e-6);
    player.reset();
  }
}

// In a fragment with B-frames the pictures are stored out of time order: a step back from its last
// picture shows the one ffprobe shows before it, and one from its first picture asks for the fragment before.
TEST_F(PlayerTest, APreviousFrameStepInAFragmentWithBFramesFollowsThePicturesTimes) {
  for (const char* encoder : {"libx264", "libx265"}) {
    SCOPED_TRACE(encoder);
    const test::ArchiveFragment fragment(kT0 + 2, 2, "320x240", true, {encoder, 2});
    ASSERT_TRUE(fragment.made());
    const std::vector<std::string> pictures = fragment.probe("v", "frame=best_effort_timestamp_time");
    ASSERT_EQ(pictures.size(), 50u);
    shown.clear();
    prevSegments.clear();
    SetUp();
    add(fragment, kT0 + 2, 2, 2, true);
    player->seek(std::stod(pictures.back()));
    ASSERT_TRUE(waitFor([&] { return shown.size() == 1; }));
    EXPECT_EQ(ptsText(shown.back().pts), pictures.back());
    player->goPreviousFrame(shown.back().pts);
    ASSERT_TRUE(waitFor([&] { return shown.size() == 2; }));
    EXPECT_EQ(ptsText(shown.back().pts), pictures[pictures.size() - 2]);

    player->seek(std::stod(pictures.front()));
    ASSERT_TRUE(waitFor([&] { return shown.size() == 3; }));
    EXPECT_EQ(ptsText(shown.back().pts), pictures.front());
    player->goPreviousFrame(shown.back().pts);
    ASSERT_TRUE(waitFor([&] { return !prevSegments.empty(); }));
    EXPECT_EQ(prevSegments.front(), interval(kT0 + 2, 2));
    player.reset();
  }
}

TEST_F(PlayerTest, EverySpeedPlaysWithSoundOrCleanlyMuted) {
  add(fixtures->main0, kT0, 2, 1, true);
  add(fixtures->main1, kT0 + 2, 2, 2, true);
  for (const double speed : {0.25, 0.5, 2.0, 8.0, 32.0}) {
    player->seek(kT0);
    player->play(speed);
    const double from = positions.back();
    ASSERT_TRUE(waitFor([&] { return positions.back() > from + 0.2 * std::min(speed, 2.0); })) << speed;
  }
  EXPECT_GT(heard->load(), 0);
}

TEST_F(PlayerTest, AnAudioFrameOfEightSecondsIsPlayedWhole) {
  // One FLAC frame holds 65535 samples of 8 kHz sound, 8.2 s: converted, it is larger than a fixed audio
  // buffer would be.
  const orvo::desktop::utils::test::MediaFile big(
      "big.mp4", {"-f", "lavfi", "-i", "testsrc2=d=20:s=160x120:r=25", "-f", "lavfi", "-i", "sine=d=20:r=8000",
                  "-ac", "1", "-c:v", "libx264", "-preset", "ultrafast", "-g", "25", "-bf", "0", "-c:a", "flac",
                  "-frame_size", "65535", "-output_ts_offset", "1700000000", "-shortest"});
  ASSERT_TRUE(big.made());
  QFile file(QString::fromStdString(big.path()));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  player->addFragmentInfo(interval(kT0, 20), 1, true);
  player->addFragment(1, file.readAll(), true);
  player->seek(kT0);
  player->play(2.0);
  ASSERT_TRUE(waitFor([&] { return shownAtOrAfter(kT0 + 2) && heard->load() > 0; }));
}

TEST_F(PlayerTest, ASpeedOfZeroDoesNotHangThePlayer) {
  add(fixtures->main0, kT0, 2, 1, true);
  player->seek(kT0);
  player->play(0.0);
  QTest::qWait(500);
  player->stop();
  EXPECT_TRUE(player->isStopped());
}

TEST_F(PlayerTest, WithoutASoundDeviceThePicturesStillPlay) {
  auto state = std::make_shared<orvo::desktop::utils::test::FakeAudioOutput::State>();
  state->failOpen = true;
  player = std::make_unique<Player>(
      [state]() -> std::unique_ptr<AudioOutput> {
        return std::make_unique<orvo::desktop::utils::test::FakeAudioOutput>(state);
      },
      nullptr);
  QObject::connect(player.get(), &Player::segmentPlayEnded, [this](FragmentInterval ended) {
    endedAt.push_back({ended, 0});
  });
  add(fixtures->main0, kT0, 2, 1, true);
  player->seek(kT0);
  player->play(2.0);
  ASSERT_TRUE(waitFor([&] { return !endedAt.empty(); }, 20000));
}

TEST_F(PlayerTest, SoundIsOnOnlyWhilePlayingUnmutedAndMuteItselfIgnoresThePause) {
  auto output = std::make_shared<std::atomic<NullAudioOutput*>>(nullptr);
  player = std::make_unique<Player>(
      [output]() -> std::unique_ptr<AudioOutput> {
        auto made = std::make_unique<NullAudioOutput>();
        output->store(made.get());
        return made;
      },
      nullptr);
  QObject::connect(player.get(), &Player::videoFrame,
                   [this](double pts, std::shared_ptr<AVFrame> frame) { shown.push_back({pts, frame->width}); });
  add(fixtures->main0, kT0, 2, 1, true);
  player->seek(kT0);
  ASSERT_TRUE(waitFor([&] { return !shown.empty() && player->isPaused() && output->load() != nullptr; }));
  ASSERT_TRUE(waitFor([&] { return output->load()->volume() == 0.0f; }));
  player->play(1.0);
  EXPECT_EQ(output->load()->volume(), 1.0f);
  player->mute(true);
  EXPECT_EQ(output->load()->volume(), 0.0f);
  player->pause();
  player->mute(false);
  EXPECT_EQ(output->load()->volume(), 1.0f);
  player->step();
  EXPECT_EQ(output->load()->volume(), 0.0f);
}

TEST_F(PlayerTest, ADeviceThatStopsForGoodNoLongerHoldsThePicturesBack) {
  using orvo::desktop::utils::test::FakeAudioOutput;
  auto state = std::make_shared<FakeAudioOutput::State>();
  auto device = std::make_shared<std::atomic<FakeAudioOutput*>>(nullptr);
  player = std::make_unique<Player>(
      [state, device]() -> std::unique_ptr<AudioOutput> {
        auto made = std::make_unique<FakeAudioOutput>(state);
        device->store(made.get());
        return made;
      },
      nullptr);
  QObject::connect(player.get(), &Player::videoFrame,
                   [this](double pts, std::shared_ptr<AVFrame> frame) { shown.push_back({pts, frame->width}); });
  add(fixtures->main0, kT0, 2, 1, true);
  add(fixtures->main1, kT0 + 2, 2, 2, true);
  player->seek(kT0);
  player->play(4.0);
  // Nothing pulls the sound: two seconds of it queue up and reading stops there.
  ASSERT_TRUE(waitFor([&] { return shownAtOrAfter(kT0 + 1); }));
  QTest::qWait(1000);
  ASSERT_FALSE(shownAtOrAfter(kT0 + 3.5));
  ASSERT_TRUE(state->started);
  device->load()->fail();
  ASSERT_TRUE(waitFor([&] { return shownAtOrAfter(kT0 + 3.9); }));
}

TEST_F(PlayerTest, StartingAndStoppingAHundredTimesLeavesNothingBehind) {
  add(fixtures->main0, kT0, 2, 1, true);
  for (int i = 0; i < 100; ++i) {
    player->seek(kT0 + (i % 20) * 0.1);
    player->play(1.0);
    QCoreApplication::processEvents();
    player->stop();
    ASSERT_TRUE(player->isStopped());
  }
  player->seek(kT0 + 1);
  ASSERT_TRUE(waitFor([&] { return shownAtOrAfter(kT0 + 1); }));
}

}  // namespace
}  // namespace Orvo::CloudArchive

