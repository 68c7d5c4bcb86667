// The streaming client on its GStreamer media layer against WebRTC cameras that nobody here wrote
// the media of: the fake signalling cloud answers each call with a webrtcbin video edge sending a
// moving test picture (webrtc_camera.py). What a stream hands on are decoded pictures of the
// camera's size, and they move.

#include "fake_signalling_cloud.h"

#include "../../../agrpc/test_support.h"
#include "streaming_interface.h"
#include "webrtc_facade/gst/webrtcbin_factory.h"

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixdesc.h>
}

#include <spdlog/sinks/null_sink.h>
#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

#include <grpcpp/create_channel.h>
#include <grpcpp/security/credentials.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace Orvo::Driftwing::test {
namespace {

using namespace std::chrono_literals;

// The camera's picture (webrtc_camera.py).
constexpr int kWidth = 640;
constexpr int kHeight = 360;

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

// The newest decoded picture of a stream, kept as its luma plane.
class FrameProbe {
 public:
  explicit FrameProbe(IStream& stream) {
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

 private:
  std::mutex mutex_;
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

class CameraStreamingTest : public ::testing::Test {
 protected:
  CameraStreamingTest() : previousLogger_(spdlog::default_logger()) {
    // The library's loggers copy the default logger's sinks: quiet unless asked for.
    spdlog::drop("driftwing_rpc");
    spdlog::drop("driftwing_service");
    auto logger = std::make_shared<spdlog::logger>("test", std::make_shared<spdlog::sinks::null_sink_mt>());
    if (std::getenv("DRIFTWING_TEST_LOG") != nullptr) {
      logger->sinks().push_back(std::make_shared<spdlog::sinks::stderr_sink_mt>());
      logger->set_level(spdlog::level::trace);
    }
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

  ~CameraStreamingTest() override {
    for (const auto& stream : streams_) {
      stream->nullifyCallbacks();
    }
    probes_.clear();
    streams_.clear();
    service_.reset();
    thread_.shutdown();
    spdlog::drop("driftwing_rpc");
    spdlog::drop("driftwing_service");
    spdlog::set_default_logger(previousLogger_);
  }

  FrameProbe& play(const std::string& edge, const std::string& channel) {
    streams_.push_back(service_->createStream(liveVideo(edge, channel)));
    EXPECT_TRUE(streams_.back());
    probes_.push_back(std::make_unique<FrameProbe>(*streams_.back()));
    return *probes_.back();
  }

  // Pictures of the probe's stream arrive, of the camera's size, and differ a second apart.
  void expectMovingPictures(FrameProbe& probe, const std::string& name) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(agrpc_test::waitUntil([&] { return probe.count() > 0; }, 30s)) << "no decoded picture";
    EXPECT_EQ(probe.size(), std::make_pair(kWidth, kHeight));
    const std::vector<uint8_t> first = probe.luma();
    ASSERT_EQ(first.size(), std::size_t(kWidth) * kHeight);
    const int counted = probe.count();
    std::this_thread::sleep_for(1s);
    // A live camera at 15 pictures a second: most of a second's pictures arrive.
    EXPECT_GT(probe.count() - counted, 5);
    // The ball (about a twentieth of the picture's width across) has moved by its own size.
    EXPECT_GT(changedPixels(first, probe.luma()), 300);
  }

  std::shared_ptr<spdlog::logger> previousLogger_;
  FakeSignallingCloud cloud_{QStringList{QStringLiteral("--cameras")}};
  agrpc_test::ContextThread thread_;
  std::shared_ptr<IService> service_;
  std::vector<std::shared_ptr<IStream>> streams_;
  std::vector<std::unique_ptr<FrameProbe>> probes_;
};

TEST_F(CameraStreamingTest, TwoCamerasOnTwoEdgesSendMovingPictures) {
  FrameProbe& gate = play("edge-1", "channel-1");
  FrameProbe& yard = play("edge-2", "channel-2");
  expectMovingPictures(gate, "edge-1");
  expectMovingPictures(yard, "edge-2");
  // One signalling call for each edge.
  EXPECT_TRUE(cloud_.waitUntil([&] { return cloud_.callCount() == 2; }));
}

TEST_F(CameraStreamingTest, ASecondChannelOfAConnectedEdgeIsOfferedOnTheSameCall) {
  FrameProbe& first = play("edge-1", "channel-1");
  expectMovingPictures(first, "first channel");
  // The client asks for the new stream on the open call; the camera offers it as a new track.
  FrameProbe& second = play("edge-1", "channel-2");
  expectMovingPictures(second, "second channel");
  EXPECT_TRUE(cloud_.waitForRequest(0, FakeSignallingCloud::Request::kAskStreams));
  EXPECT_EQ(cloud_.callCount(), 1);
}

}  // namespace
}  // namespace Orvo::Driftwing::test
