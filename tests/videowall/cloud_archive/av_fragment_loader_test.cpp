#include "fragment_loader_test_support.h"

#include <rpc_test_support.h>
#include <videowall/cloud_archive/av_fragment_loader.h>
#include <videowall/services/cloud_archive_services/stream_cloud_archive_video_fragments_content_service_impl.h>
#include <videowall/services/cloud_service/cloud_service_impl.h>
#include <videowall/services/service_container.h>

#include <QDateTime>
#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace Orvo::CloudArchive {
namespace {

using desktop::videowall::test::FakeCloudArchive;
using Content = desktop::videowall::StreamCloudArchiveVideoFragmentsContentService;

using test::fragmentBody;

class AVFragmentLoaderTest : public rpc_client_test::MainThreadRpcTest {
protected:
  // `cloudArguments` go to the fake cloud.
  explicit AVFragmentLoaderTest(const QStringList& cloudArguments = {}) : fake(cloudArguments) {
    desktop::videowall::CloudService::Configuration configuration;
    configuration.cloudHostname = fake.address();
    cloud.setConfiguration(configuration);
    content->setChannel(cloud.channel());
    services.registerService(content);
    loader.setLoopbackHttpAllowed(true);
    test::recordFragmentOutcomes(loader, outcomes);
    QObject::connect(&loader, &AVFragmentLoader::playbackLimit,
                     [this](qint64 seconds) { outcomes.push_back("limit " + std::to_string(seconds)); });
    QObject::connect(&loader, &AVFragmentLoader::streamFailed, [this] { outcomes.push_back("stream failed"); });
    QObject::connect(&loader, &AVFragmentLoader::hardLimitExceeded, [this] { outcomes.push_back("hard limit"); });
  }

  ~AVFragmentLoaderTest() override { delete content; }

  // How many times the stream was asked for each fragment, in order of the questions.
  std::vector<std::vector<quint64>> questions() {
    return test::askedFragments(test::contentRequests<Content::Request>(fake, "VideoFragmentsContentService/execute"));
  }

  std::vector<std::string> without(const std::string& prefix) const {
    std::vector<std::string> result;
    for (const std::string& outcome : outcomes) {
      if (!outcome.starts_with(prefix)) {
        result.push_back(outcome);
      }
    }
    return result;
  }

  FakeCloudArchive fake;
  desktop::videowall::CloudServiceImpl cloud{nullptr};
  desktop::videowall::StreamCloudArchiveVideoFragmentsContentServiceImpl* content =
      new desktop::videowall::StreamCloudArchiveVideoFragmentsContentServiceImpl(cloud.context(), nullptr);
  desktop::videowall::ServiceContainer services;
  QNetworkAccessManager network;
  AVFragmentLoader loader{network, services, true, nullptr};
  std::vector<std::string> outcomes;
};

TEST_F(AVFragmentLoaderTest, FragmentsDownloadOneAtATimeInIdOrderWithThreeAddressesAskedAhead) {
  loader.start("edge", "1", "space");
  loader.load({9, 3, 7, 3, 1});
  ASSERT_TRUE(waitFor([&] { return without("limit").size() == 4; }));
  EXPECT_EQ(without("limit"),
            (std::vector<std::string>{"downloaded 1 whole", "downloaded 3 whole", "downloaded 7 whole",
                                      "downloaded 9 whole"}));
  EXPECT_EQ(outcomes.front(), "limit 90");
  // Three ahead, one batch outstanding; the fourth once the first had gone.
  const auto asked = questions();
  ASSERT_GE(asked.size(), 2u);
  EXPECT_EQ(asked[0], (std::vector<quint64>{1, 3, 7}));
  EXPECT_EQ(asked[1], (std::vector<quint64>{9}));
  const auto downloads = fake.events("http");
  ASSERT_EQ(downloads.size(), 4u);
  for (const QJsonObject& download : downloads) {
    EXPECT_EQ(download.value("user_agent").toString(), "OrvoKordelDesktop/x.x videowall");
  }
  const auto init = fake.events("call", "VideoFragmentsContentService/execute").front();
  Content::Request first;
  first.ParseFromString(QByteArray::fromHex(init.value("request").toString().toLatin1()).toStdString());
  EXPECT_EQ(first.init().type(), systems::orvo::api::desktop::v2::common::video::ST_MAIN);
  EXPECT_EQ(first.init().space_id(), "space");
  EXPECT_EQ(first.init().video_edge_id(), "edge");
}

// Limits the cloud may send whose milliseconds (or even seconds) do not fit 32 bits arrive whole.
class LongPlaybackLimitTest : public AVFragmentLoaderTest, public ::testing::WithParamInterface<const char*> {
protected:
  LongPlaybackLimitTest() : AVFragmentLoaderTest({"--playback-limit", GetParam()}) {}
};

TEST_P(LongPlaybackLimitTest, ArrivesWhole) {
  loader.start("edge", "1", "space");
  loader.load({1});
  ASSERT_TRUE(waitFor([&] { return !outcomes.empty(); }));
  EXPECT_EQ(outcomes.front(), std::string("limit ") + GetParam());
}

INSTANTIATE_TEST_SUITE_P(Seconds, LongPlaybackLimitTest, ::testing::Values("4294968", "5000000000"));

TEST_F(AVFragmentLoaderTest, MissingGoneAndFailedFragmentsAreReportedAsSuch) {
  loader.start("edge", "1", "space");
  loader.load({2, 5, 15});
  ASSERT_TRUE(waitFor([&] { return without("limit").size() == 3; }));
  auto reported = without("limit");
  std::sort(reported.begin(), reported.end());
  EXPECT_EQ(reported, (std::vector<std::string>{"error 15", "not found 2", "not found 5"}));
}

// A fragment whose address is already known waits behind the head of the queue. When the stream then
// gives the head up (it reports the fragment failed, or its address is refused), the next one loads
// without waiting for another load: nothing else would ask for it while the player waits for its bytes.
TEST_F(AVFragmentLoaderTest, AHeadTheStreamGivesUpLetsTheNextFragmentWithAKnownAddressLoad) {
  loader.setAnswerLimit(60000);
  loader.start("edge", "1", "space");
  // 27's address is kept from its first download.
  loader.load({27});
  ASSERT_TRUE(waitFor([&] { return without("limit").size() == 1; }));
  // 15 is reported failed; 17's address is a local file's.
  for (const quint64 head : {15, 17}) {
    SCOPED_TRACE(head);
    outcomes.clear();
    loader.load({head, 27});
    ASSERT_TRUE(waitFor([&] { return without("limit").size() == 2; })) << ::testing::PrintToString(outcomes);
    EXPECT_EQ(without("limit"), (std::vector<std::string>{"error " + std::to_string(head), "downloaded 27 whole"}));
  }
}

TEST_F(AVFragmentLoaderTest, AFailingDownloadIsTriedFourTimesThenReportedOnce) {
  loader.start("edge", "1", "space");
  loader.load({11});
  ASSERT_TRUE(QTest::qWaitFor([&] { return without("limit").size() == 1; }, std::chrono::seconds(15)));
  spin(std::chrono::milliseconds(300));
  EXPECT_EQ(without("limit"), (std::vector<std::string>{"error 11"}));
  EXPECT_EQ(fake.events("http").size(), 4u);
}

// Storage that answers 200 with no body has not given the fragment: the attempt counts as failed. Once
// a fragment is given up, the queue goes on with the next one.
class EmptyBodyTest : public AVFragmentLoaderTest {
protected:
  EmptyBodyTest() : AVFragmentLoaderTest({"--empty-body", "3"}) {}
};

TEST_F(EmptyBodyTest, AnEmptyBodyIsTriedFourTimesThenReportedAsAnErrorAndTheNextFragmentLoads) {
  loader.start("edge", "1", "space");
  loader.load({3, 7});
  ASSERT_TRUE(QTest::qWaitFor([&] { return without("limit").size() == 2; }, std::chrono::seconds(15)))
      << ::testing::PrintToString(without("limit"));
  EXPECT_EQ(without("limit"), (std::vector<std::string>{"error 3", "downloaded 7 whole"}));
  const auto downloads = fake.events("http");
  EXPECT_EQ(std::count_if(downloads.begin(), downloads.end(),
                          [](const QJsonObject& download) { return download.value("fragment").toInt() == 3; }),
            4);
}

TEST_F(AVFragmentLoaderTest, AddressesAreReusedOnlyWithMoreThanAMinuteToLive) {
  loader.start("edge", "1", "space");
  for (const quint64 id : {23, 21, 13}) {
    for (int round = 0; round < 2; ++round) {
      const std::size_t before = without("limit").size();
      loader.load({id});
      ASSERT_TRUE(waitFor([&] { return without("limit").size() == before + 1; })) << id;
    }
  }
  std::map<quint64, int> asked;
  for (const auto& batch : questions()) {
    for (const quint64 id : batch) {
      ++asked[id];
    }
  }
  EXPECT_EQ(asked, (std::map<quint64, int>{{13, 2}, {21, 2}, {23, 1}}));
  EXPECT_EQ(fake.events("http").size(), 6u);
}

TEST_F(AVFragmentLoaderTest, RefusalsOfTheStreamKeepItOpenAndOnlyTheHardLimitIsReported) {
  loader.start("edge", "1", "limited");
  loader.load({1});
  ASSERT_TRUE(waitFor([&] { return without("limit").size() == 2; }));
  EXPECT_EQ(without("limit"), (std::vector<std::string>{"hard limit", "downloaded 1 whole"}));
}

TEST_F(AVFragmentLoaderTest, AnEmptyLoadDropsTheQueueWithoutASignal) {
  loader.start("edge", "1", "space");
  loader.load({1, 3});
  loader.load({});
  spin(std::chrono::milliseconds(800));
  EXPECT_EQ(without("limit"), std::vector<std::string>{});
}

TEST_F(AVFragmentLoaderTest, WithoutAChannelTheStreamEndsAndSaysSo) {
  content->setChannel(nullptr);
  loader.start("edge", "1", "space");
  ASSERT_TRUE(waitFor([&] { return !outcomes.empty(); }));
  EXPECT_EQ(outcomes, std::vector<std::string>{"stream failed"});
}

TEST_F(AVFragmentLoaderTest, AFragmentLargerThanTheBoundIsRefusedAndTheNextOneLoads) {
  loader.setMaxFragmentBytes(fragmentBody(1).size() - 1);
  loader.start("edge", "1", "space");
  loader.load({1, 3});
  ASSERT_TRUE(waitFor([&] { return without("limit").size() == 1; }));
  EXPECT_EQ(without("limit"), std::vector<std::string>{"error 1"});
  loader.setMaxFragmentBytes(fragmentBody(3).size());
  loader.load({3});
  ASSERT_TRUE(waitFor([&] { return without("limit").size() == 2; }));
  EXPECT_EQ(without("limit").back(), "downloaded 3 whole");
}

TEST_F(AVFragmentLoaderTest, LocalAndPlainHttpAddressesAreRefusedUnlessTheCloudIsOnThisMachine) {
  loader.start("edge", "1", "space");
  loader.load({17, 3});
  ASSERT_TRUE(waitFor([&] { return outcomes.size() == 3; }));
  // The two answers may come in either order.
  std::vector<std::string> ended = without("limit");
  std::ranges::sort(ended);
  EXPECT_EQ(ended, (std::vector<std::string>{"downloaded 3 whole", "error 17"}));

  // Without the loopback allowance, http to this machine is refused too and nothing is fetched.
  const auto fetched = fake.events("http").size();
  loader.setLoopbackHttpAllowed(false);
  loader.load({1});
  ASSERT_TRUE(waitFor([&] { return outcomes.size() == 4; }));
  EXPECT_EQ(outcomes.back(), "error 1");
  EXPECT_EQ(fake.events("http").size(), fetched);
}

TEST_F(AVFragmentLoaderTest, AnAddressTheStreamLeavesUnansweredEndsAsAnErrorAndTheQueueGoesOn) {
  loader.setAnswerLimit(500);
  loader.start("edge", "1", "space");
  loader.load({19, 3});
  ASSERT_TRUE(waitFor([&] { return without("limit").size() == 2; }));
  EXPECT_EQ(without("limit"), (std::vector<std::string>{"downloaded 3 whole", "error 19"}));
  loader.load({7});
  ASSERT_TRUE(waitFor([&] { return without("limit").size() == 3; }));
  EXPECT_EQ(without("limit").back(), "downloaded 7 whole");
}

// A server that takes the request and stays silent costs each attempt the stall limit; one that
// keeps sending, however slowly, is never cut off.
TEST_F(AVFragmentLoaderTest, ASilentServerIsLeftAfterTheStallLimitOfEachAttemptAndASlowOneIsNot) {
  EXPECT_EQ(AVFragmentLoader::kDefaultStallLimitMs, 5000);
  loader.setStallLimit(1000);
  loader.start("edge", "1", "space");
  QElapsedTimer timer;
  timer.start();
  loader.load({925});
  ASSERT_TRUE(waitFor([&] { return without("limit").size() == 1; }));
  const qint64 elapsed = timer.elapsed();
  EXPECT_EQ(without("limit"), std::vector<std::string>{"error 925"});
  EXPECT_EQ(fake.events("http").size(), 4u);
  // Four stalls of a second, which the whole-second timer ends between half a second and one and a
  // half, and the retry delays of 800, 1280 and 2048 ms; stalls of 5 s would take over 22 s.
  EXPECT_GE(elapsed, 4128 + 4 * 500);
  EXPECT_LT(elapsed, 4128 + 4 * 3500);

  // 2.5 s of body in pieces 0.1 s apart: never 2 s without progress.
  loader.setStallLimit(2000);
  loader.load({927});
  ASSERT_TRUE(waitFor([&] { return without("limit").size() == 2; }));
  EXPECT_EQ(without("limit").back(), "downloaded 927 whole");
  EXPECT_EQ(fake.events("http").size(), 5u);
}

TEST(AVFragmentLoaderExpiryTest, AnAddressExpiresAMinuteBeforeItsEnd) {
  const auto url = [](qint64 offsetSeconds, const QString& lifetime) {
    const QDateTime date = QDateTime::currentDateTimeUtc().addSecs(offsetSeconds);
    return QUrl("http://h/f?X-Amz-Date=" + date.toString("yyyyMMdd'T'hhmmss") + "Z&X-Amz-Expires=" + lifetime);
  };
  EXPECT_TRUE(AVFragmentLoader::isUrlExpired(url(0, "59")));
  EXPECT_FALSE(AVFragmentLoader::isUrlExpired(url(0, "65")));
  EXPECT_TRUE(AVFragmentLoader::isUrlExpired(url(-3600, "3600")));
  EXPECT_TRUE(AVFragmentLoader::isUrlExpired(url(0, "soon")));
  EXPECT_TRUE(AVFragmentLoader::isUrlExpired(QUrl("http://h/f?X-Amz-Date=garbage&X-Amz-Expires=3600")));
}

}  // namespace
}  // namespace Orvo::CloudArchive
