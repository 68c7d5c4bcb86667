/*
 * Checks how FragmentIndex chooses the fragment to play for a position and a quality, and what it
 * remembers of the bytes handed over. The cases list fragments with addFragmentInfo, hand over
 * bytes with addFragment, then ask findFragmentToPlay or bytes. A fragment is addressed by its id
 * together with the main flag, so an answer has to match in both. Bytes sway the choice only under
 * automatic quality; a fixed quality answers from the listing alone.
 */
#include <videowall/cloud_archive/fragment_index.h>

#include <gtest/gtest.h>

#include <optional>

#include <string>
#include <vector>

namespace Orvo::CloudArchive {
namespace {

using std::chrono::microseconds;

FragmentInterval iv(long long lower, long long upper) { return FragmentInterval(microseconds(lower), microseconds(upper)); }

TEST(FragmentIndexTest, TheFragmentToPlayFollowsThePositionAndTheQualityRule) {
  struct Row {
    std::string name;
    std::vector<std::pair<std::uint64_t, bool>> downloaded;  // id, main; "empty" bytes for id 0
    long long position;
    Quality quality;
    std::optional<FragmentRef> expected;
  };
  const std::vector<Row> rows = {
      {"sub", {}, 150, Quality::Sub, FragmentRef{iv(100, 300), 11, false}},
      {"main", {}, 150, Quality::Main, FragmentRef{iv(100, 200), 1, true}},
      {"covered parts keep their fragment", {}, 250, Quality::Main, FragmentRef{iv(200, 300), 2, true}},
      {"a gap before the next fragment", {}, 10, Quality::Main, FragmentRef{iv(50, 100), 5, true}},
      {"nothing after the end", {}, 500, Quality::Main, std::nullopt},
      {"automatic without bytes takes main", {}, 150, Quality::Auto, FragmentRef{iv(100, 200), 1, true}},
      {"automatic takes downloaded sub", {{11, false}}, 150, Quality::Auto, FragmentRef{iv(100, 300), 11, false}},
      {"automatic prefers downloaded main", {{11, false}, {1, true}}, 150, Quality::Auto,
       FragmentRef{iv(100, 200), 1, true}},
      {"automatic where only main is listed", {}, 350, Quality::Auto, FragmentRef{iv(300, 400), 4, true}},
      {"sub past its last fragment", {}, 350, Quality::Sub, std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Built anew for each row, so bytes handed over in one row cannot sway the automatic choice in
    // the next.
    FragmentIndex index;
    index.addFragmentInfo(iv(100, 200), 1, true);
    index.addFragmentInfo(iv(200, 300), 2, true);
    // Lies wholly within what 1 and 2 already cover, so it adds nothing: position 150 still
    // answers 1 with its full 100 to 200.
    index.addFragmentInfo(iv(150, 250), 3, true);
    index.addFragmentInfo(iv(300, 400), 4, true);
    // Overlaps 1 between 100 and 120. The row at position 10 expects it back as 50 to 100, so the
    // interval returned can be shorter than the one listed.
    index.addFragmentInfo(iv(50, 120), 5, true);
    // An empty interval inside the range of 5: it must neither split that range nor be chosen.
    index.addFragmentInfo(iv(70, 70), 6, true);
    index.addFragmentInfo(iv(100, 300), 11, false);
    for (const auto& [id, main] : row.downloaded) {
      index.addFragment(id, QByteArray("bytes"), main);
    }
    EXPECT_EQ(index.findFragmentToPlay(microseconds(row.position), row.quality), row.expected);
  }
}

TEST(FragmentIndexTest, EmptyBytesDoNotCountAsDownloaded) {
  FragmentIndex index;
  index.addFragmentInfo(iv(0, 10), 1, true);
  index.addFragmentInfo(iv(0, 10), 2, false);
  index.addFragment(1, QByteArray(""), true);
  index.addFragment(2, QByteArray("sub"), false);
  // Main would win if its empty bytes counted; once real bytes replace them below, it does.
  EXPECT_EQ(index.findFragmentToPlay(microseconds(5), Quality::Auto), (FragmentRef{iv(0, 10), 2, false}));
  index.addFragment(1, QByteArray("main"), true);
  EXPECT_EQ(index.findFragmentToPlay(microseconds(5), Quality::Auto), (FragmentRef{iv(0, 10), 1, true}));
  EXPECT_EQ(index.bytes(1, true), std::optional<QByteArray>("main"));
  EXPECT_EQ(index.bytes(1, false), std::nullopt);
}

// Bytes handed over empty say that the fragment's download ended without any: known, unlike bytes never
// handed over, and forgotten when the fragment is.
TEST(FragmentIndexTest, AFragmentWhoseDownloadEndedWithoutBytesIsKnownAsSuch) {
  FragmentIndex index;
  index.addFragmentInfo(iv(0, 10), 1, true);
  EXPECT_EQ(index.bytes(1, true), std::nullopt);
  index.addFragment(1, QByteArray(), true);
  // QByteArray() and an empty string compare equal, so what this tells apart is an optional that
  // holds empty bytes from one that holds nothing.
  EXPECT_EQ(index.bytes(1, true), std::optional<QByteArray>(QByteArray()));
  index.removeFragment(1, true);
  EXPECT_EQ(index.bytes(1, true), std::nullopt);
}

}  // namespace
}  // namespace Orvo::CloudArchive
