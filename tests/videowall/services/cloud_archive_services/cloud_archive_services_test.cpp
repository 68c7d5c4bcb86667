/*
 * Runs the four cloud-archive services against a local peer: two single calls that list fragments
 * and two two-way streams that say where their content is. The channel comes from a real
 * CloudServiceImpl, setChannel hands it to the services, and runOnMain then drives the coroutines.
 * What the peer received is read back from its recorded events, so a test can check the request
 * that travelled as well as the answer.
 */
#include "fake_cloud_archive.h"

#include <rpc_test_support.h>
#include <videowall/services/cloud_archive_services/find_all_cloud_archive_metadata_fragments_info_service_impl.h>
#include <videowall/services/cloud_archive_services/find_all_cloud_archive_video_fragments_info_service_impl.h>
#include <videowall/services/cloud_archive_services/stream_cloud_archive_metadata_fragments_content_service_impl.h>
#include <videowall/services/cloud_archive_services/stream_cloud_archive_video_fragments_content_service_impl.h>
#include <videowall/services/cloud_service/cloud_service_impl.h>

#include <rpc_client/grpc_status_exception.h>

#include <google/protobuf/util/time_util.h>
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace desktop::videowall {
namespace {

using google::protobuf::util::TimeUtil;
using test::FakeCloudArchive;
using VideoInfo = FindAllCloudArchiveVideoFragmentsInfoService;
using MetadataInfo = FindAllCloudArchiveMetadataFragmentsInfoService;
using VideoContent = StreamCloudArchiveVideoFragmentsContentService;
using MetadataContent = StreamCloudArchiveMetadataFragmentsContentService;

class CloudArchiveServicesTest : public rpc_client_test::MainThreadRpcTest {
protected:
  // CloudService builds the channel itself from the host name; the tests then pass the result on
  // through setChannel.
  std::shared_ptr<grpc::Channel> connect(const std::string& address) {
    CloudService::Configuration configuration;
    configuration.cloudHostname = address;
    cloud.setConfiguration(configuration);
    return cloud.channel();
  }

  // Null is a valid argument: it puts the services back into the state in which their calls fail
  // with "Channel is not set".
  void setChannel(const std::shared_ptr<grpc::Channel>& channel) {
    videoInfo.setChannel(channel);
    metadataInfo.setChannel(channel);
    videoContent.setChannel(channel);
    metadataContent.setChannel(channel);
  }

  // The range spans 60 seconds. The space id also selects the peer's behaviour: "space-1" gets a
  // listing, "refuse" a failure answer and "gone" a gRPC status.
  static VideoInfo::Request videoRequest(const std::string& spaceId) {
    VideoInfo::Request request;
    request.set_space_id(spaceId);
    request.set_video_edge_id("edge");
    request.set_channel_id("1");
    request.set_stream_type(systems::orvo::api::desktop::v2::common::video::ST_SUB);
    *request.mutable_timestamp_range()->mutable_min_value() = TimeUtil::SecondsToTimestamp(1'700'000'000);
    *request.mutable_timestamp_range()->mutable_max_value() = TimeUtil::SecondsToTimestamp(1'700'000'060);
    return request;
  }

  // Must stay the first of these members: the services are built from cloud.context(), and members
  // are destroyed in reverse order, so the cloud service goes last.
  CloudServiceImpl cloud{nullptr};
  FindAllCloudArchiveVideoFragmentsInfoServiceImpl videoInfo{cloud.context(), nullptr};
  FindAllCloudArchiveMetadataFragmentsInfoServiceImpl metadataInfo{cloud.context(), nullptr};
  StreamCloudArchiveVideoFragmentsContentServiceImpl videoContent{cloud.context(), nullptr};
  StreamCloudArchiveMetadataFragmentsContentServiceImpl metadataContent{cloud.context(), nullptr};
};

TEST_F(CloudArchiveServicesTest, WithoutChannelEveryCallFailsAndNothingIsSent) {
  FakeCloudArchive fake;
  // A real channel is set first, so the test shows that null replaces it and not merely that a new
  // service has none.
  setChannel(connect(fake.address()));
  setChannel(nullptr);

  // A coroutine lambda reaches its captures through the closure object, so the closure has to
  // outlive the run. This vector keeps both alive.
  const std::vector<std::pair<std::string, std::function<boost::asio::awaitable<void>()>>> calls = {
      {"video info", [&]() -> boost::asio::awaitable<void> { co_await videoInfo.execute({}); }},
      {"metadata info", [&]() -> boost::asio::awaitable<void> { co_await metadataInfo.execute({}); }},
  };
  for (const auto& [name, call] : calls) {
    SCOPED_TRACE(name);
    try {
      // The error is thrown inside the coroutine and comes out of runOnMain, which is why the try
      // block surrounds that call.
      runOnMain([&]() -> boost::asio::awaitable<void> { co_await call(); });
      ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& error) {
      EXPECT_STREQ(error.what(), "Channel is not set");
    }
  }
  // The streams refuse at once, before anything is awaited.
  EXPECT_THROW(
      {
        try {
          (void)videoContent.execute();
        } catch (const std::runtime_error& error) {
          // The text is checked here and the error thrown on, because EXPECT_THROW looks at the
          // type alone.
          EXPECT_STREQ(error.what(), "Channel is not set");
          throw;
        }
      },
      std::runtime_error);
  EXPECT_THROW((void)metadataContent.execute(), std::runtime_error);
  // A call sent by mistake would take a moment to show up at the peer, so the empty list means
  // something only after this wait.
  spin(std::chrono::milliseconds(300));
  EXPECT_TRUE(fake.events("call").empty());
}

TEST_F(CloudArchiveServicesTest, ListingsCarryTheRequestAndReturnTheFragmentsAndTimeZones) {
  FakeCloudArchive fake;
  setChannel(connect(fake.address()));
  const VideoInfo::Request video = videoRequest("space-1");
  MetadataInfo::Request metadata;
  metadata.set_space_id("space-1");
  metadata.set_video_edge_id("edge");
  metadata.set_channel_id("1");
  metadata.set_metadata_type("Figures");
  *metadata.mutable_timestamp_range() = video.timestamp_range();
  VideoInfo::Response videoResponse;
  MetadataInfo::Response metadataResponse;
  runOnMain([&]() -> boost::asio::awaitable<void> {
    videoResponse = co_await videoInfo.execute(video);
    metadataResponse = co_await metadataInfo.execute(metadata);
  });

  ASSERT_TRUE(videoResponse.has_success()) << videoResponse.ShortDebugString();
  // Asserted rather than expected, since reading index 1 below needs at least two elements.
  ASSERT_EQ(videoResponse.success().fragments_info_size(), 3);
  const auto& second = videoResponse.success().fragments_info(1);
  EXPECT_EQ(second.fragment_id(), 2u);
  // The second fragment starts 10 s into the asked range: 1'700'000'010 s times 1'000'000 gives
  // the microseconds here.
  EXPECT_EQ(TimeUtil::TimestampToMicroseconds(second.timestamp()), 1'700'000'010'000'000);
  EXPECT_EQ(TimeUtil::DurationToMicroseconds(second.duration()), 10'000'000);
  ASSERT_EQ(videoResponse.success().time_zone_map_size(), 1);
  EXPECT_EQ(videoResponse.success().time_zone_map(0).offset().seconds(), 3600);
  ASSERT_TRUE(metadataResponse.has_success()) << metadataResponse.ShortDebugString();
  EXPECT_EQ(metadataResponse.success().fragments_info_size(), 3);

  // The peer's event records can arrive later than its answers. Both must be there before front()
  // is called on the filtered lists.
  ASSERT_TRUE(waitFor([&] { return fake.events("call").size() == 2; }));
  VideoInfo::Request seenVideo;
  // The peer reports each request as hex text of its serialized bytes, so it is decoded and parsed
  // again before the comparison.
  ASSERT_TRUE(seenVideo.ParseFromString(
      QByteArray::fromHex(fake.events("call", "VideoFragmentsInfoService/execute").front().value("request")
                              .toString().toLatin1()).toStdString()));
  // Comparing the serialized form covers all the fields at once, the timestamp range included.
  EXPECT_EQ(seenVideo.SerializeAsString(), video.SerializeAsString());
  MetadataInfo::Request seenMetadata;
  ASSERT_TRUE(seenMetadata.ParseFromString(
      QByteArray::fromHex(fake.events("call", "MetadataFragmentsInfoService/execute").front().value("request")
                              .toString().toLatin1()).toStdString()));
  EXPECT_EQ(seenMetadata.metadata_type(), "Figures");
}

// A refusal inside the response is an ordinary result: execute returns it and the caller has to
// look at failure(). A gRPC status other than OK is thrown as GrpcStatusException instead.
TEST_F(CloudArchiveServicesTest, AFailureAnswerIsReturnedAndAStatusIsRaised) {
  FakeCloudArchive fake;
  setChannel(connect(fake.address()));
  const VideoInfo::Request refused = videoRequest("refuse");
  VideoInfo::Response response;
  runOnMain([&]() -> boost::asio::awaitable<void> { response = co_await videoInfo.execute(refused); });
  EXPECT_TRUE(response.failure().has_space_not_found()) << response.ShortDebugString();

  const VideoInfo::Request gone = videoRequest("gone");
  try {
    runOnMain([&]() -> boost::asio::awaitable<void> { co_await videoInfo.execute(gone); });
    ADD_FAILURE() << "no error";
  } catch (const orvo::desktop::GrpcStatusException& error) {
    EXPECT_EQ(error.status().error_code(), grpc::StatusCode::NOT_FOUND);
  }
}

TEST_F(CloudArchiveServicesTest, AStreamKeepsItsStubWhenTheChannelGoesAway) {
  FakeCloudArchive fake;
  setChannel(connect(fake.address()));
  // execute() only creates the stream; start() opens the call further down, when the service's
  // channel is already null. The stream therefore has to own what it needs to reach the peer.
  const std::shared_ptr<VideoContent::Stream> stream = videoContent.execute();
  // A later channel change leaves the call that was made before alone.
  setChannel(nullptr);

  std::vector<VideoContent::Response> answers;
  runOnMain([&]() -> boost::asio::awaitable<void> {
    // Space, edge, channel and stream type travel once, in init, which is written first. The
    // entries of get carry just fragment ids.
    co_await stream->start();
    VideoContent::Request init;
    init.mutable_init()->set_space_id("space-1");
    init.mutable_init()->set_video_edge_id("edge");
    init.mutable_init()->set_channel_id("1");
    init.mutable_init()->set_type(systems::orvo::api::desktop::v2::common::video::ST_MAIN);
    EXPECT_TRUE(co_await stream->write(init));
    VideoContent::Request get;
    get.mutable_get()->add_entries()->set_fragment_id(7);
    get.mutable_get()->add_entries()->set_fragment_id(8);
    EXPECT_TRUE(co_await stream->write(get));
    // Three reads for two writes: one answer to init, then one for each of the two asked
    // fragments.
    for (int index = 0; index < 3; ++index) {
      VideoContent::Response answer;
      EXPECT_TRUE(co_await stream->read(answer));
      answers.push_back(answer);
    }
  });

  ASSERT_EQ(answers.size(), 3u);
  EXPECT_EQ(answers[0].success().init().playback_duration_interval().seconds(), 90);
  EXPECT_EQ(answers[1].success().fragment_content().fragment_id(), 7u);
  EXPECT_EQ(answers[1].success().fragment_content().status(),
            systems::orvo::api::ecosystem::v3::hx27svc::commonmodels::video::videoedge::cloudarchive::
                FRAGMENT_STATUS_OK);
  // The stream carries an address to fetch the content from, not the content. The port varies from
  // run to run, so only the start is compared.
  EXPECT_TRUE(answers[1].success().fragment_content().content_url().starts_with("http://127.0.0.1:"));
  EXPECT_EQ(answers[2].success().fragment_content().fragment_id(), 8u);
  // A fragment without content still gets its answer; the absent URL tells the two cases apart.
  EXPECT_FALSE(answers[2].success().fragment_content().has_content_url());
  ASSERT_TRUE(waitFor([&] { return fake.events("call").size() == 2; }));
}

TEST_F(CloudArchiveServicesTest, AMetadataStreamAnswersEveryAskedIdAndEndsWithItsStatus) {
  FakeCloudArchive fake;
  setChannel(connect(fake.address()));
  const std::shared_ptr<MetadataContent::Stream> stream = metadataContent.execute();
  std::vector<MetadataContent::Response> answers;
  bool ended = false;
  runOnMain([&]() -> boost::asio::awaitable<void> {
    co_await stream->start();
    MetadataContent::Request init;
    init.mutable_init()->set_metadata_type("A");
    EXPECT_TRUE(co_await stream->write(init));
    MetadataContent::Request get;
    // All three ids go into a single request, and the peer answers each with a message of its own.
    for (const std::uint64_t id : {1, 2, 3}) {
      get.mutable_get()->add_entries()->set_fragment_id(id);
    }
    EXPECT_TRUE(co_await stream->write(get));
    // Unlike the video stream, this one gives no answer to init: the first message read already
    // belongs to fragment 1.
    for (int index = 0; index < 3; ++index) {
      MetadataContent::Response answer;
      EXPECT_TRUE(co_await stream->read(answer));
      answers.push_back(answer);
    }
    // Finishing closes our side; the peer then ends the call with OK.
    co_await stream->finish();
    // Reached only if finish() returns without throwing, so the flag stands for a call that ended
    // with OK.
    ended = true;
  });

  ASSERT_EQ(answers.size(), 3u);
  EXPECT_TRUE(answers[0].success().fragment_content().has_content_url());
  // The entry without a URL sits in the middle, which shows that a gap neither ends the stream nor
  // swallows the answer after it.
  EXPECT_FALSE(answers[1].success().fragment_content().has_content_url());
  EXPECT_TRUE(answers[2].success().fragment_content().has_content_url());
  EXPECT_TRUE(ended);
}

}  // namespace
}  // namespace desktop::videowall
