#include "videowall/utils/video/decoder_impl.h"

#include <mutex>

#include <spdlog/spdlog.h>

#include "init_logger.h"
#include "videowall/utils/ffmpeg_err2str.h"
#include "videowall/utils/frame_stamped.h"
#include "videowall/utils/video/hardware_error_counter.h"
#include "videowall/utils/video/sink.h"
#include "videowall/utils/video/test_frames.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace orvo::desktop::utils::video {

namespace {

const char* deviceTypeName(AVHWDeviceType type) {
  const char* name = av_hwdevice_get_type_name(type);
  return name != nullptr ? name : "none";
}

// Looking a device's functions up, the Vulkan loader walks process-wide lists that another thread
// making or freeing an instance changes unguarded (two cameras' decoders probing at once crashed in
// it), and the other device libraries promise no more: the process makes, tries and frees its
// hardware devices one at a time. Recursive: a failed candidate is freed while its probe holds it.
std::recursive_mutex& hardwareDeviceMutex() {
  static std::recursive_mutex mutex;
  return mutex;
}

void freeContext(AVCodecContext*& context) {
  std::unique_lock lock(hardwareDeviceMutex(), std::defer_lock);
  if (context != nullptr && context->hw_device_ctx != nullptr) {
    lock.lock();
  }
  avcodec_free_context(&context);
}

}  // namespace

DecoderImpl::DecoderImpl()
    : parameters(avcodec_parameters_alloc()), logger(::desktop::videowall::namedLogger("video_decoder")) {}

DecoderImpl::~DecoderImpl() {
  packets.close();
  if (worker.joinable()) {
    worker.join();
  }
  avcodec_parameters_free(&parameters);
  freeContext(context);
}

bool DecoderImpl::init(const AVStream* stream, std::shared_ptr<video::Sink> videoSink) {
  if (inited) {
    logger->info("{}: Decoder is already inited", "init");
    return true;
  }
  if (stream == nullptr) {
    logger->error("{}: Stream is not set", "init");
    return false;
  }
  if (!videoSink) {
    logger->error("{}: Sink is not set", "init");
    return false;
  }
  if (parameters == nullptr || avcodec_parameters_copy(parameters, stream->codecpar) < 0) {
    logger->error("{}: Failed to copy stream codec parameters", "init");
    return false;
  }
  if (!initDecoder(true) && !initDecoder(false)) {
    return false;
  }
  timeBase = stream->time_base;
  sink = std::move(videoSink);
  worker = std::thread([this] { run(); });
  inited = true;
  return true;
}

bool DecoderImpl::push(std::unique_ptr<AVPacket, AVPacketDeleter> packet) {
  if (packets.isClosed()) {
    return false;
  }
  packets.push(std::move(packet));
  return true;
}

bool DecoderImpl::initDecoder(bool useHardware) {
  freeContext(context);
  const AVCodec* codec = avcodec_find_decoder(parameters->codec_id);
  if (codec == nullptr) {
    logger->error("{}: Codec not found for codecId: {}", "initDecoder", avcodec_get_name(parameters->codec_id));
    return false;
  }
  if (!useHardware) {
    context = createVideoDecoder(codec, AV_HWDEVICE_TYPE_NONE);
    if (context == nullptr) {
      return false;
    }
    hardware = false;
    logger->debug("{}: Initialized {} decoder", "initDecoder", "SW");
    return true;
  }

  const std::uint8_t* testData = nullptr;
  int testSize = 0;
  if (codec->id == AV_CODEC_ID_H264) {
    testData = kH264TestFrame.data();
    testSize = static_cast<int>(kH264TestFrame.size());
  } else if (codec->id == AV_CODEC_ID_HEVC) {
    testData = kHEVCMainTestFrame.data();
    testSize = static_cast<int>(kHEVCMainTestFrame.size());
  } else {
    logger->error("{}: Unsupported video codec: {}", "initDecoder", codec->name);
    return false;
  }
  std::unique_ptr<AVPacket, AVPacketDeleter> testPacket(av_packet_alloc());
  std::unique_ptr<AVFrame, AVFrameDeleter> testFrame(av_frame_alloc());
  if (!testPacket || !testFrame) {
    return false;
  }
  // The packet only points at the built-in bytes: no buffer reference, so FFmpeg copies what it keeps.
  testPacket->data = const_cast<std::uint8_t*>(testData);
  testPacket->size = testSize;
  testPacket->flags = AV_PKT_FLAG_KEY;

  const std::lock_guard lock(hardwareDeviceMutex());
  for (int i = 0;; ++i) {
    const AVCodecHWConfig* config = avcodec_get_hw_config(codec, i);
    if (config == nullptr) {
      break;
    }
    if ((config->methods & AV_CODEC_HW_CONFIG_METHOD_HW_DEVICE_CTX) == 0) {
      continue;
    }
    logger->debug("{}: Video Decoder: hardware decoder found: {}", "initDecoder", deviceTypeName(config->device_type));
    AVCodecContext* candidate = createVideoDecoder(codec, config->device_type);
    if (candidate == nullptr) {
      continue;
    }
    logger->debug("{}: Successfully create hardware accelerated video device: {}", "initDecoder",
                  deviceTypeName(config->device_type));
    int result = avcodec_send_packet(candidate, testPacket.get());
    if (result < 0) {
      logger->error("{}: test_frame send_packet error: {}", "initDecoder", ffmpeg_err2str(result));
      freeContext(candidate);
      continue;
    }
    av_frame_unref(testFrame.get());
    result = avcodec_receive_frame(candidate, testFrame.get());
    if (result < 0) {
      logger->error("{}: test_frame receive_frame error: {}", "initDecoder", ffmpeg_err2str(result));
      freeContext(candidate);
      continue;
    }
    if (testFrame->hw_frames_ctx == nullptr) {
      logger->error("{}: test_frame codec fallback to sw, ignore codec", "initDecoder");
      freeContext(candidate);
      continue;
    }
    context = candidate;
    hardware = true;
    logger->debug("{}: Initialized {} decoder", "initDecoder", "HW");
    return true;
  }
  return false;
}

AVCodecContext* DecoderImpl::createVideoDecoder(const AVCodec* codec, AVHWDeviceType deviceType) {
  AVCodecContext* created = avcodec_alloc_context3(codec);
  if (created == nullptr) {
    logger->error("{}: Codec context allocation failed", "createVideoDecoder");
    return nullptr;
  }
  int result = avcodec_parameters_to_context(created, parameters);
  if (result < 0) {
    logger->error("{}: Can not fill the codec context with codec params {}", "createVideoDecoder",
                  ffmpeg_err2str(result));
    freeContext(created);
    return nullptr;
  }
  created->flags |= AV_CODEC_FLAG_OUTPUT_CORRUPT | AV_CODEC_FLAG_LOW_DELAY;
  created->flags2 |= AV_CODEC_FLAG2_SHOW_ALL;
  if (deviceType == AV_HWDEVICE_TYPE_DXVA2) {
    freeContext(created);
    return nullptr;
  }
  if (deviceType != AV_HWDEVICE_TYPE_NONE) {
    result = av_hwdevice_ctx_create(&created->hw_device_ctx, deviceType, nullptr, nullptr, 0);
    if (result < 0) {
      logger->error("{}: Creation of hw accel {} failed: {}", "createVideoDecoder", deviceTypeName(deviceType),
                    ffmpeg_err2str(result));
      freeContext(created);
      return nullptr;
    }
  }
  created->thread_count = 1;
  created->thread_type = FF_THREAD_SLICE;
  result = avcodec_open2(created, codec, nullptr);
  if (result < 0) {
    logger->error("{}: Codec context initialization failed: {}", "createVideoDecoder", ffmpeg_err2str(result));
    freeContext(created);
    return nullptr;
  }
  return created;
}

void DecoderImpl::run() {
  HardwareErrorCounter errors;
  while (true) {
    std::unique_ptr<AVPacket, AVPacketDeleter> packet = packets.pop();
    if (!packet) {
      return;
    }
    const bool keyFrame = (packet->flags & AV_PKT_FLAG_KEY) != 0;
    const int result = decode(packet.get());
    packet.reset();
    if (!errors.onDecodeResult(result, hardware, keyFrame)) {
      continue;
    }
    logger->warn("{}: Fallback to SW decoder after {} consecutive errors", "run", errors.count());
    if (!initDecoder(false)) {
      packets.close();
      return;
    }
    errors.reset();
  }
}

int DecoderImpl::decode(const AVPacket* packet) {
  int result = avcodec_send_packet(context, packet);
  if (result == AVERROR(EAGAIN)) {
    const int drained = drainFrames();
    if (drained < 0) {
      return drained;
    }
    result = avcodec_send_packet(context, packet);
  }
  if (result >= 0) {
    return drainFrames();
  }
  logger->warn("{}: avcodec_send_packet failed: {}", "decode", ffmpeg_err2str(result));
  return result;
}

int DecoderImpl::drainFrames() {
  const double base = av_q2d(timeBase);
  while (true) {
    std::unique_ptr<AVFrame, AVFrameDeleter> frame(av_frame_alloc());
    if (!frame) {
      return AVERROR(ENOMEM);
    }
    const int result = avcodec_receive_frame(context, frame.get());
    if (result == AVERROR(EAGAIN)) {
      return 0;
    }
    if (result < 0) {
      logger->warn("{}: avcodec_receive_frame failed: {}", "drainFrames", ffmpeg_err2str(result));
      return result;
    }
    if (hardware && frame->hw_frames_ctx == nullptr) {
      logger->warn("{}: Hardware frame received without hw context", "drainFrames");
      return AVERROR_UNKNOWN;
    }
    const double pts = static_cast<double>(frame->pts) * base;
    sink->push(FrameStamped{std::move(frame), pts});
  }
}

}  // namespace orvo::desktop::utils::video
