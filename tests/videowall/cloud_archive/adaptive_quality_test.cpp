/*
 * Checks how download sizes and times become a bandwidth estimate, and how that estimate decides
 * between main and sub. The estimator is fed directly first; then AbrMan is driven through its
 * setters and downloads while its change signal is recorded. Sample durations are passed in as
 * arguments, so no test has to wait for a real download.
 */
#include <videowall/cloud_archive/abr_man.h>

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace Orvo::CloudArchive {
namespace {

using namespace std::chrono_literals;

TEST(BandwidthEstimatorTest, SmallSamplesAreIgnoredAndEnoughBytesMakeAGoodEstimate) {
  BandwidthEstimator estimator;
  // One byte short of the 16000 that `counted` gets accepted below, so the estimate stays NaN.
  estimator.sample(0.5s, 15999);
  EXPECT_TRUE(std::isnan(estimator.get()));
  estimator.sample(0.5s, 32000);
  // 32000 bytes * 8 / 0.5 s; the ignored sample leaves no trace in the average.
  EXPECT_DOUBLE_EQ(estimator.get(), 512000.0);
  EXPECT_FALSE(estimator.isGoodEstimate());

  BandwidthEstimator counted;
  for (int index = 0; index < 7; ++index) {
    counted.sample(0.1s, 16000);
  }
  // Seven samples are 112000 bytes and not enough; the eighth makes 128000 and tips it.
  EXPECT_FALSE(counted.isGoodEstimate());
  counted.sample(0.1s, 16000);
  EXPECT_TRUE(counted.isGoodEstimate());
  EXPECT_NEAR(counted.get(), 1280000.0, 0.01);
}

TEST(BandwidthEstimatorTest, TheEstimateFollowsTheSlowerOfTwoAverages) {
  BandwidthEstimator estimator;
  estimator.sample(1s, 100000);  // 800 kbit/s
  estimator.sample(1s, 50000);   // 400 kbit/s
  Ewma fast(2);
  Ewma slow(5);
  // The weight of 1 is each sample's duration in seconds, the value its bits per second.
  for (const double value : {800000.0, 400000.0}) {
    fast.sample(1, value);
    slow.sample(1, value);
  }
  // After a drop the fast average is the lower one.
  EXPECT_LT(fast.getEstimate(), slow.getEstimate());
  EXPECT_DOUBLE_EQ(estimator.get(), fast.getEstimate());
}

TEST(AdaptiveQualityTest, MainIsChosenOnlyWithHeadroomOverItsBitRateAtTheCurrentSpeed) {
  struct Row {
    double rate;
    unsigned int bitrate;
    int samples;
    bool main;
  };
  // Eight samples of 16000 bytes in 100 ms measure 1.28 Mbit/s.
  for (const Row& row : std::vector<Row>{{1.0, 1'200'000, 8, true},
                                         {1.0, 1'230'000, 8, false},
                                         {2.0, 600'000, 8, true},
                                         {2.0, 620'000, 8, false},
                                         {1.0, 0, 8, true},
                                         {1.0, 0, 7, false}}) {
    SCOPED_TRACE(std::to_string(row.rate) + " " + std::to_string(row.bitrate) + " " + std::to_string(row.samples));
    AbrMan abr;
    std::vector<bool> changes;
    QObject::connect(&abr, &AbrMan::isMainChanged, [&](bool isMain) { changes.push_back(isMain); });
    abr.setMainBitrate(row.bitrate);
    abr.setPlaybackRate(row.rate);
    for (int index = 0; index < row.samples; ++index) {
      abr.onSegmentDownloaded(100ms, 16000);
    }
    // Within five seconds of the first evaluation nothing was decided yet.
    EXPECT_FALSE(abr.isMain());
    abr.evaluate();
    EXPECT_EQ(abr.isMain(), row.main);
    // The switch starts on sub, so a decision for sub is no change and emits nothing.
    EXPECT_EQ(changes, row.main ? std::vector<bool>{true} : std::vector<bool>{});
  }
}

TEST(AdaptiveQualityTest, WithoutAGoodEstimateAnEvaluationFallsBackToSub) {
  AbrMan abr;
  std::vector<bool> changes;
  QObject::connect(&abr, &AbrMan::isMainChanged, [&](bool isMain) { changes.push_back(isMain); });
  abr.setMain(true);
  abr.setMain(true);
  abr.update();  // the first call always evaluates
  EXPECT_FALSE(abr.isMain());
  // Back on main, so that an evaluation by the next call would show as a fall to sub.
  abr.setMain(true);
  abr.setPlaybackRate(2.0);  // within five seconds: stored, not evaluated
  EXPECT_TRUE(abr.isMain());
  EXPECT_EQ(changes, (std::vector<bool>{true, false, true}));
}

}  // namespace
}  // namespace Orvo::CloudArchive
