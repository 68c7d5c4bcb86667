/*
 * Feeds hand-built RTP fragments to the reassembler and checks its verdict on each datagram, the
 * packet it puts together, its log lines and what it keeps in memory. A fragment is an RTP packet
 * whose header extension carries a packet id, an index and a count; the reassembler holds
 * fragments by id until enough have arrived, then answers kReplace with the joined packet in the
 * output buffer. Datagrams that are not fragments pass through, while held or refused ones answer
 * kDrop. The fixture supplies the clock and collects the log, so time moves only when a test
 * changes it.
 */
#include "webrtc_facade/rtp_fragment_reassembler.h"

#include "hostile_inputs.h"

#include <gtest/gtest.h>

#include <fstream>

namespace Orvo::Driftwing::Rtc {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The defaults describe a valid packet made of a single fragment, so a test names only the fields
// it is about. Designated initialisers must follow the order of declaration here.
struct FragmentLayout {
  std::uint32_t id = 7;
  bool wholePadding = false;
  std::uint8_t index = 0;
  std::uint8_t count = 1;
  Bytes data{1, 2, 3};
  std::uint8_t csrcCount = 0;
  std::uint16_t profile = 0x5A51;
  // Counts the bytes that follow the length field: four for the id word, one for the index and one
  // for the count.
  std::uint16_t extensionLength = 6;
  bool fragmentPadding = false;
  std::uint16_t sequence = 100;
};

// Writes the 12-byte RTP header, four bytes for each CSRC, the 10-byte extension and then the
// data. The defaults give 12 + 10 + 3 = 25 bytes.
Bytes fragment(const FragmentLayout& layout) {
  // In the first byte 0x80 is RTP version 2, 0x10 the extension bit, 0x20 the padding bit, and the
  // low four bits count the CSRCs.
  Bytes bytes{static_cast<std::uint8_t>(0x80 | 0x10 | (layout.fragmentPadding ? 0x20 : 0) | layout.csrcCount), 96,
              static_cast<std::uint8_t>(layout.sequence >> 8), static_cast<std::uint8_t>(layout.sequence), 0, 0, 0x10, 0,
              0xAA, 0xBB, 0xCC, 0xDD};
  for (int csrc = 0; csrc < layout.csrcCount; ++csrc) {
    bytes.insert(bytes.end(), {0, 0, 0, static_cast<std::uint8_t>(csrc + 1)});
  }
  // The top bit holds the padding bit of the whole packet, which leaves 31 bits for the id: id 7
  // with padding is 0x80000007.
  const std::uint32_t word = (layout.wholePadding ? 0x80000000u : 0) | layout.id;
  bytes.insert(bytes.end(), {static_cast<std::uint8_t>(layout.profile >> 8), static_cast<std::uint8_t>(layout.profile),
                             static_cast<std::uint8_t>(layout.extensionLength >> 8),
                             static_cast<std::uint8_t>(layout.extensionLength), static_cast<std::uint8_t>(word >> 24),
                             static_cast<std::uint8_t>(word >> 16), static_cast<std::uint8_t>(word >> 8),
                             static_cast<std::uint8_t>(word), layout.index, layout.count});
  bytes.insert(bytes.end(), layout.data.begin(), layout.data.end());
  return bytes;
}

class Reassembly : public ::testing::Test {
 protected:
  // The callbacks capture the fixture, so a change to now is seen at the next datagram, and a
  // reassembler must not outlive the test. The last callback gives the name that starts each log
  // line.
  RtpFragmentReassembler make(std::uint32_t budget = 3000000, std::uint32_t age = 10000) {
    return RtpFragmentReassembler(
        budget, age,
        [this](RtpFragmentReassembler::LogLevel level, const std::string& text) { logs.emplace_back(level, text); },
        [this] { return now; }, [] { return std::string("conn"); });
  }
  DatagramVerdict feed(RtpFragmentReassembler& reassembler, const Bytes& datagram) {
    // Cleared first, so whatever a test finds in out was written by this call.
    out.clear();
    return reassembler.onDatagram(datagram, out);
  }

  // In milliseconds; tests advance it by hand to reach the age limit and the log interval.
  std::int64_t now = 1000;
  Bytes out;
  std::vector<std::pair<RtpFragmentReassembler::LogLevel, std::string>> logs;
};

TEST_F(Reassembly, SingleFragmentIsEmittedAtOnce) {
  auto reassembler = make();
  const Bytes datagram = fragment({});
  ASSERT_EQ(feed(reassembler, datagram), DatagramVerdict::kReplace);
  // The 10 extension bytes are cut out, but the first byte stays 0x90 with its extension bit still
  // set, so 15 of the 25 bytes come out.
  Bytes expected(datagram.begin(), datagram.begin() + 12);
  expected.insert(expected.end(), {1, 2, 3});
  EXPECT_EQ(out, expected);
  EXPECT_EQ(reassembler.pendingBytes(), 0u);
}

TEST_F(Reassembly, FragmentsOutOfOrderComeOutInIndexOrder) {
  auto reassembler = make();
  EXPECT_EQ(feed(reassembler, fragment({.index = 2, .count = 3, .data = {5, 6}, .csrcCount = 2})), DatagramVerdict::kDrop);
  EXPECT_EQ(feed(reassembler, fragment({.index = 0, .count = 3, .data = {1, 2}, .csrcCount = 2})), DatagramVerdict::kDrop);
  EXPECT_EQ(reassembler.pendingBytes(), 4u);
  // Its own sequence number shows whose header is used: that of the fragment arriving last, not
  // that of index 0.
  const Bytes last = fragment({.index = 1, .count = 3, .data = {3, 4}, .csrcCount = 2, .sequence = 102});
  ASSERT_EQ(feed(reassembler, last), DatagramVerdict::kReplace);
  Bytes expected(last.begin(), last.begin() + 20);  // header and two CSRCs of the newest fragment
  expected.insert(expected.end(), {1, 2, 3, 4, 5, 6});
  EXPECT_EQ(out, expected);
  EXPECT_EQ(reassembler.pendingPackets(), 0u);
}

TEST_F(Reassembly, WholePacketPaddingBitIsRestored) {
  auto reassembler = make();
  ASSERT_EQ(feed(reassembler, fragment({.wholePadding = true})), DatagramVerdict::kReplace);
  // The padding bit in the fragment's own header is clear, so this one can only come from the id
  // word.
  EXPECT_EQ(out[0] & 0x20, 0x20);
  EXPECT_EQ(out[0] & 0x10, 0x10);
}

TEST_F(Reassembly, OtherDatagramsPassUnchanged) {
  auto reassembler = make();
  // With L = 12 for the header that is 22 bytes and no data, which does not count as a fragment.
  Bytes exactHeader = fragment({.data = {}});  // exactly L + 10 bytes
  Bytes otherProfile = fragment({.profile = 0xBEDE});
  Bytes noExtension = fragment({});
  noExtension[0] &= static_cast<std::uint8_t>(~0x10);
  Bytes rtcp = fragment({});
  // 200 in the second byte is an RTCP sender report.
  rtcp[1] = 200;
  const Bytes dtls{22, 254, 253, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  const Bytes shortPacket{0x90, 96, 0, 1};
  for (const Bytes& datagram : {exactHeader, otherProfile, noExtension, rtcp, dtls, shortPacket}) {
    EXPECT_EQ(feed(reassembler, datagram), DatagramVerdict::kPass);
  }
  // A budget or an age of zero turns reassembly off, and even a well-formed fragment passes.
  for (auto disabled : {make(0, 10000), make(3000000, 0)}) {
    EXPECT_EQ(feed(disabled, fragment({})), DatagramVerdict::kPass);
  }
  EXPECT_TRUE(logs.empty());
}

// The profile matches in both cases, so these count as broken fragments and are dropped, not
// passed on like foreign datagrams.
TEST_F(Reassembly, MalformedFragmentsAreDroppedWithAnError) {
  auto reassembler = make();
  EXPECT_EQ(feed(reassembler, fragment({.extensionLength = 5})), DatagramVerdict::kDrop);
  EXPECT_EQ(feed(reassembler, fragment({.fragmentPadding = true})), DatagramVerdict::kDrop);
  ASSERT_EQ(logs.size(), 2u);
  EXPECT_EQ(logs[0].first, RtpFragmentReassembler::LogLevel::kError);
  EXPECT_EQ(logs[0].second, "conn: in fragmented RTP bad ext len");
  EXPECT_EQ(logs[1].second, "conn: in fragmented RTP has padding");
}

TEST_F(Reassembly, DuplicateIsDroppedAndLogged) {
  auto reassembler = make();
  feed(reassembler, fragment({.index = 0, .count = 2}));
  EXPECT_EQ(feed(reassembler, fragment({.index = 0, .count = 2})), DatagramVerdict::kDrop);
  // Without this step the second line would fall within the same second as the first and be left
  // out.
  now += 1000;
  EXPECT_EQ(feed(reassembler, fragment({.index = 0, .count = 3, .data = {9}})), DatagramVerdict::kDrop);
  ASSERT_EQ(logs.size(), 2u);
  EXPECT_EQ(logs[0].first, RtpFragmentReassembler::LogLevel::kWarning);
  EXPECT_EQ(logs[0].second, "conn: in fragmented RTP dup (7:0), sz match = 1, tot match = 1");
  EXPECT_EQ(logs[1].second, "conn: in fragmented RTP dup (7:0), sz match = 0, tot match = 0");
  // The three bytes that came first are kept; a duplicate neither replaces nor adds to them.
  EXPECT_EQ(reassembler.pendingBytes(), 3u);
}

// A peer may send thousands of faulty datagrams a second: each kind of line is written once a
// second at most, and the next one written is followed by the count of those left out.
TEST_F(Reassembly, AFloodOfFaultyFragmentsWritesALineOfEachKindASecond) {
  auto reassembler = make();
  // Stays pending throughout, so each later fragment 7:0 is a duplicate.
  feed(reassembler, fragment({.id = 7, .index = 0, .count = 2}));
  constexpr int kFlood = 10000;
  for (int datagram = 0; datagram < kFlood; ++datagram) {
    feed(reassembler, fragment({.id = 7, .index = 0, .count = 2}));
    feed(reassembler, fragment({.extensionLength = 5}));
    feed(reassembler, fragment({.fragmentPadding = true}));
    // A packet whose first fragment is missing, completed by its last.
    feed(reassembler, fragment({.id = 100, .index = 1, .count = 2}));
    // The second arrival reaches the count of two, so the packet is tried and dropped because slot
    // 0 is empty. The next round then starts id 100 afresh.
    feed(reassembler, fragment({.id = 100, .index = 2, .count = 2}));
  }
  // 999 ms after the first line of each kind is still within its second, so this duplicate is only
  // counted.
  now += 999;
  feed(reassembler, fragment({.id = 7, .index = 0, .count = 2}));
  std::vector<std::string> texts;
  for (const auto& [level, text] : logs) {
    texts.push_back(text);
  }
  EXPECT_EQ(texts, (std::vector<std::string>{"conn: in fragmented RTP dup (7:0), sz match = 1, tot match = 1",
                                             "conn: in fragmented RTP bad ext len",
                                             "conn: in fragmented RTP has padding",
                                             "conn: in fragmented RTP missing fragment (100:0)"}));

  logs.clear();
  now += 1;
  feed(reassembler, fragment({.id = 7, .index = 0, .count = 2}));
  feed(reassembler, fragment({.fragmentPadding = true}));
  // Each kind keeps its own count, reported at its own level. Duplicates: 10000 in the flood less
  // the one written, plus the one at 999 ms, makes 10000 left out. Padding: 10000 less the one
  // written makes 9999.
  ASSERT_EQ(logs.size(), 4u);
  EXPECT_EQ(logs[0].first, RtpFragmentReassembler::LogLevel::kWarning);
  EXPECT_EQ(logs[0].second, "conn: in fragmented RTP dup (7:0), sz match = 1, tot match = 1");
  EXPECT_EQ(logs[1].first, RtpFragmentReassembler::LogLevel::kWarning);
  EXPECT_EQ(logs[1].second, "conn: " + std::to_string(kFlood) + " more lines like the one before left out");
  EXPECT_EQ(logs[2].first, RtpFragmentReassembler::LogLevel::kError);
  EXPECT_EQ(logs[2].second, "conn: in fragmented RTP has padding");
  EXPECT_EQ(logs[3].first, RtpFragmentReassembler::LogLevel::kError);
  EXPECT_EQ(logs[3].second, "conn: " + std::to_string(kFlood - 1) + " more lines like the one before left out");
}

TEST_F(Reassembly, MissingFragmentDropsThePacket) {
  auto reassembler = make();
  // A bystander: it must still be pending, with its one byte, after id 9 is dropped.
  feed(reassembler, fragment({.id = 1, .index = 0, .count = 2, .data = {1}}));
  feed(reassembler, fragment({.id = 9, .index = 0, .count = 3, .data = {1, 1}}));
  feed(reassembler, fragment({.id = 9, .index = 1, .count = 3, .data = {1, 1}}));
  // The third arrival matches the count of three, though its index lies beyond it. Completion goes
  // by the number of fragments held, and the first empty slot, 2, is the one reported.
  EXPECT_EQ(feed(reassembler, fragment({.id = 9, .index = 5, .count = 3, .data = {1, 1}})), DatagramVerdict::kDrop);
  ASSERT_EQ(logs.size(), 1u);
  EXPECT_EQ(logs[0].second, "conn: in fragmented RTP missing fragment (9:2)");
  EXPECT_EQ(reassembler.pendingPackets(), 1u);
  EXPECT_EQ(reassembler.pendingBytes(), 1u);
}

TEST_F(Reassembly, CountOfTheNewestFragmentDecides) {
  auto reassembler = make();
  feed(reassembler, fragment({.index = 0, .count = 3}));
  // Two fragments are held and the newest says two, so the packet is complete although the first
  // one announced three.
  EXPECT_EQ(feed(reassembler, fragment({.index = 1, .count = 2})), DatagramVerdict::kReplace);
}

TEST_F(Reassembly, BudgetEvictsSmallestIdsFirst) {
  // Room for two pending packets of four bytes each.
  auto reassembler = make(2 * RtpFragmentReassembler::kPacketCost + 8);
  feed(reassembler, fragment({.id = 5, .index = 0, .count = 2, .data = Bytes(4, 1)}));
  feed(reassembler, fragment({.id = 6, .index = 0, .count = 2, .data = Bytes(4, 2)}));
  EXPECT_EQ(reassembler.pendingBytes(), 8u);
  // The charge is a fixed cost for each pending packet plus its data. A charge equal to the budget
  // still fits.
  EXPECT_EQ(reassembler.chargedBytes(), 2 * RtpFragmentReassembler::kPacketCost + 8);
  // A third packet: the packet of id 5 goes, two remain.
  EXPECT_EQ(feed(reassembler, fragment({.id = 7, .index = 0, .count = 2, .data = Bytes(4, 3)})), DatagramVerdict::kDrop);
  EXPECT_EQ(reassembler.pendingBytes(), 8u);
  EXPECT_EQ(reassembler.pendingPackets(), 2u);
  // The completing fragment of id 5 starts a new packet of id 5, which is now the smallest and
  // goes at once: nothing comes out.
  EXPECT_EQ(feed(reassembler, fragment({.id = 5, .index = 1, .count = 2, .data = Bytes(4, 1)})), DatagramVerdict::kDrop);
  EXPECT_EQ(reassembler.pendingBytes(), 8u);
  // Eviction to stay within the budget writes no log line.
  EXPECT_TRUE(logs.empty());
}

TEST_F(Reassembly, OldPacketAtTheFrontIsEvicted) {
  auto reassembler = make();
  feed(reassembler, fragment({.id = 1, .index = 0, .count = 2}));
  now += 10000;
  feed(reassembler, fragment({.id = 2, .index = 0, .count = 2}));
  EXPECT_EQ(reassembler.pendingPackets(), 2u);  // exactly at the limit: kept
  now += 1;
  feed(reassembler, fragment({.id = 3, .index = 0, .count = 2}));
  EXPECT_EQ(reassembler.pendingPackets(), 2u);
  // Id 1 came at 1000 and went at 11001, one past the limit of 10000. Its second fragment
  // therefore starts a new packet instead of completing the old one.
  EXPECT_EQ(feed(reassembler, fragment({.id = 1, .index = 1, .count = 2})), DatagramVerdict::kDrop);
}

TEST_F(Reassembly, EveryPendingPacketIsChargedItsSlots) {
  // The 256 fragment slots of a packet alone take 2 KiB, whatever its data.
  EXPECT_GE(RtpFragmentReassembler::kPacketCost, 256u * 8u);
  // Covers the fixed cost of three packets but none of their data, so the third packet pushes out
  // the one with the smallest id.
  auto reassembler = make(3 * RtpFragmentReassembler::kPacketCost);
  for (std::uint32_t id = 1; id <= 3; ++id) {
    feed(reassembler, fragment({.id = id, .index = 0, .count = 2, .data = {9}}));
  }
  // Three packets of one byte each are three bytes of data, but more than the budget.
  EXPECT_EQ(reassembler.pendingPackets(), 2u);
  EXPECT_EQ(reassembler.pendingBytes(), 2u);
}

// VmHWM is the high-water mark of resident memory in kB, so a peak already freed again still
// shows. Gives 0 if the file or the line is not there.
std::size_t peakResidentKilobytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.starts_with("VmHWM:")) {
      return std::stoul(line.substr(6));
    }
  }
  return 0;
}

TEST_F(Reassembly, AMillionOneByteFragmentsOfDistinctIdsStayWithinTheBudget) {
  constexpr std::uint32_t kBudget = 3000000;  // the program's budget
  auto reassembler = make(kBudget);
  const std::size_t peakBefore = peakResidentKilobytes();
  std::size_t fed = 0;
  std::uint64_t mostCharged = 0;
  std::size_t mostPending = 0;
  std::vector<std::uint8_t> out;
  ASSERT_TRUE(test::forEachHostileInput("fragment-flood", {"1000000"}, [&](std::string_view datagram) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(datagram.data());
    // With distinct ids no packet is ever completed, so kDrop is the expected answer for each
    // datagram. The total checked below shows that all of them arrived and that none passed or
    // came out.
    if (reassembler.onDatagram(std::span(bytes, datagram.size()), out) == DatagramVerdict::kDrop) {
      ++fed;
    }
    // Read after each datagram, so that a brief excess in the middle of the flood is caught too.
    mostCharged = std::max(mostCharged, reassembler.chargedBytes());
    mostPending = std::max(mostPending, reassembler.pendingPackets());
  }));
  EXPECT_EQ(fed, 1000000u);
  EXPECT_LE(mostCharged, kBudget);
  // Each pending packet is charged at least kPacketCost, so the budget also limits their number.
  EXPECT_LE(mostPending, kBudget / RtpFragmentReassembler::kPacketCost);
  // Unbounded, these packets held over 2 GB; bounded, a few megabytes. AddressSanitizer keeps freed
  // memory in quarantine (256 MB), so resident size says nothing there; the charge above still holds.
#ifndef __SANITIZE_ADDRESS__
  EXPECT_LT(peakResidentKilobytes() - peakBefore, 64u * 1024u);
#else
  (void)peakBefore;
#endif
  EXPECT_TRUE(logs.empty());
}

// The second byte decides between the two: 96 is a payload type, 200 an RTCP packet type. A first
// byte of 0x40 means version 1, which is not RTP as used here.
TEST(RtpKinds, RtpAndRtcpAreTellApart) {
  EXPECT_TRUE(isRtpPacket(Bytes{0x80, 96, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_FALSE(isRtpPacket(Bytes{0x80, 200, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_TRUE(isRtcpPacket(Bytes{0x80, 200, 0, 1}));
  EXPECT_FALSE(isRtpPacket(Bytes{0x40, 96, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

}  // namespace
}  // namespace Orvo::Driftwing::Rtc
