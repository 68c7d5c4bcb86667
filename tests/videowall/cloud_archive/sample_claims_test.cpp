#include "videowall/cloud_archive/sample_claims.h"

#include <QByteArray>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cstdint>

namespace Orvo::CloudArchive {
namespace {

QByteArray uint32(std::uint32_t value) {
  QByteArray bytes(4, '\0');
  qToBigEndian(value, bytes.data());
  return bytes;
}

QByteArray box(const char* type, const QByteArray& payload) { return uint32(8 + payload.size()) + type + payload; }

// A box whose 64-bit size follows its type.
QByteArray largeBox(const char* type, const QByteArray& payload) {
  QByteArray size(8, '\0');
  qToBigEndian<std::uint64_t>(16 + payload.size(), size.data());
  return uint32(1) + type + size + payload;
}

// A track run of `samples` without per-sample fields, as a fragment's track holds it.
QByteArray trackRun(std::uint32_t samples) {
  return box("moof", box("traf", box("trun", uint32(0) + uint32(samples))));
}

QByteArray sizes(const char* type, std::uint32_t samples) { return box(type, uint32(0) + uint32(1) + uint32(samples)); }

// A track's sample table of `samples` of one size each, among its other tables or inside `holder` there.
QByteArray sampleTable(const char* type, std::uint32_t samples, const char* holder = nullptr) {
  const QByteArray table = holder != nullptr ? box(holder, sizes(type, samples)) : sizes(type, samples);
  return box("moov", box("trak", box("mdia", box("minf", box("stbl", table)))));
}

// A sample table after the fields of a video sample entry (78 bytes): FFmpeg reads the boxes there.
QByteArray inSampleEntry(std::uint32_t samples) {
  const QByteArray entry = box("avc1", QByteArray(78, '\0') + sizes("stsz", samples));
  return box("moov", box("trak", box("stbl", box("stsd", uint32(0) + uint32(1) + entry))));
}

QByteArray media(int bytes) { return box("mdat", QByteArray(bytes, 'm')); }

QByteArray nested(int depth, const QByteArray& inner) {
  QByteArray bytes = inner;
  for (int level = 0; level < depth; ++level) {
    bytes = box("trak", bytes);
  }
  return bytes;
}

struct ClaimCase {
  const char* name;
  QByteArray bytes;
  bool fits;
};

// Every sample takes at least a byte of media data: the samples the track runs and sample tables
// claim, wherever FFmpeg's demuxer would read them, are held against the bytes of every mdat.
TEST(SampleClaimsTest, TheSamplesClaimedFitTheBytesOfMediaData) {
  const ClaimCase cases[] = {
      {"no boxes", QByteArray(), true},
      {"media data without claims", media(10), true},
      {"a run of as many samples as bytes", trackRun(3) + media(3), true},
      {"a run of more samples than bytes", trackRun(4) + media(3), false},
      {"a run after its media data", media(3) + trackRun(4), false},
      {"a run and no media data", trackRun(1), false},
      {"two runs, counted together", trackRun(2) + trackRun(2) + media(3), false},
      {"runs of two fragments over both fragments' data", trackRun(2) + media(2) + trackRun(2) + media(2), true},
      {"a sample table", sampleTable("stsz", 5) + media(5), true},
      {"a sample table of more samples than bytes", sampleTable("stsz", 6) + media(5), false},
      {"a compact sample table of more samples than bytes", sampleTable("stz2", 6) + media(5), false},
      {"the largest claim", trackRun(0xffffffff) + media(64), false},
      {"media data with a 64-bit size", trackRun(5) + largeBox("mdat", QByteArray(5, 'm')), true},
      // Size 0: the box runs to the end of the bytes.
      {"media data to the end", trackRun(5) + uint32(0) + "mdat" + QByteArray(5, 'm'), true},
      // The bytes hold what they hold, whatever the size says.
      {"media data cut short", trackRun(5) + uint32(1000) + "mdat" + QByteArray(4, 'm'), false},
      {"a run where no run belongs", box("udta", box("trun", uint32(0) + uint32(7))) + media(6), false},
      {"a claim inside media data is none", media(1) + box("mdat", box("trun", uint32(0) + uint32(99))), true},
      // FFmpeg reads the count from the bytes that follow.
      {"a run cut before its count", box("moof", box("traf", box("trun", uint32(0)))) + media(1), false},
      {"a sample table cut before its count",
       box("moov", box("trak", box("stbl", box("stsz", uint32(0) + uint32(1))))) + media(1), false},
      // Boxes FFmpeg reads as boxes of boxes.
      {"a sample table in a wave box", sampleTable("stsz", 5, "wave") + media(5), true},
      {"a sample table of more samples than bytes in a wave box", sampleTable("stsz", 6, "wave") + media(5), false},
      {"... in a scheme box", sampleTable("stsz", 6, "schi") + media(5), false},
      {"... in an item list", sampleTable("stsz", 6, "ilst") + media(5), false},
      // Boxes FFmpeg reads from an offset of their own: a claim there is refused, whatever it claims.
      {"a sample table in a sample entry", inSampleEntry(1) + media(5), false},
      {"a sample table in a meta box", box("moov", box("meta", uint32(0) + box("hdlr", QByteArray(25, '\0')) +
                                                              sizes("stsz", 1))) + media(5), false},
      {"a run in a free box", box("free", trackRun(1)) + media(5), false},
      {"a compressed movie header", box("moov", box("cmov", QByteArray(16, 'z'))) + media(64), false},
      {"boxes nested deeper than a fragment's", nested(40, box("stbl", QByteArray())) + media(1), false},
      {"a box shorter than its header", uint32(4) + "free" + media(1), true},
  };
  for (const ClaimCase& c : cases) {
    EXPECT_EQ(samplesFitMediaData(c.bytes), c.fits) << c.name;
  }
}

}  // namespace
}  // namespace Orvo::CloudArchive
