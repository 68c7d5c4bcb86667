#include "archive_fragment_fixture.h"

#include "videowall/cloud_archive/segment_demuxer.h"
#include "videowall/utils/media_fixture.h"

#include "support/test_paths.h"
#include "support/thread_time.h"

#include <QFile>
#include <QProcess>
#include <QtEndian>

#include <sys/resource.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

extern "C" {
#include <libavformat/avformat.h>
}

namespace Orvo::CloudArchive {
namespace {

constexpr long long kStart = 1700000000;

struct IoCase {
  const char* name;
  std::int64_t from;
  std::int64_t offset;
  int whence;
  std::int64_t result;
  std::int64_t positionAfter;
};

TEST(SegmentDemuxerIoTest, SeeksFollowWhenceAndRefuseWhatLiesOutsideTheBytes) {
  const IoCase cases[] = {
      {"set", 0, 10, SEEK_SET, 10, 10},
      {"cur", 10, 5, SEEK_CUR, 15, 15},
      {"end", 0, -10, SEEK_END, 90, 90},
      {"size does not move", 42, 0, AVSEEK_SIZE, 100, 42},
      {"force is masked", 0, 20, SEEK_SET | AVSEEK_FORCE, 20, 20},
      {"size with force", 42, 0, AVSEEK_SIZE | AVSEEK_FORCE, 100, 42},
      {"past the end is allowed", 0, 200, SEEK_SET, 200, 200},
      {"negative", 42, -1, SEEK_SET, AVERROR(EINVAL), 42},
      {"before the start", 10, -11, SEEK_CUR, AVERROR(EINVAL), 10},
      {"overflow", 10, std::numeric_limits<std::int64_t>::max(), SEEK_CUR, AVERROR(EINVAL), 10},
      {"unknown whence", 42, 0, 7, AVERROR(EINVAL), 42},
  };
  for (const IoCase& c : cases) {
    SegmentDemuxer demuxer;
    demuxer.setBytes(QByteArray(100, 'x'));
    ASSERT_EQ(SegmentDemuxer::seek(&demuxer, c.from, SEEK_SET), c.from) << c.name;
    EXPECT_EQ(SegmentDemuxer::seek(&demuxer, c.offset, c.whence), c.result) << c.name;
    EXPECT_EQ(demuxer.readPosition(), c.positionAfter) << c.name;
  }
}

TEST(SegmentDemuxerIoTest, ReadsStopAtTheEndOfTheBytes) {
  SegmentDemuxer demuxer;
  demuxer.setBytes(QByteArray("0123456789"));
  std::uint8_t buffer[16] = {};
  ASSERT_EQ(SegmentDemuxer::seek(&demuxer, 7, SEEK_SET), 7);
  EXPECT_EQ(SegmentDemuxer::readPacket(&demuxer, buffer, sizeof buffer), 3);
  EXPECT_EQ(QByteArray(reinterpret_cast<char*>(buffer), 3), "789");
  EXPECT_EQ(SegmentDemuxer::readPacket(&demuxer, buffer, sizeof buffer), AVERROR_EOF);
  ASSERT_EQ(SegmentDemuxer::seek(&demuxer, 50, SEEK_SET), 50);
  EXPECT_EQ(SegmentDemuxer::readPacket(&demuxer, buffer, sizeof buffer), AVERROR_EOF);
}

std::vector<std::string> demuxedTimes(SegmentDemuxer& demuxer, int stream) {
  std::vector<std::string> times;
  AVPacket* packet = av_packet_alloc();
  while (av_read_frame(demuxer.format(), packet) >= 0) {
    if (packet->stream_index == stream) {
      char text[64];
      std::snprintf(text, sizeof text, "%.6f", av_q2d(demuxer.format()->streams[stream]->time_base) * packet->pts);
      times.emplace_back(text);
    }
    av_packet_unref(packet);
  }
  av_packet_free(&packet);
  return times;
}

TEST(SegmentDemuxerTest, PacketsDemuxedFromMemoryCarryTheTimestampsFfprobeReads) {
  const test::ArchiveFragment fragment(kStart, 2);
  ASSERT_TRUE(fragment.made());
  for (const auto& [streams, isVideo] : {std::pair{"v", true}, std::pair{"a", false}}) {
    SegmentDemuxer demuxer;
    ASSERT_TRUE(demuxer.open(fragment.bytes()));
    ASSERT_GE(demuxer.videoStream(), 0);
    ASSERT_GE(demuxer.audioStream(), 0);
    EXPECT_TRUE(demuxer.videoCodec());
    EXPECT_TRUE(demuxer.audioCodec());
    const std::vector<std::string> expected = fragment.probe(streams, "packet=pts_time");
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(demuxedTimes(demuxer, isVideo ? demuxer.videoStream() : demuxer.audioStream()), expected) << streams;
  }
}

TEST(SegmentDemuxerTest, TruncatedCorruptAndForeignBytesAreReadWithinTheirBounds) {
  const test::ArchiveFragment fragment(kStart, 2);
  ASSERT_TRUE(fragment.made());
  const QByteArray whole = fragment.bytes();
  QByteArray corrupt = whole;
  for (qsizetype i = corrupt.size() / 3; i < corrupt.size() / 3 + 4096 && i < corrupt.size(); i += 7) {
    corrupt[i] = static_cast<char>(0xff);
  }
  const QByteArray cases[] = {whole.left(whole.size() / 2), whole.left(64), corrupt, QByteArray("not media"),
                              QByteArray()};
  for (const QByteArray& bytes : cases) {
    SegmentDemuxer demuxer;
    if (demuxer.open(bytes)) {
      demuxedTimes(demuxer, demuxer.videoStream());
    }
    demuxer.close();
    EXPECT_EQ(demuxer.format(), nullptr);
  }
  SegmentDemuxer empty;
  EXPECT_FALSE(empty.open(QByteArray()));
}

struct EntryCase {
  const char* name;
  double target;
  bool previousFrame;
  SegmentDemuxer::Entry::Kind kind;
  double position;
};

TEST(SegmentDemuxerTest, SeeksLandOnThePictureAtOrBeforeTheTargetAndStepsBackOnePicture) {
  using Kind = SegmentDemuxer::Entry::Kind;
  const test::ArchiveFragment fragment(kStart, 2);
  ASSERT_TRUE(fragment.made());
  // Pictures every 0.04 s from the start; a key picture every second.
  const EntryCase cases[] = {
      {"on a picture", 1.0, false, Kind::Found, 1.0},
      {"between pictures", 1.01, false, Kind::Found, 1.0},
      {"back from a picture", 1.0, true, Kind::Found, 0.96},
      {"back from between pictures", 0.5, true, Kind::Found, 0.48},
      {"back from the first picture", 0.0, true, Kind::FirstFrame, 0},
      {"before the fragment", -5.0, false, Kind::Found, 0.0},
      {"while the last picture is shown", 1.99, false, Kind::Found, 1.96},
      {"after the last picture is shown", 2.0, false, Kind::AfterLastFrame, 0},
      {"after the fragment", 10.0, false, Kind::AfterLastFrame, 0},
      {"back from after the last picture", 2.0, true, Kind::Found, 1.96},
  };
  const FragmentInterval interval{std::chrono::seconds(kStart), std::chrono::seconds(kStart + 2)};
  for (const EntryCase& c : cases) {
    SegmentDemuxer demuxer;
    ASSERT_TRUE(demuxer.open(fragment.bytes()));
    const auto target = static_cast<std::int64_t>(std::llround((kStart + c.target) * 1e6));
    const SegmentDemuxer::Entry entry = demuxer.seekToEntry(target, c.previousFrame, interval);
    EXPECT_EQ(entry.kind, c.kind) << c.name;
    if (c.kind != Kind::Found) {
      continue;
    }
    EXPECT_EQ(entry.position, std::llround((kStart + c.position) * 1e6)) << c.name;
    // Reading goes on from the key picture at or before the entry.
    AVPacket* packet = av_packet_alloc();
    while (av_read_frame(demuxer.format(), packet) >= 0 && packet->stream_index != demuxer.videoStream()) {
      av_packet_unref(packet);
    }
    const double next = av_q2d(demuxer.format()->streams[demuxer.videoStream()]->time_base) * packet->pts - kStart;
    EXPECT_TRUE(packet->flags & AV_PKT_FLAG_KEY) << c.name;
    EXPECT_NEAR(next, std::floor(c.position + 1e-9), 1e-6) << c.name;
    av_packet_free(&packet);
  }
}

// With B-frames a fragment's pictures are stored out of time order, and its index keeps decoding times:
// a seek lands on the picture ffprobe shows at or before the target, a step back on the one shown before,
// and reading then goes on from a key picture no later, in decoding order, than that picture.
TEST(SegmentDemuxerTest, WithBFramesSeeksAndStepsBackFollowThePicturesTimes) {
  using Kind = SegmentDemuxer::Entry::Kind;
  const FragmentInterval interval{std::chrono::seconds(kStart), std::chrono::seconds(kStart + 2)};
  for (const char* encoder : {"libx264", "libx265"}) {
    SCOPED_TRACE(encoder);
    const test::ArchiveFragment fragment(kStart, 2, "160x120", true, {encoder, 2});
    ASSERT_TRUE(fragment.made());
    std::vector<double> pictures;
    for (const std::string& line : fragment.probe("v", "frame=best_effort_timestamp_time")) {
      pictures.push_back(std::stod(line) - kStart);
    }
    ASSERT_EQ(pictures.size(), 50u);
    // Targets: the first, a key, the last picture, between two, outside the fragment.
    const double first = pictures.front();
    const double last = pictures.back();
    const EntryCase cases[] = {
        {"on a picture", 1.0, false, Kind::Found, 1.0},
        {"between pictures", 1.01, false, Kind::Found, 1.0},
        {"back from a key picture", 1.0, true, Kind::Found, 0.96},
        {"back from the picture after a key picture", 1.04, true, Kind::Found, 1.0},
        {"back from between pictures", 0.5, true, Kind::Found, 0.48},
        {"back from the last picture", last, true, Kind::Found, last - 0.04},
        {"back from the first picture", first, true, Kind::FirstFrame, 0},
        {"before the fragment", -5.0, false, Kind::Found, first},
        {"after the fragment", 10.0, false, Kind::AfterLastFrame, 0},
    };
    for (const EntryCase& c : cases) {
      SCOPED_TRACE(c.name);
      SegmentDemuxer demuxer;
      ASSERT_TRUE(demuxer.open(fragment.bytes()));
      const auto target = static_cast<std::int64_t>(std::llround((kStart + c.target) * 1e6));
      const SegmentDemuxer::Entry entry = demuxer.seekToEntry(target, c.previousFrame, interval);
      EXPECT_EQ(entry.kind, c.kind);
      if (entry.kind != Kind::Found || c.kind != Kind::Found) {
        // Without a seek, reading starts at the fragment's first packet.
        const std::vector<std::string> times = demuxedTimes(demuxer, demuxer.videoStream());
        ASSERT_FALSE(times.empty());
        EXPECT_NEAR(std::stod(times.front()) - kStart, first, 2e-6);
        continue;
      }
      EXPECT_NEAR(static_cast<double>(entry.position) / 1e6 - kStart, c.position, 2e-6);
      // Reading goes on from a key picture at or before the picture, and the picture is among those read.
      AVPacket* packet = av_packet_alloc();
      const double timeBase = av_q2d(demuxer.format()->streams[demuxer.videoStream()]->time_base);
      bool key = false;
      bool reached = false;
      while (!reached && av_read_frame(demuxer.format(), packet) >= 0) {
        if (packet->stream_index == demuxer.videoStream()) {
          key = key || (packet->flags & AV_PKT_FLAG_KEY) != 0;
          reached = key && std::abs(timeBase * static_cast<double>(packet->pts) - kStart - c.position) < 2e-6;
        }
        av_packet_unref(packet);
      }
      av_packet_free(&packet);
      EXPECT_TRUE(reached);
    }
    // A step back once reading is under way, as from the picture being shown, lands the same.
    SegmentDemuxer demuxer;
    ASSERT_TRUE(demuxer.open(fragment.bytes()));
    AVPacket* packet = av_packet_alloc();
    for (int read = 0; read < 60 && av_read_frame(demuxer.format(), packet) >= 0; ++read) {
      av_packet_unref(packet);
    }
    av_packet_free(&packet);
    const auto target = static_cast<std::int64_t>(std::llround((kStart + last) * 1e6));
    const SegmentDemuxer::Entry entry = demuxer.seekToEntry(target, true, interval);
    EXPECT_EQ(entry.kind, Kind::Found);
    EXPECT_NEAR(static_cast<double>(entry.position) / 1e6 - kStart, last - 0.04, 2e-6);
  }
}

// Opening reads a fragment through once for the times its pictures are shown: in MP4, whole or
// fragmented, the demuxer then still reads every packet from the first, as ffprobe lists them. Bytes of
// any other container are not a fragment, however well formed.
TEST(SegmentDemuxerTest, OnlyMp4OpensAndThenEveryPacketIsReadFromTheFirst) {
  struct ContainerCase {
    const char* name;
    std::vector<std::string> muxing;
    bool opens;
  };
  const ContainerCase cases[] = {
      {"fragment.mp4", {}, true},
      {"fragment.mp4", {"-movflags", "frag_keyframe+empty_moov+default_base_moof"}, true},
      // The movie header before the media data; the first key picture's samples in the movie header and the
      // rest in fragments; a fragment for each track; a CMAF track; fragments shorter than a key picture's span.
      {"fragment.mp4", {"-movflags", "+faststart"}, true},
      {"fragment.mp4", {"-movflags", "frag_keyframe"}, true},
      {"fragment.mp4", {"-movflags", "frag_keyframe+empty_moov+default_base_moof+separate_moof"}, true},
      {"fragment.mp4", {"-movflags", "cmaf+frag_keyframe+empty_moov"}, true},
      {"fragment.mp4", {"-movflags", "empty_moov+default_base_moof", "-frag_duration", "200000"}, true},
      {"fragment.mkv", {}, false},
      {"fragment.ts", {}, false},
  };
  for (const ContainerCase& c : cases) {
    std::string muxing;
    for (const std::string& argument : c.muxing) {
      muxing += ' ' + argument;
    }
    SCOPED_TRACE(c.name + muxing);
    std::vector<std::string> arguments{"-f", "lavfi", "-i", "testsrc2=d=2:s=160x120:r=25", "-f", "lavfi", "-i",
                                       "sine=d=2:r=48000", "-c:v", "libx264", "-preset", "ultrafast", "-bf", "2", "-g",
                                       "25", "-c:a", "aac", "-output_ts_offset", std::to_string(kStart), "-shortest"};
    arguments.insert(arguments.end(), c.muxing.begin(), c.muxing.end());
    const orvo::desktop::utils::test::MediaFile file(c.name, arguments);
    ASSERT_TRUE(file.made());
    QProcess ffprobe;
    ffprobe.start("ffprobe", {"-v", "error", "-select_streams", "v", "-show_entries", "packet=pts_time", "-of",
                              "csv=p=0", QString::fromStdString(file.path())});
    ASSERT_TRUE(ffprobe.waitForFinished(60000));
    std::vector<std::string> expected;
    for (const QByteArray& line : ffprobe.readAllStandardOutput().split('\n')) {
      // A packet with side data ends its line with a separator.
      const QByteArray time = line.trimmed().split(',').front();
      if (!time.isEmpty()) {
        expected.push_back(time.toStdString());
      }
    }
    ASSERT_EQ(expected.size(), 50u);
    QFile bytes(QString::fromStdString(file.path()));
    ASSERT_TRUE(bytes.open(QIODevice::ReadOnly));
    SegmentDemuxer demuxer;
    ASSERT_EQ(demuxer.open(bytes.readAll()), c.opens);
    if (c.opens) {
      EXPECT_EQ(demuxedTimes(demuxer, demuxer.videoStream()), expected);
    } else {
      EXPECT_EQ(demuxer.format(), nullptr);
    }
  }
}

// The process's peak resident memory, in kilobytes.
long peakMemoryKb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// A fragment kept in the fuzz corpus.
QByteArray corpusFragment(const QString& name) {
  QFile corpus(mosaiq::test::sourcePath(QStringLiteral("tests/fuzz/corpus/segment_demuxer/") + name));
  EXPECT_TRUE(corpus.open(QIODevice::ReadOnly)) << name.toStdString();
  return corpus.readAll();
}

// The process's peak memory once a sound fragment was opened and read through: what a fragment takes.
long peakMemoryOfASoundFragmentKb() {
  const test::ArchiveFragment fragment(kStart, 2);
  EXPECT_TRUE(fragment.made());
  SegmentDemuxer demuxer;
  EXPECT_TRUE(demuxer.open(fragment.bytes()));
  demuxedTimes(demuxer, demuxer.videoStream());
  return peakMemoryKb();
}

// Opening `bytes` opens them or not, in a moment and within the memory a sound fragment takes.
void expectOpenedWithinBounds(const QByteArray& bytes, bool opens, long soundPeakKb) {
  SegmentDemuxer demuxer;
  const auto before = mosaiq::test::threadTime();
  EXPECT_EQ(demuxer.open(bytes), opens);
  EXPECT_LT(mosaiq::test::threadTime() - before, std::chrono::seconds(1));
  EXPECT_LT(peakMemoryKb() - soundPeakKb, 100 * 1024);
}

// A fragment of 568 bytes whose one track run claims 83,886,080 samples with no field of their own
// (their sizes are the fragment's default) over one byte of media data, kept in the fuzz corpus.
// The demuxer of MP4 sizes its index and time tables by such a claim before it reads what follows;
// the bytes are refused first, in a moment and within the memory a sound fragment takes. So is a
// claim of two samples over that one byte, and the same bytes claiming the one sample they hold open.
TEST(SegmentDemuxerTest, BytesClaimingMoreSamplesThanTheyHoldAreRefusedBeforeTheirTablesAreSized) {
  const QByteArray claiming = corpusFragment(QStringLiteral("trun_sample_claim"));
  ASSERT_EQ(claiming.size(), 568);
  // The track run's sample count follows its size, type, version and flags.
  const qsizetype count = claiming.indexOf("trun") + 8;
  ASSERT_EQ(qFromBigEndian<std::uint32_t>(claiming.constData() + count), 83886080u);
  const auto claimingSamples = [&](std::uint32_t samples) {
    QByteArray bytes = claiming;
    qToBigEndian(samples, bytes.data() + count);
    return bytes;
  };

  const long soundPeakKb = peakMemoryOfASoundFragmentKb();
  struct ClaimCase {
    const char* name;
    QByteArray bytes;
    bool opens;
  };
  const ClaimCase cases[] = {
      {"83,886,080 samples", claiming, false},
      {"two samples", claimingSamples(2), false},
      {"the one sample", claimingSamples(1), true},
  };
  for (const ClaimCase& c : cases) {
    SCOPED_TRACE(c.name);
    expectOpenedWithinBounds(c.bytes, c.opens, soundPeakKb);
  }
}

// Fragments of about 550 bytes, kept in the fuzz corpus, whose track holds a sample table of 83,886,080
// samples of one byte each over one byte of media data, where FFmpeg's demuxer of MP4 still reads it: in
// boxes it reads as boxes of boxes (`wave`, `schi`, `ilst`), among the boxes after a sample entry's own
// fields, in a `meta` from its handler on, and cut before its count, which is then read from the size of
// the media data that follows. Each had FFmpeg build an index of every claimed sample (ffprobe: 2 s and
// 1.9 GB); each is refused first, in a moment and within the memory a sound fragment takes.
TEST(SegmentDemuxerTest, SampleTablesWhereverTheDemuxerReadsThemAreHeldToTheMediaData) {
  const long soundPeakKb = peakMemoryOfASoundFragmentKb();
  struct TableCase {
    const char* corpus;
    // The box that holds the sample table.
    const char* holder;
  };
  const TableCase cases[] = {
      {"wave_sample_table", "wave"}, {"schi_sample_table", "schi"}, {"ilst_sample_table", "ilst"},
      {"sample_entry_sample_table", "mp4v"}, {"meta_sample_table", "meta"}, {"cut_sample_table", "stbl"},
  };
  for (const TableCase& c : cases) {
    SCOPED_TRACE(c.corpus);
    const QByteArray bytes = corpusFragment(QString::fromLatin1(c.corpus));
    ASSERT_GE(bytes.lastIndexOf(c.holder, bytes.indexOf("stsz")), 0);
    expectOpenedWithinBounds(bytes, false, soundPeakKb);
  }
}

// A demuxer whose player has stopped reads nothing more of its bytes.
TEST(SegmentDemuxerTest, ADemuxerWhosePlayerStoppedOpensNothing) {
  const test::ArchiveFragment fragment(kStart, 2);
  ASSERT_TRUE(fragment.made());
  std::atomic<bool> stop{false};
  SegmentDemuxer running(&stop);
  EXPECT_TRUE(running.open(fragment.bytes()));
  stop = true;
  SegmentDemuxer stopped(&stop);
  EXPECT_FALSE(stopped.open(fragment.bytes()));
  EXPECT_EQ(stopped.format(), nullptr);
}

}  // namespace
}  // namespace Orvo::CloudArchive
