// Live frames handed to the desktop application through shared memory: bytes per second of whole 1080p
// frames through the live-stream proxy (the frame message written into the segment, the answer naming the
// segment written on the call), against memcpy of the same bytes in the same run. Prints one benchmark row.
//   desktop_frames_benchmark [--smoke]

#include "videowall/services/desktop_ipc_service/live_stream_service_proxy.h"

#include <qt_asio/execution_context.h>
#include <qt_asio/executor.h>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>

#include <QCoreApplication>
#include <QImage>
#include <QNativeIpcKey>
#include <QSharedMemory>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace desktop::videowall {
namespace {

using Clock = std::chrono::steady_clock;
using orvo::desktop::videowall::v1::ipc::Frame;
using orvo::desktop::videowall::v1::ipc::Subscribe;
using orvo::desktop::videowall::v1::ipc::VideowallRequest;
using orvo::desktop::videowall::v1::ipc::VideowallResponse;

// The same picture presented as a new frame at each next(), as a playing cell presents its newest one.
class RepeatingSubscription final : public LiveStreamSubscription {
public:
  explicit RepeatingSubscription(QImage frame) : m_frame(std::move(frame)) {}

  void next() {
    ++m_frameVersion;
    Q_EMIT updated();
  }

  void start() override {}
  void stop() override {}
  const QImage& currentFrame() const override { return m_frame; }
  const std::vector<detections::Figure>& figures() const override { return m_figures; }
  const detections::PirMotion& pirMotion() const override { return m_pir; }
  const detections::RadarMotion& radarMotion() const override { return m_radar; }
  uint64_t frameVersion() const override { return m_frameVersion; }
  uint64_t figuresVersion() const override { return 0; }
  uint64_t pirMotionVersion() const override { return 0; }
  uint64_t radarMotionVersion() const override { return 0; }
  bool isEdgeSleeping() const override { return false; }
  void wakeUp() override {}

private:
  QImage m_frame;
  std::vector<detections::Figure> m_figures;
  detections::PirMotion m_pir;
  detections::RadarMotion m_radar;
  uint64_t m_frameVersion = 0;
};

class OneChannelService final : public LiveStreamService {
public:
  explicit OneChannelService(std::shared_ptr<RepeatingSubscription> subscription)
      : LiveStreamService(nullptr), m_subscription(std::move(subscription)) {}

  void wakeUpSubscription(const QSourceId&) override {}
  std::shared_ptr<LiveStreamSubscription> subscribe(const QSourceId&, const QString&, bool, detections::Type, bool,
                                                    bool) override {
    subscribed = true;
    return m_subscription;
  }

  bool subscribed = false;

private:
  std::shared_ptr<RepeatingSubscription> m_subscription;
};

// The desktop application's side of the call: keeps the segment named by the newest frame answer.
class DesktopCall final : public VideowallRequestStream {
public:
  boost::asio::awaitable<void> start() override { co_return; }
  boost::asio::awaitable<bool> read(VideowallRequest&) override { co_return false; }
  boost::asio::awaitable<bool> write(const VideowallResponse& response) override {
    const auto& answer = response.live_stream_service_response();
    if (answer.has_new_frame_available()) {
      segmentKey = answer.new_frame_available().shared_memory_key();
      ++frames;
    }
    co_return open;
  }
  boost::asio::awaitable<void> finish() override { co_return; }

  std::string segmentKey;
  int frames = 0;
  // Once closed, the proxy's next write fails and its subscription ends, removing the segment.
  bool open = true;
};

// A 1080p picture whose rows differ, as the proxy gets it from a cell (RGBA8888).
QImage picture() {
  QImage image(1920, 1080, QImage::Format_RGBA8888);
  for (int row = 0; row < image.height(); ++row) {
    std::memset(image.scanLine(row), row % 251, static_cast<std::size_t>(image.bytesPerLine()));
  }
  return image;
}

// Reads the newest frame back from its segment as the desktop application does: the length prefix and the
// frame message. True when it is the picture.
bool handedOver(const std::string& key, const QImage& image) {
  QSharedMemory segment(QNativeIpcKey(QString::fromStdString(key), QNativeIpcKey::Type::PosixRealtime));
  if (!segment.attach(QSharedMemory::ReadOnly) || !segment.lock()) {
    std::cerr << "cannot attach to the segment " << key << ": " << segment.errorString().toStdString() << "\n";
    return false;
  }
  std::uint32_t length = 0;
  std::memcpy(&length, segment.constData(), sizeof length);
  Frame frame;
  const bool parsed = static_cast<qsizetype>(length + sizeof length) <= segment.size() &&
                      frame.ParseFromArray(static_cast<const char*>(segment.constData()) + sizeof length,
                                           static_cast<int>(length));
  segment.unlock();
  return parsed && frame.width() == 1920 && frame.height() == 1080 &&
         frame.bytes_per_line() == static_cast<std::uint64_t>(image.bytesPerLine()) &&
         frame.data().size() == static_cast<std::size_t>(image.sizeInBytes()) &&
         std::memcmp(frame.data().data(), image.constBits(), frame.data().size()) == 0;
}

double seconds(Clock::duration duration) { return std::chrono::duration<double>(duration).count(); }

}  // namespace
}  // namespace desktop::videowall

int main(int argc, char** argv) {
  using namespace desktop::videowall;
  const bool smoke = argc > 1 && std::strcmp(argv[1], "--smoke") == 0;
  QCoreApplication application(argc, argv);
  QtAsio::ExecutionContext context(QThread::currentThread());

  const QImage image = picture();
  auto subscription = std::make_shared<RepeatingSubscription>(image);
  OneChannelService service(subscription);
  LiveStreamServiceProxy proxy(&service, nullptr);
  auto call = std::make_shared<DesktopCall>();
  Subscribe subscribe;
  subscribe.mutable_source_id()->set_space_id("space");
  subscribe.mutable_source_id()->set_video_edge_id("edge");
  subscribe.mutable_source_id()->set_channel_id("channel");
  boost::asio::co_spawn(context.get_executor(), proxy.run(subscribe, call), boost::asio::detached);
  while (!service.subscribed) {
    QCoreApplication::processEvents();
  }

  // Each next() runs the proxy's whole hand-over at once: it waits on the subscription's signal.
  const int frames = smoke ? 5 : 200;
  const int repetitions = smoke ? 1 : 5;
  const auto bytes = static_cast<std::size_t>(image.sizeInBytes());
  std::vector<unsigned char> copy(bytes);
  subscription->next();  // makes the segment
  std::memcpy(copy.data(), image.constBits(), bytes);
  double ours = 0;
  double reference = 0;
  // The best repetition of each: the machine is shared, and the fastest one is the least disturbed.
  for (int repetition = 0; repetition < repetitions; ++repetition) {
    const int before = call->frames;
    Clock::time_point start = Clock::now();
    for (int frame = 0; frame < frames; ++frame) {
      subscription->next();
    }
    const double handOver = seconds(Clock::now() - start);
    if (call->frames - before != frames) {
      std::cerr << "desktop_frames_benchmark: " << call->frames - before << " of " << frames << " frames handed over\n";
      return 1;
    }
    start = Clock::now();
    for (int frame = 0; frame < frames; ++frame) {
      // The copy of the last frame must not be left out: each one is read once.
      std::memcpy(copy.data(), image.constBits(), bytes);
      asm volatile("" : : "r"(copy.data()) : "memory");
    }
    const double copying = seconds(Clock::now() - start);
    ours = std::max(ours, static_cast<double>(bytes) * frames / handOver / 1e9);
    reference = std::max(reference, static_cast<double>(bytes) * frames / copying / 1e9);
    std::cerr << "repetition " << repetition << ": hand-over " << handOver / frames * 1e3 << " ms/frame, memcpy "
              << copying / frames * 1e3 << " ms/frame\n";
  }
  if (!handedOver(call->segmentKey, image)) {
    std::cerr << "desktop_frames_benchmark: the segment does not hold the frame\n";
    return 1;
  }
  call->open = false;
  subscription->next();
  const double ratio = ours / reference;
  std::cout << R"({"what": "1080p frames to the desktop application over shared memory", "ours": )" << ours
            << R"(, "reference": )" << reference << R"(, "unit": "GB/s", "ratio": )" << ratio
            << R"(, "goal": ">= 0.8x memcpy", "met": )" << (ratio >= 0.8 ? "true" : "false") << "}" << std::endl;
  return 0;
}
