// The streaming client on its GStreamer media layer against WebRTC peers that nobody here wrote
// the media of: the fake signalling cloud answers each call with a video edge, either a webrtcbin
// camera sending a moving test picture (webrtc_camera.py) or an aiortc edge with an offer of its
// own making (aiortc_edge.py). What a stream hands on are decoded pictures of the edge's size,
// and they move.

#include "fake_signalling_cloud.h"

#include "../../../agrpc/test_support.h"
#include "streaming_interface.h"
#include "webrtc_facade/gst/webrtcbin_factory.h"

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixdesc.h>
}

#include <spdlog/sinks/ringbuffer_sink.h>
#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

#include <grpcpp/create_channel.h>
#include <grpcpp/security/credentials.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <thread>
#include <vector>

namespace Orvo::Driftwing::test {
namespace {

using namespace std::chrono_literals;

namespace video = systems::orvo::api::desktop::v2::common::video;
using Request = FakeSignallingCloud::Request;

// The pictures of the webrtcbin camera (webrtc_camera.py) and of the aiortc edge (aiortc_edge.py).
constexpr std::pair<int, int> kCameraSize{640, 360};
constexpr std::pair<int, int> kAiortcSize{320, 240};

StreamRequestData liveVideo(const std::string& edge, const std::string& channel) {
  StreamRequestData request;
  request.id = edge + "_" + channel + "-live-video";
  request.videoEdgeId = edge;
  request.channelId = channel;
  request.spaceId = "space-1";
  request.streamType = 1;
  request.video = true;
  request.live = true;
  return request;
}

// The newest decoded picture of a stream, kept as its luma plane, and what the stream was told of
// its codec and its connection.
class FrameProbe {
 public:
  using Clock = std::chrono::steady_clock;

  explicit FrameProbe(IStream& stream) {
    stream.setCodecSupportedChangedCallback([this](CodecSupport support) {
      std::lock_guard lock(mutex_);
      codecSupport_ = support;
    });
    stream.setConnectionStatusCallback([this](bool connected) {
      std::lock_guard lock(mutex_);
      connections_.emplace_back(Clock::now(), connected);
    });
    stream.setVideoFrameCallback([this](const FramePointer& frame) {
      const auto* descriptor = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(frame->format));
      // Planar YUV: the first plane is luma, one byte a pixel at 8 bits.
      std::vector<uint8_t> luma;
      if (descriptor != nullptr && (descriptor->flags & AV_PIX_FMT_FLAG_RGB) == 0 && descriptor->comp[0].depth == 8) {
        luma.reserve(static_cast<std::size_t>(frame->width) * frame->height);
        for (int row = 0; row < frame->height; ++row) {
          const uint8_t* line = frame->data[0] + static_cast<std::ptrdiff_t>(row) * frame->linesize[0];
          luma.insert(luma.end(), line, line + frame->width);
        }
      }
      std::lock_guard lock(mutex_);
      ++count_;
      lastFrameAt_ = Clock::now();
      width_ = frame->width;
      height_ = frame->height;
      luma_ = std::move(luma);
    });
  }

  int count() {
    std::lock_guard lock(mutex_);
    return count_;
  }
  std::pair<int, int> size() {
    std::lock_guard lock(mutex_);
    return {width_, height_};
  }
  std::vector<uint8_t> luma() {
    std::lock_guard lock(mutex_);
    return luma_;
  }
  std::optional<CodecSupport> codecSupport() {
    std::lock_guard lock(mutex_);
    return codecSupport_;
  }
  Clock::time_point lastFrameAt() {
    std::lock_guard lock(mutex_);
    return lastFrameAt_;
  }
  // When the stream was last told of its connection, and what.
  std::optional<std::pair<Clock::time_point, bool>> lastConnection() {
    std::lock_guard lock(mutex_);
    return connections_.empty() ? std::nullopt : std::optional(connections_.back());
  }

 private:
  std::mutex mutex_;
  std::optional<CodecSupport> codecSupport_;
  Clock::time_point lastFrameAt_;
  std::vector<std::pair<Clock::time_point, bool>> connections_;
  int count_ = 0;
  int width_ = 0;
  int height_ = 0;
  std::vector<uint8_t> luma_;
};

// Pixels whose luma differs by more than a coding error's worth.
int changedPixels(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  if (a.size() != b.size()) {
    return -1;
  }
  int changed = 0;
  for (std::size_t index = 0; index < a.size(); ++index) {
    changed += std::abs(int(a[index]) - int(b[index])) > 40 ? 1 : 0;
  }
  return changed;
}

// The lines of a description, without their line ends.
std::vector<std::string> sdpLines(const std::string& sdp) {
  std::vector<std::string> result;
  std::istringstream lines(sdp);
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line.back() == '\r') {
      line.pop_back();
    }
    result.push_back(line);
  }
  return result;
}

// The ICE ufrag of each media section of a description, in order.
std::vector<std::string> sectionUfrags(const std::string& sdp) {
  std::vector<std::string> ufrags;
  bool inSection = false;
  for (const std::string& line : sdpLines(sdp)) {
    if (line.starts_with("m=")) {
      inSection = true;
    } else if (inSection && line.starts_with("a=ice-ufrag:")) {
      ufrags.push_back(line.substr(12));
    }
  }
  return ufrags;
}

// A media section of a description: its kind, port and mid.
struct Section {
  std::string media;
  int port = 0;
  std::string mid;
};

// The media sections of a description, in order.
std::vector<Section> sections(const std::string& sdp) {
  std::vector<Section> found;
  for (const std::string& line : sdpLines(sdp)) {
    if (line.starts_with("m=")) {
      std::istringstream words(line.substr(2));
      Section section;
      words >> section.media >> section.port;
      found.push_back(section);
    } else if (!found.empty() && line.starts_with("a=mid:")) {
      found.back().mid = line.substr(6);
    }
  }
  return found;
}

// The mids of each BUNDLE group of a description.
std::vector<std::vector<std::string>> bundleGroups(const std::string& sdp) {
  std::vector<std::vector<std::string>> groups;
  for (const std::string& line : sdpLines(sdp)) {
    if (line.starts_with("a=group:BUNDLE")) {
      std::istringstream words(line.substr(14));
      groups.emplace_back();
      for (std::string mid; words >> mid;) {
        groups.back().push_back(mid);
      }
    }
  }
  return groups;
}

// The streaming service on webrtcbin, its signalling served by the fake cloud whose video edges
// are those named by `edge` ("--cameras" or "--aiortc").
class WebrtcbinStreamingTest : public ::testing::Test {
 protected:
  explicit WebrtcbinStreamingTest(const QString& edge)
      : previousLogger_(spdlog::default_logger()),
        log_(std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(20000)),
        cloud_{QStringList{edge}} {
    // The library's loggers copy the default logger's sinks: kept for inspection.
    spdlog::drop("driftwing_rpc");
    spdlog::drop("driftwing_service");
    auto logger = std::make_shared<spdlog::logger>("test", log_);
    if (std::getenv("DRIFTWING_TEST_LOG") != nullptr) {
      logger->sinks().push_back(std::make_shared<spdlog::sinks::stderr_sink_mt>());
    }
    logger->set_level(spdlog::level::trace);
    spdlog::set_default_logger(logger);
    IService::Dependencies dependencies;
    dependencies.peerConnectionFactory = [](const Rtc::FactoryDependencies& rtc) -> std::shared_ptr<Rtc::PeerConnectionFactory> {
      return Rtc::WebrtcbinFactory::create(rtc);
    };
    IService::Configuration configuration;
    configuration.clientRemovalDelay = 0;
    service_ = createService(configuration, dependencies, thread_.context());
    service_->connect(grpc::CreateChannel(cloud_.address(), grpc::InsecureChannelCredentials()));
  }

  ~WebrtcbinStreamingTest() override {
    stopAll();
    service_.reset();
    thread_.shutdown();
    spdlog::drop("driftwing_rpc");
    spdlog::drop("driftwing_service");
    spdlog::set_default_logger(previousLogger_);
  }

  // Ends every stream played so far.
  void stopAll() {
    for (const auto& stream : streams_) {
      stream->nullifyCallbacks();
    }
    probes_.clear();
    streams_.clear();
  }

  FrameProbe& play(const std::string& edge, const std::string& channel) {
    streams_.push_back(service_->createStream(liveVideo(edge, channel)));
    EXPECT_TRUE(streams_.back());
    probes_.push_back(std::make_unique<FrameProbe>(*streams_.back()));
    return *probes_.back();
  }

  // Pictures of the probe's stream arrive, of the edge's size, and differ a second of the edge's
  // pictures apart.
  void expectMovingPictures(FrameProbe& probe, const std::string& name, std::pair<int, int> size) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(agrpc_test::waitUntil([&] { return probe.count() > 0; }, 30s)) << "no decoded picture";
    EXPECT_EQ(probe.size(), size);
    const std::vector<uint8_t> first = probe.luma();
    ASSERT_EQ(first.size(), std::size_t(size.first) * size.second);
    const int counted = probe.count();
    // A live edge sends 15 pictures a second; counted, not timed, so a busy machine only waits longer.
    ASSERT_TRUE(agrpc_test::waitUntil([&] { return probe.count() - counted >= 15; }, 30s)) << "the pictures stopped";
    // The moving shape (a twentieth of the picture's width or more) has moved by its own size.
    EXPECT_GT(changedPixels(first, probe.luma()), 300);
  }

  // The newest offer the edge made on `call`, waiting for one.
  std::optional<std::string> offerOn(int call) {
    std::optional<std::string> offer;
    cloud_.waitUntil([&] {
      for (const auto& response : cloud_.responses(call)) {
        if (response.success().has_offer()) {
          offer = response.success().offer().session_description().sdp();
        }
      }
      return offer.has_value();
    });
    return offer;
  }

  // The requests of `call` of one kind.
  std::vector<Request> requestsOf(int call, Request::SignalingMessageCase kind) {
    std::vector<Request> found;
    for (const Request& request : cloud_.requests(call)) {
      if (request.signaling_message_case() == kind) {
        found.push_back(request);
      }
    }
    return found;
  }

  // The call has connected once, over host candidates and UDP as two peers on one machine do,
  // and the cloud heard of it exactly once.
  void expectOneEstablishedReport(int call) {
    ASSERT_TRUE(cloud_.waitForRequest(call, Request::kPeerConnectionEstablished)) << "no connection report";
    const std::vector<Request> reports = requestsOf(call, Request::kPeerConnectionEstablished);
    ASSERT_EQ(reports.size(), 1U);
    const auto& report = reports.front().peer_connection_established();
    EXPECT_EQ(report.ice_candidate_type(), video::ICE_CANDIDATE_TYPE_HOST);
    EXPECT_EQ(report.transport_protocol_type(), video::TRANSPORT_PROTOCOL_TYPE_UDP);
    EXPECT_TRUE(report.has_latency());
    EXPECT_EQ(report.latency().nanos() % 1000000, 0);
    EXPECT_GT(report.latency().seconds() * 1000 + report.latency().nanos() / 1000000, 0);
  }

  std::string logText() const {
    std::string text;
    for (const std::string& line : log_->last_formatted()) {
      text += line;
    }
    return text;
  }

  std::shared_ptr<spdlog::logger> previousLogger_;
  std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> log_;
  FakeSignallingCloud cloud_;
  agrpc_test::ContextThread thread_;
  std::shared_ptr<IService> service_;
  std::vector<std::shared_ptr<IStream>> streams_;
  std::vector<std::unique_ptr<FrameProbe>> probes_;
};

class CameraStreamingTest : public WebrtcbinStreamingTest {
 protected:
  CameraStreamingTest() : WebrtcbinStreamingTest(QStringLiteral("--cameras")) {}
};

class AiortcEdgeStreamingTest : public WebrtcbinStreamingTest {
 protected:
  AiortcEdgeStreamingTest() : WebrtcbinStreamingTest(QStringLiteral("--aiortc")) {}
};

TEST_F(CameraStreamingTest, TwoCamerasOnTwoEdgesSendMovingPictures) {
  FrameProbe& gate = play("edge-1", "channel-1");
  FrameProbe& yard = play("edge-2", "channel-2");
  expectMovingPictures(gate, "edge-1", kCameraSize);
  expectMovingPictures(yard, "edge-2", kCameraSize);
  // One signalling call for each edge.
  EXPECT_TRUE(cloud_.waitUntil([&] { return cloud_.callCount() == 2; }));
  expectOneEstablishedReport(0);
  expectOneEstablishedReport(1);
  EXPECT_EQ(gate.codecSupport(), CodecSupport::kSupported);
  EXPECT_EQ(yard.codecSupport(), CodecSupport::kSupported);
}

TEST_F(CameraStreamingTest, ASecondChannelOfAConnectedEdgeIsOfferedOnTheSameCall) {
  FrameProbe& first = play("edge-1", "channel-1");
  expectMovingPictures(first, "first channel", kCameraSize);
  // The client asks for the new stream on the open call; the camera offers it as a new track.
  FrameProbe& second = play("edge-1", "channel-2");
  expectMovingPictures(second, "second channel", kCameraSize);
  EXPECT_TRUE(cloud_.waitForRequest(0, FakeSignallingCloud::Request::kAskStreams));
  EXPECT_EQ(cloud_.callCount(), 1);
}

// Video in the motion JPEG payload passes negotiation under the H.264 name; the stream is told
// that its codec does not play.
TEST_F(CameraStreamingTest, VideoSentAsMotionJpegIsReportedAsNotSupported) {
  FrameProbe& jpeg = play("edge-1", "mjpeg-1");
  EXPECT_TRUE(agrpc_test::waitUntil([&] { return jpeg.codecSupport().has_value(); }, 30s));
  EXPECT_EQ(jpeg.codecSupport(), CodecSupport::kNotSupported);
  // The client named the payload "JPEG/90000" in its answer, as the camera offered it.
  const auto answer = cloud_.waitForRequest(0, Request::kAnswer);
  ASSERT_TRUE(answer);
  EXPECT_NE(answer->answer().session_description().sdp().find("a=rtpmap:26 JPEG/90000"), std::string::npos);
}

// An edge that offers its video in VP8 alone, which the client does not decode, first and its data channel
// after it, both in one BUNDLE group: the answer takes none of the video, and the stream is told that its codec
// does not play, instead of waiting for pictures that never come. The refused section leaves every BUNDLE group
// of the answer (RFC 8843, 7.3.3), which a libwebrtc edge reads as refused whole when its head is refused.
TEST_F(CameraStreamingTest, VideoOfferedInVp8AloneIsRefusedAndReportedAsNotSupported) {
  FrameProbe& vp8 = play("edge-1", "vp8-1");
  EXPECT_TRUE(agrpc_test::waitUntil([&] { return vp8.codecSupport().has_value(); }, 30s));
  EXPECT_EQ(vp8.codecSupport(), CodecSupport::kNotSupported);
  const std::optional<std::string> offer = offerOn(0);
  ASSERT_TRUE(offer) << "no offer";
  // The offer bundles the video section first, then the data channel's.
  const std::vector<Section> offered = sections(*offer);
  ASSERT_EQ(offered.size(), 2U) << *offer;
  EXPECT_EQ(offered[0].media, "video");
  EXPECT_EQ(offered[1].media, "application");
  EXPECT_EQ(bundleGroups(*offer), (std::vector<std::vector<std::string>>{{offered[0].mid, offered[1].mid}}));

  const auto answer = cloud_.waitForRequest(0, Request::kAnswer);
  ASSERT_TRUE(answer);
  const std::string& sdp = answer->answer().session_description().sdp();
  const std::vector<Section> answered = sections(sdp);
  ASSERT_EQ(answered.size(), 2U) << sdp;
  // Its one video section is refused (port 0), not accepted; the data channel's is taken.
  EXPECT_EQ(answered[0].port, 0) << sdp;
  EXPECT_NE(answered[1].port, 0) << sdp;
  // Every BUNDLE group of the answer holds taken sections alone.
  const std::vector<std::vector<std::string>> groups = bundleGroups(sdp);
  EXPECT_FALSE(groups.empty()) << sdp;
  for (const std::vector<std::string>& group : groups) {
    EXPECT_FALSE(group.empty()) << sdp;
    for (const std::string& mid : group) {
      const auto section =
          std::find_if(answered.begin(), answered.end(), [&](const Section& taken) { return taken.mid == mid; });
      ASSERT_NE(section, answered.end()) << mid << " in " << sdp;
      EXPECT_NE(section->port, 0) << mid << " in " << sdp;
    }
  }
}

// aiortc offers each of its bundled sections with ICE credentials of its own and puts its
// candidates into the offer; the client takes the offer, connects, decodes H.264 and reports.
TEST_F(AiortcEdgeStreamingTest, ItsOwnOfferConnectsAndItsVideoPlays) {
  FrameProbe& gate = play("edge-1", "channel-1");
  FrameProbe& yard = play("edge-1", "channel-2");
  expectMovingPictures(gate, "first channel", kAiortcSize);
  expectMovingPictures(yard, "second channel", kAiortcSize);
  // The offer is aiortc's own: two bundled video sections, each with its own ufrag.
  const std::optional<std::string> offer = offerOn(0);
  ASSERT_TRUE(offer) << "no offer";
  EXPECT_EQ(cloud_.callCount(), 1);
  EXPECT_NE(offer->find("a=group:BUNDLE 0 1"), std::string::npos);
  const std::vector<std::string> ufrags = sectionUfrags(*offer);
  ASSERT_EQ(ufrags.size(), 2U);
  EXPECT_NE(ufrags[0], ufrags[1]);

  expectOneEstablishedReport(0);
  // Both streams learn that their codec plays, and the codec check stops asking once it knows.
  EXPECT_TRUE(agrpc_test::waitUntil([&] { return gate.codecSupport() && yard.codecSupport(); }, 5s));
  EXPECT_EQ(gate.codecSupport(), CodecSupport::kSupported);
  EXPECT_EQ(yard.codecSupport(), CodecSupport::kSupported);
  // Between the offer and the answer a receiver has negotiated nothing yet (the check says so once a
  // second for each receiver, as often as a slow machine lets it); once the answer is sent, never.
  const std::string log = logText();
  const std::size_t answer = log.find("request data: Answer");
  ASSERT_NE(answer, std::string::npos) << log;
  EXPECT_EQ(log.find("codecs are absent", answer), std::string::npos) << log.substr(answer);
}

// Every connection of the process presents the one DTLS certificate, made as the backend started:
// each aiortc edge checks it against the fingerprint of the answer it got, and its video plays
// only once that matched. Three edges at once, then one edge after another, each on a call of its
// own.
TEST_F(AiortcEdgeStreamingTest, EdgesAtOnceAndOneAfterAnotherEachTakeTheClientsCertificate) {
  std::vector<FrameProbe*> atOnce;
  for (const std::string edge : {"edge-1", "edge-2", "edge-3"}) {
    atOnce.push_back(&play(edge, "channel-1"));
  }
  for (std::size_t index = 0; index < atOnce.size(); ++index) {
    expectMovingPictures(*atOnce[index], "edge " + std::to_string(index + 1) + " of three at once", kAiortcSize);
  }
  EXPECT_TRUE(cloud_.waitUntil([&] { return cloud_.callCount() == 3; }));
  // Each of the next edges plays once the streams before it have ended, and their calls with them.
  int ended = 3;
  for (const std::string edge : {"edge-4", "edge-5"}) {
    stopAll();
    ASSERT_TRUE(cloud_.waitUntil([&] {
      for (int call = 0; call < ended; ++call) {
        if (!cloud_.requestsDone(call)) {
          return false;
        }
      }
      return true;
    }, 30s)) << "the calls before " << edge << " did not end";
    expectMovingPictures(play(edge, "channel-1"), edge + " after the others", kAiortcSize);
    ++ended;
  }
  EXPECT_TRUE(cloud_.waitUntil([&] { return cloud_.callCount() == 5; }));
  // One certificate: every answer names the same fingerprint.
  std::set<std::string> fingerprints;
  for (int call = 0; call < cloud_.callCount(); ++call) {
    const auto answer = cloud_.waitForRequest(call, Request::kAnswer);
    ASSERT_TRUE(answer);
    const std::string& sdp = answer->answer().session_description().sdp();
    const auto line = sdp.find("a=fingerprint:");
    ASSERT_NE(line, std::string::npos) << sdp;
    fingerprints.insert(sdp.substr(line, sdp.find('\r', line) - line));
  }
  EXPECT_EQ(fingerprints.size(), 1U);
}

// An edge frozen in the middle of a live stream (its process stopped, so it neither sends nor
// answers; the fake cloud plays it in its own process, so the signalling stops too) is told within
// seconds, long before ICE consent would run out, and the stream plays again soon after the edge
// goes on.
TEST_F(AiortcEdgeStreamingTest, AFrozenEdgeIsToldWithinSecondsAndPlaysAgainOnItsReturn) {
  using Clock = FrameProbe::Clock;
  FrameProbe& probe = play("edge-1", "channel-1");
  expectMovingPictures(probe, "before the freeze", kAiortcSize);
  // Fifteen seconds of the edge's pictures, counted.
  ASSERT_TRUE(agrpc_test::waitUntil([&] { return probe.count() >= 15 * 15; }, 90s));
  ASSERT_TRUE(probe.lastConnection() && probe.lastConnection()->second);

  cloud_.freeze();
  struct Thaw {
    FakeSignallingCloud& cloud;
    ~Thaw() { cloud.thaw(); }
  } thaw{cloud_};
  const Clock::time_point frozenAt = Clock::now();
  ASSERT_TRUE(agrpc_test::waitUntil([&] { return !probe.lastConnection()->second; }, 35s))
      << "still connected after the edge froze";
  EXPECT_LT(probe.lastConnection()->first - probe.lastFrameAt(), 10s);
  // The edge stays frozen for 40 s, past the half minute after which ICE consent would fail.
  std::this_thread::sleep_until(frozenAt + 40s);

  ASSERT_TRUE(cloud_.thaw()) << "the fake cloud ended while it was frozen";
  const Clock::time_point thawedAt = Clock::now();
  const int before = probe.count();
  ASSERT_TRUE(agrpc_test::waitUntil([&] { return probe.count() - before >= 15 && probe.lastConnection()->second; }, 60s))
      << "the stream did not play again";
  EXPECT_LT(probe.lastConnection()->first - thawedAt, 15s);
}

}  // namespace
}  // namespace Orvo::Driftwing::test
