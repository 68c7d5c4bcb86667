/*
 * Checks buildScreenItems, which turns timeline items in seconds into pixel ranges snapped to
 * device pixels. Each row gives the items, the cut points, the scale and the device pixel ratio;
 * the loop at the end compares the ranges in order.
 */
#include <videowall/timeline/screen_items.h>
#include <videowall/timeline/intervals.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Timeline {
namespace {

using test::iv;

// secondsPerPixel and ratio must both be above 0 for anything to be drawn; the first two rows set
// one of them to 0 and expect an empty list.
struct ScreenItemsCase {
  std::string name;
  TimelineItems items;
  std::vector<long long> cuts;
  double secondsPerPixel;
  double ratio;
  std::vector<ScreenItem> expected;
};

// At 10 seconds a pixel and ratio 2, [105, 131) is 10.5 to 13.1 pixels, or 21 to 26.2 device
// pixels; rounding outward gives 21 to 27, hence 10.5 to 13.5.
TEST(TimelineScreenItemsTest, ItemsBecomeSnappedPixelRangesWithTheHigherKindKeepingSharedPixels) {
  const std::vector<ScreenItemsCase> cases = {
      {"no scale", {{iv(0, 10), kHuman}}, {}, 0, 1, {}},
      {"no ratio", {{iv(0, 10), kHuman}}, {}, 1, 0, {}},
      {"snapped outward to device pixels", {{iv(105, 131), kHuman}}, {}, 10, 2, {{10.5, 13.5, kHuman}}},
      {"an item over a cut point stays two entries",
       {{iv(0, 100), kPermanentRecord}},
       {50},
       1,
       1,
       {{0, 50, kPermanentRecord}, {50, 100, kPermanentRecord}}},
      {"cut points before an item are passed over",
       {{iv(60, 70), kMotion}, {iv(70, 80), kMotion}},
       {10, 20, 200},
       1,
       1,
       {{60, 80, kMotion}}},
      {"a lower kind sharing a pixel starts one device pixel later",
       {{iv(0, 15), kHuman}, {iv(15, 40), kPermanentRecord}},
       {},
       10,
       1,
       {{0, 2, kHuman}, {2, 4, kPermanentRecord}}},
      {"a narrow lower kind sharing a pixel is dropped",
       {{iv(0, 15), kHuman}, {iv(15, 20), kPermanentRecord}},
       {},
       10,
       1,
       {{0, 2, kHuman}}},
      {"a higher kind takes the shared pixel from a wide entry",
       {{iv(0, 25), kPermanentRecord}, {iv(25, 40), kHuman}},
       {},
       10,
       1,
       {{0, 2, kPermanentRecord}, {2, 4, kHuman}}},
      {"a higher kind replaces a one-pixel entry",
       {{iv(0, 5), kPermanentRecord}, {iv(5, 40), kHuman}},
       {},
       10,
       1,
       {{0, 4, kHuman}}},
      {"a higher kind over a one-pixel entry extends the same kind before it",
       {{iv(0, 20), kHuman}, {iv(20, 29), kPermanentRecord}, {iv(29, 40), kHuman}},
       {},
       10,
       1,
       {{0, 4, kHuman}}},
  };
  for (const ScreenItemsCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<ScreenItem> result = buildScreenItems(c.items, c.cuts, c.secondsPerPixel, c.ratio);
    // Stops here on a different count, since the loop below indexes both lists.
    ASSERT_EQ(result.size(), c.expected.size());
    for (std::size_t index = 0; index < result.size(); ++index) {
      EXPECT_DOUBLE_EQ(result[index].from, c.expected[index].from) << index;
      EXPECT_DOUBLE_EQ(result[index].to, c.expected[index].to) << index;
      EXPECT_EQ(result[index].kind, c.expected[index].kind) << index;
    }
  }
}

}  // namespace
}  // namespace Timeline
