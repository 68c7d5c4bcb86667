/*
 * Drives MetadataLoader against a fake cloud and checks which batches it takes, what it asks for
 * and how each fragment ends. A test starts the stream, loads a batch of ids and waits until
 * enough outcomes have been recorded as text. The fake's own record of calls and downloads then
 * shows what really went over the wire. Fragment ids choose the fake's behaviour, so a given id
 * stands for the same kind of ending throughout.
 */
#include "fragment_loader_test_support.h"

#include <rpc_test_support.h>
#include <videowall/cloud_archive/metadata_loader.h>
#include <videowall/services/cloud_archive_services/stream_cloud_archive_metadata_fragments_content_service_impl.h>
#include <videowall/services/cloud_service/cloud_service_impl.h>
#include <videowall/services/service_container.h>

#include <QElapsedTimer>
#include <QNetworkAccessManager>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace Orvo::CloudArchive {
namespace {

using desktop::videowall::test::FakeCloudArchive;
using MetadataContent = desktop::videowall::StreamCloudArchiveMetadataFragmentsContentService;

using test::fragmentBody;

// Wires the loader to the fake through a real service and channel. Member order matters: the
// content service is built from the cloud's context, and the loader from the network manager and
// the services, so each is declared after what it uses.
class MetadataLoaderTest : public rpc_client_test::MainThreadRpcTest {
protected:
  MetadataLoaderTest() {
    desktop::videowall::CloudService::Configuration configuration;
    configuration.cloudHostname = fake.address();
    cloud.setConfiguration(configuration);
    content->setChannel(cloud.channel());
    services.registerService(content);
    // The fake serves its fragments over loopback http; without this allowance the downloads would
    // end as errors.
    loader.setLoopbackHttpAllowed(true);
    // Connected before any test adds handlers of its own. Qt calls direct connections in the order
    // they were made, so an outcome is already recorded when a test's handler reacts to it.
    test::recordFragmentOutcomes(loader, outcomes);
    QObject::connect(&loader, &MetadataLoader::streamFinished, [this] { outcomes.push_back("stream finished"); });
  }

  ~MetadataLoaderTest() override { delete content; }

  std::vector<MetadataContent::Request> requests() {
    return test::contentRequests<MetadataContent::Request>(fake, "MetadataFragmentsContentService/execute");
  }

  std::vector<std::vector<quint64>> questions() { return test::askedFragments(requests()); }

  // Outcomes within a batch may come in any order. Sorting a copy leaves `outcomes` in the order
  // reported, which the checks on its last entry need. The order is that of text: "not found 15"
  // comes before "not found 5".
  std::vector<std::string> sorted() const {
    std::vector<std::string> result = outcomes;
    std::sort(result.begin(), result.end());
    return result;
  }

  FakeCloudArchive fake;
  desktop::videowall::CloudServiceImpl cloud{nullptr};
  desktop::videowall::StreamCloudArchiveMetadataFragmentsContentServiceImpl* content =
      new desktop::videowall::StreamCloudArchiveMetadataFragmentsContentServiceImpl(cloud.context(), nullptr);
  desktop::videowall::ServiceContainer services;
  QNetworkAccessManager network;
  MetadataLoader loader{network, services, "Figures", nullptr};
  std::vector<std::string> outcomes;
};

TEST_F(MetadataLoaderTest, ABatchIsTakenOnlyWhenNothingIsPendingAndAskedForInOneMessage) {
  loader.start("edge", "1", "space");
  // An empty batch leaves nothing pending, so the one after it is still taken.
  loader.load({});
  loader.load({7, 8, 3});
  // Dropped, as 7, 8 and 3 are still pending: 9 must show up neither in the outcomes nor in the
  // questions.
  loader.load({9});
  ASSERT_TRUE(waitFor([&] { return outcomes.size() == 3; }));
  EXPECT_EQ(sorted(), (std::vector<std::string>{"downloaded 3 whole", "downloaded 7 whole", "not found 8"}));
  EXPECT_EQ(questions(), (std::vector<std::vector<quint64>>{{7, 8, 3}}));
  EXPECT_EQ(requests().front().init().metadata_type(), "Figures");
  EXPECT_EQ(requests().front().init().video_edge_id(), "edge");

  // Everything resolved: the next batch goes out.
  loader.load({9});
  ASSERT_TRUE(waitFor([&] { return outcomes.size() == 4; }));
  EXPECT_EQ(outcomes.back(), "downloaded 9 whole");
  EXPECT_EQ(questions(), (std::vector<std::vector<quint64>>{{7, 8, 3}, {9}}));
}

// The last fragment of a batch is resolved before its outcome is reported: the receiver may hand over
// the next batch from its handler, whatever the outcome.
TEST_F(MetadataLoaderTest, AReceiverOfTheLastOutcomeMayLoadTheNextBatchAtOnce) {
  struct NextBatchCase {
    quint64 first;
    std::string firstOutcome;
  };
  const NextBatchCase cases[] = {{1, "downloaded 1 whole"}, {5, "not found 5"}, {11, "error 11"}};
  loader.start("edge", "1", "space");
  for (const NextBatchCase& c : cases) {
    SCOPED_TRACE(c.firstOutcome);
    outcomes.clear();
    const auto loadNext = [this] { loader.load({3}); };
    const QMetaObject::Connection connections[] = {
        QObject::connect(&loader, &MetadataLoader::fragmentDownloaded, loadNext),
        QObject::connect(&loader, &MetadataLoader::fragmentNotFound, loadNext),
        QObject::connect(&loader, &MetadataLoader::fragmentDownloadError, loadNext)};
    loader.load({c.first});
    // Fragment 11 is reported only after its third attempt, and the retry delays alone take 800 +
    // 1280 = 2080 ms.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !outcomes.empty(); }, std::chrono::seconds(15)));
    // Left connected, the handlers would answer the outcome of 3 by loading 3 again, and the count
    // would run past two.
    for (const QMetaObject::Connection& connection : connections) {
      QObject::disconnect(connection);
    }
    ASSERT_TRUE(waitFor([&] { return outcomes.size() == 2; }));
    EXPECT_EQ(outcomes, (std::vector<std::string>{c.firstOutcome, "downloaded 3 whole"}));
  }
}

TEST_F(MetadataLoaderTest, RefusedGoneAndFailingFragmentsAreReportedAfterThreeAttempts) {
  loader.start("edge", "1", "space");
  loader.load({5, 11, 15});
  ASSERT_TRUE(QTest::qWaitFor([&] { return outcomes.size() == 3; }, std::chrono::seconds(15)));
  EXPECT_EQ(sorted(), (std::vector<std::string>{"error 11", "not found 15", "not found 5"}));
  int attemptsOf11 = 0;
  for (const QJsonObject& download : fake.events("http")) {
    attemptsOf11 += download.value("fragment").toInt() == 11 ? 1 : 0;
    EXPECT_EQ(download.value("user_agent").toString(), "OrvoKordelDesktop/x.x videowall");
  }
  EXPECT_EQ(attemptsOf11, 3);
}

TEST_F(MetadataLoaderTest, ARestartEndsTheOldStreamWithItsSignalAndCancelDropsThePendingBatch) {
  loader.start("edge", "1", "space");
  spin(std::chrono::milliseconds(300));
  loader.stop();
  loader.start("edge", "1", "space");
  ASSERT_TRUE(waitFor([&] { return outcomes.size() == 1; }));
  // The second stream is still running, so the single signal belongs to the first.
  EXPECT_EQ(outcomes, std::vector<std::string>{"stream finished"});

  loader.load({1});
  // Without the cancel, 1 would still be pending and the batch with 3 would be dropped. The count
  // of two also shows that 1 reports no outcome.
  loader.cancel();
  loader.load({3});
  ASSERT_TRUE(waitFor([&] { return outcomes.size() == 2; }));
  EXPECT_EQ(outcomes.back(), "downloaded 3 whole");
}

TEST_F(MetadataLoaderTest, LocalAndPlainHttpAddressesAreRefusedUnlessTheCloudIsOnThisMachine) {
  loader.start("edge", "1", "space");
  loader.load({17, 3});
  ASSERT_TRUE(waitFor([&] { return outcomes.size() == 2; }));
  EXPECT_EQ(sorted(), (std::vector<std::string>{"downloaded 3 whole", "error 17"}));

  // Counted before the allowance is withdrawn: an unchanged count afterwards shows that 1 was
  // refused without a request being sent.
  const auto fetched = fake.events("http").size();
  loader.setLoopbackHttpAllowed(false);
  loader.load({1});
  ASSERT_TRUE(waitFor([&] { return outcomes.size() == 3; }));
  EXPECT_EQ(outcomes.back(), "error 1");
  EXPECT_EQ(fake.events("http").size(), fetched);
}

TEST_F(MetadataLoaderTest, AnAddressTheStreamLeavesUnansweredEndsAsAnErrorAndFreesTheBatch) {
  loader.setAnswerLimit(std::chrono::milliseconds(500));
  loader.start("edge", "1", "space");
  loader.load({19, 3});
  ASSERT_TRUE(waitFor([&] { return outcomes.size() == 2; }));
  EXPECT_EQ(sorted(), (std::vector<std::string>{"downloaded 3 whole", "error 19"}));
  // Taken only if the unanswered 19 no longer counts as pending.
  loader.load({7});
  ASSERT_TRUE(waitFor([&] { return outcomes.size() == 3; }));
  EXPECT_EQ(outcomes.back(), "downloaded 7 whole");
}

TEST_F(MetadataLoaderTest, AFragmentLargerThanTheBoundIsRefusedWithoutRetries) {
  // The body of fragment 1 is "fragment 1." repeated 200 times, 11 * 200 = 2200 bytes, so the
  // bound of 2199 is one byte too small.
  loader.setMaxFragmentBytes(fragmentBody(1).size() - 1);
  loader.start("edge", "1", "space");
  loader.load({1});
  ASSERT_TRUE(waitFor([&] { return !outcomes.empty(); }));
  EXPECT_EQ(outcomes, std::vector<std::string>{"error 1"});
  EXPECT_EQ(fake.events("http").size(), 1u);
}

// Each attempt has its time limit, whether the server stays silent or sends slowly.
TEST_F(MetadataLoaderTest, AnAttemptThatOutlastsItsLimitIsAbortedAndTheThirdFailureReported) {
  EXPECT_EQ(MetadataLoader::kDefaultAttemptLimit, std::chrono::milliseconds(5000));
  // Shorter than the 2.5 s that 927 takes to send its body, so that attempt is cut off although
  // bytes keep arriving.
  loader.setAttemptLimit(std::chrono::milliseconds(1000));
  loader.start("edge", "1", "space");
  QElapsedTimer timer;
  timer.start();
  // 925 never answers; 927 sends its body over 2.5 s.
  loader.load({925, 927});
  ASSERT_TRUE(waitFor([&] { return outcomes.size() == 2; }));
  const qint64 elapsed = timer.elapsed();
  EXPECT_EQ(sorted(), (std::vector<std::string>{"error 925", "error 927"}));
  std::map<int, int> attempts;
  for (const QJsonObject& download : fake.events("http")) {
    ++attempts[download.value("fragment").toInt()];
  }
  EXPECT_EQ(attempts, (std::map<int, int>{{925, 3}, {927, 3}}));
  // Three attempts of a second each and the retry delays of 800 and 1280 ms.
  EXPECT_GE(elapsed, 3 * 1000 + 800 + 1280);
  // Had each attempt at 927 run to the end of its body, the total would reach 7500 + 2080 = 9580
  // ms; aborted attempts need about 5080 ms.
  EXPECT_LT(elapsed, 3 * 2500 + 800 + 1280);
}

TEST_F(MetadataLoaderTest, WithoutAChannelTheStreamFinishesAtOnce) {
  content->setChannel(nullptr);
  loader.start("edge", "1", "space");
  ASSERT_TRUE(waitFor([&] { return !outcomes.empty(); }));
  EXPECT_EQ(outcomes, std::vector<std::string>{"stream finished"});
}

}  // namespace
}  // namespace Orvo::CloudArchive
