/*
 * Checks how a Container turns added recordings, activities and offline periods into an ordered
 * list of items with one kind each, and how it keeps that list current. Table tests fix the
 * drawing rules with small intervals. The random tests add data step by step and compare find and
 * getItems with buildItems run over the whole timeline, narrowed by the two helper functions in
 * the middle. Checks of patching need a getItems call before the change, since without one no
 * items are kept to patch. Intervals are half-open, so an item ending at 200 does not meet a query
 * starting there.
 */
#include <videowall/timeline/container.h>
#include <videowall/timeline/intervals.h>

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace Timeline {
namespace {

using test::iv;

// One add call of a table row. The mask holds one bit per kind, so a single call can give an
// interval several kinds at once, as bit(kVehicle) | bit(kRing) does.
struct Add {
  long long lower;
  long long upper;
  int mask;
};

// A row's data, its query and the complete list expected back. mask and smart go to getItems, so
// they shape the answer and not what is stored.
struct ContainerCase {
  std::string name;
  std::vector<Add> adds;
  int mask;
  bool smart;
  TimelineItems expected;
  // Rows that leave off the last three values get 0 for them: activities are not widened and
  // offline periods are not cut. With 0 an offline period of 50 is drawn, with a cut of 60 it is
  // gone.
  int preBuffer = 0;
  int postBuffer = 0;
  int cutOffline = 0;
};

// Turns a kind into its mask bit; 255 thus selects the kinds numbered 0 to 7. Later tests also
// pass a bare Kind to add, which names that one kind and is not read as a mask.
constexpr int bit(Kind kind) { return 1 << kind; }

// Buffers widen an activity, and the result is clipped to the recording: [98, 110) with 5 on both
// sides becomes [93, 115), of which [100, 115) lies inside. The smart step gives a short rest of a
// recording to the activity next to it: around [110, 290) in [100, 300) both rests of 10 go, while
// a rest of 30 stays. It also looks at kinds the mask hides, so a hidden vehicle at [100, 105)
// stops the front rest from being taken, and hidden motion that absorbs a rest leaves nothing to
// draw there.
TEST(TimelineContainerTest, ItemsFollowKindRanksBuffersSmartStepsAndOfflineCuts) {
  const std::vector<ContainerCase> cases = {
      {"activity inside a recording",
       {{100, 200, bit(kPermanentRecord)}, {150, 160, bit(kHuman)}},
       255,
       false,
       {{iv(100, 150), kPermanentRecord}, {iv(150, 160), kHuman}, {iv(160, 200), kPermanentRecord}}},
      {"static buffers widen the activity",
       {{100, 200, bit(kPermanentRecord)}, {150, 160, bit(kHuman)}},
       255,
       false,
       {{iv(100, 145), kPermanentRecord}, {iv(145, 164), kHuman}, {iv(164, 200), kPermanentRecord}},
       5,
       4},
      {"widening stops at the recording, activities outside recordings vanish",
       {{100, 200, bit(kPermanentRecord)}, {98, 110, bit(kPet)}, {300, 310, bit(kRing)}},
       255,
       false,
       {{iv(100, 115), kPet}, {iv(115, 200), kPermanentRecord}},
       5,
       5},
      {"higher kind wins where kinds overlap",
       {{0, 100, bit(kPermanentRecord)}, {10, 50, bit(kMotion)}, {20, 30, bit(kVehicle) | bit(kRing)}},
       255,
       false,
       {{iv(0, 10), kPermanentRecord}, {iv(10, 20), kMotion}, {iv(20, 30), kRing}, {iv(30, 50), kMotion},
        {iv(50, 100), kPermanentRecord}}},
      {"smart absorbs both short leftovers",
       {{100, 300, bit(kPermanentRecord)}, {110, 290, bit(kHuman)}},
       255,
       true,
       {{iv(100, 300), kHuman}}},
      {"smart keeps a leftover as long as the threshold",
       {{100, 300, bit(kPermanentRecord)}, {130, 290, bit(kHuman)}},
       255,
       true,
       {{iv(100, 130), kPermanentRecord}, {iv(130, 300), kHuman}}},
      {"a hidden higher kind vetoes the smart step",
       {{100, 300, bit(kPermanentRecord)}, {110, 290, bit(kHuman)}, {100, 105, bit(kVehicle)}},
       bit(kHuman),
       true,
       {{iv(110, 300), kHuman}}},
      {"smart computes motion even when motion is hidden",
       {{100, 300, bit(kPermanentRecord)}, {110, 300, bit(kMotion)}},
       bit(kPermanentRecord),
       true,
       {}},
      {"short offline periods are cut",
       {{0, 50, bit(kOffline)}},
       255,
       false,
       {},
       0,
       0,
       60},
      {"offline shows without a cut",
       {{0, 50, bit(kOffline)}},
       255,
       false,
       {{iv(0, 50), kOffline}}},
      {"offline shows only outside recordings",
       {{0, 50, bit(kOffline)}, {20, 80, bit(kPermanentRecord)}},
       255,
       false,
       {{iv(0, 20), kOffline}, {iv(20, 80), kPermanentRecord}}},
      {"a mask without records hides plain recording",
       {{100, 200, bit(kPermanentRecord)}, {150, 160, bit(kHuman)}},
       bit(kHuman),
       false,
       {{iv(150, 160), kHuman}}},
  };
  for (const ContainerCase& c : cases) {
    SCOPED_TRACE(c.name);
    Container container;
    container.setStaticBuffers(c.preBuffer, c.postBuffer);
    container.setCutOfflineThreshold(c.cutOffline);
    for (const Add& add : c.adds) {
      container.add(iv(add.lower, add.upper), add.mask);
    }
    // The range reaches past the intervals of all rows, so a surplus item fails the comparison as
    // surely as a missing one.
    EXPECT_EQ(container.getItems(iv(0, 1000), c.mask, c.smart), c.expected);
  }
}

// The query comes before the hasCache check on purpose: asking an empty container must not leave a
// kept result behind.
TEST(TimelineContainerTest, AnEmptyContainerHasNoItemsAndKeepsNoCache) {
  Container container;
  EXPECT_TRUE(container.isEmpty());
  EXPECT_TRUE(container.getItems(iv(0, kTimelineEnd), 255, false).empty());
  EXPECT_FALSE(container.hasCache());
}

// Items are not clipped to the query: [150, 310) cuts into both recordings and gets both back at
// full length. [200, 300) only touches their ends and gets nothing.
TEST(TimelineContainerTest, QueriesReturnWholeItemsOverlappingThem) {
  Container container;
  container.add(iv(100, 200), kPermanentRecord);
  container.add(iv(300, 400), kPermanentRecord);
  EXPECT_EQ(container.getItems(iv(150, 310), 255, false),
            (TimelineItems{{iv(100, 200), kPermanentRecord}, {iv(300, 400), kPermanentRecord}}));
  EXPECT_TRUE(container.getItems(iv(200, 300), 255, false).empty());
}

// Items are kept for the range asked: a change inside it or reaching into it shows in the next query,
// and one beside it leaves the recordings between still to be built when asked for.
TEST(TimelineContainerTest, KeptItemsFollowChangesInsideAndBesideTheAskedRange) {
  // asked is the query that fills the kept items, change the add that follows it, and askedAfter
  // the query whose answer is checked.
  struct Row {
    std::string name;
    Interval asked;
    Add change;
    Interval askedAfter;
    TimelineItems expected;
  };
  const std::vector<Row> rows = {
      {"inside", iv(100, 200), {150, 160, bit(kHuman)}, iv(100, 200),
       {{iv(100, 150), kPermanentRecord}, {iv(150, 160), kHuman}, {iv(160, 200), kPermanentRecord}}},
      {"beside, then between", iv(100, 200), {550, 560, bit(kHuman)}, iv(300, 400),
       {{iv(300, 400), kPermanentRecord}}},
      {"beside, then over it and more", iv(100, 200), {550, 560, bit(kHuman)}, iv(150, 600),
       {{iv(100, 200), kPermanentRecord},
        {iv(300, 400), kPermanentRecord},
        {iv(500, 550), kPermanentRecord},
        {iv(550, 560), kHuman},
        {iv(560, 600), kPermanentRecord}}},
      {"a recording joining two", iv(300, 400), {350, 520, bit(kPermanentRecord)}, iv(450, 460),
       {{iv(300, 600), kPermanentRecord}}},
      {"offline across two recordings", iv(100, 200), {180, 320, bit(kOffline)}, iv(150, 350),
       {{iv(100, 200), kPermanentRecord}, {iv(200, 300), kOffline}, {iv(300, 400), kPermanentRecord}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Container container;
    // Three recordings, [100, 200), [300, 400) and [500, 600), with equal gaps. In the joining row
    // [350, 520) bridges the second gap, so even the narrow query [450, 460) must return [300,
    // 600) whole.
    for (const long long lower : {100, 300, 500}) {
      container.add(iv(lower, lower + 100), kPermanentRecord);
    }
    (void)container.getItems(row.asked, 255, false);
    // Added after the first query, so the container already holds items for row.asked and has to
    // bring them up to date or extend them.
    container.add(iv(row.change.lower, row.change.upper), row.change.mask);
    EXPECT_EQ(container.getItems(row.askedAfter, 255, false), row.expected);
  }
}

// An item containing the time is found in either direction. Otherwise forward takes the next item
// and backward the previous one, and there is no answer when that side is empty.
TEST(TimelineContainerTest, FindLooksAtAndAroundTheTime) {
  Container container;
  container.add(iv(100, 200), kPermanentRecord);
  const TimelineItem item{iv(100, 200), kPermanentRecord};
  struct Row {
    long long time;
    bool forward;
    std::optional<TimelineItem> expected;
  };
  // 200 is the recording's exclusive end: the time is no longer inside, and backward still finds
  // the item as the previous one. 199 is the last whole value inside, so forward finds it too.
  for (const Row& row : std::vector<Row>{{150, false, item},
                                         {205, false, item},
                                         {205, true, std::nullopt},
                                         {50, false, std::nullopt},
                                         {50, true, item},
                                         {200, false, item},
                                         {199, true, item}}) {
    SCOPED_TRACE(std::to_string(row.time) + (row.forward ? " forward" : " backward"));
    EXPECT_EQ(container.find(row.time, row.forward, 255, false), row.expected);
  }
}

TEST(TimelineContainerTest, AddsWidenTheStalePartToWholeRecordings) {
  Container container;
  container.add(iv(100, 200), kPermanentRecord);
  (void)container.getItems(iv(0, 1000), 255, false);
  container.add(iv(150, 160), kHuman);
  container.add(iv(500, 510), kMotion);
  // The activity at [150, 160) makes its whole recording [100, 200) stale, as it splits that
  // recording's item. The motion at [500, 510) lies in no recording and counts as it is. The hull
  // of both is [100, 510).
  EXPECT_EQ(container.dirtyInterval(), iv(100, 510));
  EXPECT_EQ(container.getItems(iv(0, 1000), 255, false),
            (TimelineItems{{iv(100, 150), kPermanentRecord}, {iv(150, 160), kHuman}, {iv(160, 200), kPermanentRecord}}));
  // A query covering the stale part clears it; iv(0, 0) stands for nothing stale.
  EXPECT_EQ(container.dirtyInterval(), iv(0, 0));
}

// Records in bulk widen the stale part as single adds do: to their hull and the recordings they reach.
TEST(TimelineContainerTest, RecordsAddAndSwapInBulk) {
  Container container;
  container.add(iv(100, 200), kPermanentRecord);
  container.add(iv(150, 160), kHuman);
  (void)container.getItems(iv(0, 1000), 255, false);
  Container::IntervalSet records;
  // The intervals go in out of order, and [190, 250) overlaps the recording already held, so the
  // bulk add has to merge as well as insert.
  records += iv(300, 310);
  records += iv(190, 250);
  records += iv(500, 510);
  container.addRecords(records);
  // The hull of the new records is [190, 510). Its start moves back to 100 because [190, 250)
  // reaches into the recording [100, 200).
  EXPECT_EQ(container.dirtyInterval(), iv(100, 510));
  EXPECT_EQ(container.getItems(iv(0, 1000), 255, false),
            (TimelineItems{{iv(100, 150), kPermanentRecord},
                           {iv(150, 160), kHuman},
                           {iv(160, 250), kPermanentRecord},
                           {iv(300, 310), kPermanentRecord},
                           {iv(500, 510), kPermanentRecord}}));

  Container::IntervalSet replacement;
  replacement += iv(140, 170);
  // Only the recordings are exchanged: the activity at [150, 160) stays and shows inside the new
  // recording. The kept items are dropped as a whole, not patched.
  container.swapRecords(replacement);
  EXPECT_FALSE(container.hasCache());
  EXPECT_EQ(container.getItems(iv(0, 1000), 255, false),
            (TimelineItems{{iv(140, 150), kPermanentRecord}, {iv(150, 160), kHuman}, {iv(160, 170), kPermanentRecord}}));
  Container::IntervalSet before;
  before += iv(100, 250);
  before += iv(300, 310);
  before += iv(500, 510);
  // The swap goes both ways: the argument now holds the container's former recordings, with [100,
  // 200) and [190, 250) merged into [100, 250).
  EXPECT_EQ(replacement, before);
}

// Taking a kind away leaves other kinds on the same interval in place: [15, 30) was added as
// motion and pet and remains as pet, while [10, 20) was motion alone and falls back to plain
// recording.
TEST(TimelineContainerTest, SubtractingAKindRemovesItEverywhere) {
  Container container;
  container.add(iv(0, 100), kPermanentRecord);
  container.add(iv(10, 20), kMotion);
  container.add(iv(15, 30), bit(kMotion) | bit(kPet));
  (void)container.getItems(iv(0, 1000), 255, false);
  container.subtract(kMotion);
  EXPECT_FALSE(container.hasCache());
  EXPECT_EQ(container.getItems(iv(0, 1000), 255, false),
            (TimelineItems{{iv(0, 15), kPermanentRecord}, {iv(15, 30), kPet}, {iv(30, 100), kPermanentRecord}}));
  // Clearing a range removes the recording along with the activities, so [20, 25) becomes a gap
  // between two pet items and not a piece of plain recording.
  container.clear(iv(20, 25));
  EXPECT_EQ(container.getItems(iv(0, 1000), 255, false),
            (TimelineItems{{iv(0, 15), kPermanentRecord},
                           {iv(15, 20), kPet},
                           {iv(25, 30), kPet},
                           {iv(30, 100), kPermanentRecord}}));
  container.clear();
  EXPECT_TRUE(container.isEmpty());
}

// The items of the whole build that overlap the bounds.
TimelineItems overlappingInFullBuild(const Container& container, int mask, Interval bounds, bool smart) {
  TimelineItems items;
  for (const TimelineItem& item : container.buildItems(iv(0, kTimelineEnd), mask, smart)) {
    // Both comparisons are strict, so an item that merely touches the bounds is left out, and one
    // that overlaps them is kept unclipped, as getItems does.
    if (item.first.upper() > bounds.lower() && item.first.lower() < bounds.upper()) {
      items.push_back(item);
    }
  }
  return items;
}

// What find answers, by its definition over the whole build of the items.
std::optional<TimelineItem> foundInFullBuild(const Container& container, long long time, bool forward, int mask,
                                             Interval bounds, bool smart) {
  const TimelineItems items = overlappingInFullBuild(container, mask, bounds, smart);
  // Items are in time order and do not overlap, so their ends ascend and the binary search is
  // valid. p is the first item ending after time: for [100, 200) and time 200 it is already past
  // that item.
  const auto p = std::partition_point(items.begin(), items.end(),
                                      [&](const TimelineItem& item) { return item.first.upper() <= time; });
  if (forward) {
    return p != items.end() ? std::optional<TimelineItem>(*p) : std::nullopt;
  }
  // p ends after time, so it contains time exactly when it starts at or before it. If it starts
  // later, the answer is the item before p, provided there is one within the bounds.
  if (p != items.end() && p->first.lower() <= time) {
    return *p;
  }
  return p != items.begin() ? std::optional<TimelineItem>(*std::prev(p)) : std::nullopt;
}

// Finding an item reads the recordings and offline periods around the time: the drawn items are not
// built for it, and the answer is the whole build's.
TEST(TimelineContainerTest, FindBuildsNoDrawnItemsAndAnswersAsTheWholeBuild) {
  // A fixed seed, so that a failure can be repeated with the same standard library.
  std::mt19937 random(11);
  std::uniform_int_distribution<long long> start(0, 3000);
  std::uniform_int_distribution<long long> span(1, 150);
  std::uniform_int_distribution<int> kind(0, 7);
  // Data lies between 0 and 3150, so times from -10 to 3300 also fall before the first item and
  // after the last.
  std::uniform_int_distribution<long long> at(-10, 3300);
  for (const bool smart : {false, true}) {
    // The masks show all kinds, then one activity with offline periods but no recordings, then
    // recordings with one activity, and last a single activity whose items lie far apart.
    for (const int mask : {255, bit(kHuman) | bit(kOffline), bit(kPermanentRecord) | bit(kRing), bit(kRing)}) {
      Container container;
      // Uneven buffers tell the two sides apart: an activity at [500, 510) inside a long recording
      // is drawn as [497, 512).
      container.setStaticBuffers(3, 2);
      for (int step = 0; step < 150; ++step) {
        const long long lower = start(random);
        container.add(iv(lower, lower + span(random)), 1 << kind(random));
      }
      for (int query = 0; query < 300; ++query) {
        const long long time = at(random);
        const bool forward = query % 2 == 0;
        long long from = at(random);
        long long to = at(random);
        if (from > to) {
          std::swap(from, to);
        }
        // Every third query is unbounded. For the others the + 1 turns two equal draws, say 500
        // and 500, into [500, 501) and not an empty range.
        const Interval bounds = query % 3 == 0 ? iv(0, kTimelineEnd) : iv(std::max(from, 0LL), to + 1);
        ASSERT_EQ(container.find(time, forward, mask, bounds, smart),
                  foundInFullBuild(container, time, forward, mask, bounds, smart))
            << "time " << time << (forward ? " forward" : " backward") << " bounds " << bounds.lower() << "-"
            << bounds.upper() << " mask " << mask << " smart " << smart;
      }
      // Checked after all 300 finds: had one of them gone through getItems on this filled
      // container, kept items would remain.
      EXPECT_FALSE(container.hasCache());
    }
  }
}

// Whatever arrives in whatever order, the patched result equals a fresh build of the same data, for
// the whole timeline or any range of it, asked inside the kept one or beside it.
TEST(TimelineContainerTest, PatchedResultsEqualAFullBuild) {
  std::mt19937 random(7);
  std::uniform_int_distribution<long long> start(0, 2000);
  std::uniform_int_distribution<long long> span(1, 120);
  std::uniform_int_distribution<int> kind(0, 7);
  std::uniform_int_distribution<long long> at(-10, 2200);
  for (const bool smart : {false, true}) {
    for (const int mask : {255, bit(kHuman) | bit(kOffline), bit(kPermanentRecord) | bit(kRing)}) {
      // Each pair of mask and smart gets its own container, so the items kept from one query to
      // the next always belong to the same settings.
      Container container;
      container.setStaticBuffers(3, 2);
      for (int step = 0; step < 200; ++step) {
        const long long lower = start(random);
        container.add(iv(lower, lower + span(random)), 1 << kind(random));
        // Every seventh step asks for the whole timeline and the other even steps for a random
        // range. The remaining odd steps only add, so the next query has two changes to take in:
        // step 1 adds, and step 2 adds and asks.
        if (step % 7 == 0) {
          const TimelineItems patched = container.getItems(iv(0, kTimelineEnd), mask, smart);
          ASSERT_EQ(patched, container.buildItems(iv(0, kTimelineEnd), mask, smart))
              << "step " << step << " mask " << mask << " smart " << smart;
        } else if (step % 2 == 0) {
          long long from = at(random);
          long long to = at(random) + 1;
          if (from > to) {
            std::swap(from, to);
          }
          const Interval query = iv(std::max(from, 0LL), to);
          ASSERT_EQ(container.getItems(query, mask, smart), overlappingInFullBuild(container, mask, query, smart))
              << "step " << step << " query " << query.lower() << "-" << query.upper() << " mask " << mask
              << " smart " << smart;
        }
      }
    }
  }
}

// A view dragged both ways, zoomed in and out and now and then sent elsewhere while recordings,
// offline periods and activities arrive: each query answers as a fresh build of the same data.
TEST(TimelineContainerTest, ADraggedAndZoomedViewSeesWhatAFullBuildSays) {
  std::mt19937 random(11);
  std::uniform_int_distribution<long long> start(0, 4000);
  std::uniform_int_distribution<long long> span(1, 150);
  std::uniform_int_distribution<int> kind(0, 7);
  std::uniform_int_distribution<long long> drag(-90, 90);
  std::uniform_int_distribution<long long> width(20, 1500);
  std::uniform_int_distribution<int> action(0, 9);
  for (const bool smart : {false, true}) {
    for (const int mask : {255, bit(kHuman) | bit(kOffline), bit(kPermanentRecord) | bit(kRing)}) {
      Container container;
      container.setStaticBuffers(3, 2);
      // The view starts at 1000 and is 300 wide. A drag moves it by at most 90, so the following
      // query mostly overlaps what is kept and differs at the edges.
      long long left = 1000;
      long long shown = 300;
      for (int step = 0; step < 400; ++step) {
        const long long lower = start(random);
        container.add(iv(lower, lower + span(random)), 1 << kind(random));
        // One step in ten on average changes the width and one jumps elsewhere; the other eight
        // drag. Each step has added an interval first, so no query sees unchanged data.
        switch (action(random)) {
          case 0:
            shown = width(random);
            break;
          case 1:
            left = start(random);
            break;
          default:
            left += drag(random);
            break;
        }
        // left may drift below 0 and is clamped only for the query. Both ends use the clamped
        // value, so the width stays: left -50 with 300 shown asks for [0, 300).
        const Interval query = iv(std::max(left, 0LL), std::max(left, 0LL) + shown);
        ASSERT_EQ(container.getItems(query, mask, smart), overlappingInFullBuild(container, mask, query, smart))
            << "step " << step << " query " << query.lower() << "-" << query.upper() << " mask " << mask
            << " smart " << smart;
      }
    }
  }
}

}  // namespace
}  // namespace Timeline
