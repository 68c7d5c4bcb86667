/*
 * Decodes a stream's packets on a worker thread and hands the timed pictures to the sink. init
 * copies the stream's parameters, opens a hardware or else a software decoder and starts the
 * worker; push then feeds the packet queue. For each packet the worker sends it to FFmpeg, drains
 * the pictures that come out and lets an error counter judge the result, which may replace the
 * decoder with a software one. After init the codec context belongs to the worker until the
 * destructor has joined it.
 */
#include "videowall/utils/video/decoder_impl.h"

#include <spdlog/spdlog.h>

#include "hw_video_decoding/hardware_decoder_probe.h"
#include "init_logger.h"
#include "videowall/utils/ffmpeg_err2str.h"
#include "videowall/utils/frame_stamped.h"
#include "videowall/utils/video/hardware_error_counter.h"
#include "videowall/utils/video/sink.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace orvo::desktop::utils::video {

namespace {

// FFmpeg has no name for AV_HWDEVICE_TYPE_NONE and returns null, which must not reach the log
// formatter.
const char* deviceTypeName(AVHWDeviceType type) {
  const char* name = av_hwdevice_get_type_name(type);
  return name != nullptr ? name : "none";
}

void freeContext(AVCodecContext*& context) { HardwareDecoderProbe::freeContext(context); }

// The program's log lines of a hardware probe.
class ProbeLog : public HardwareDecoderProbe::Listener {
 public:
  explicit ProbeLog(spdlog::logger& logger) : logger(logger) {}

  void onDeviceFound(AVHWDeviceType type) override {
    logger.debug("{}: Video Decoder: hardware decoder found: {}", "initDecoder", deviceTypeName(type));
  }
  void onContextOpened(AVHWDeviceType type) override {
    logger.debug("{}: Successfully create hardware accelerated video device: {}", "initDecoder", deviceTypeName(type));
  }
  void onTestSendFailed(int error) override {
    logger.error("{}: test_frame send_packet error: {}", "initDecoder", ffmpeg_err2str(error));
  }
  void onTestReceiveFailed(int error) override {
    logger.error("{}: test_frame receive_frame error: {}", "initDecoder", ffmpeg_err2str(error));
  }
  void onSoftwareFallback() override { logger.error("{}: test_frame codec fallback to sw, ignore codec", "initDecoder"); }

 private:
  spdlog::logger& logger;
};

}  // namespace

// The allocation may fail; init checks for null before copying into it.
DecoderImpl::DecoderImpl()
    : parameters(avcodec_parameters_alloc()), logger(::desktop::videowall::namedLogger("video_decoder")) {}

DecoderImpl::~DecoderImpl() {
  // Closing the queue lets the worker's loop end. The join must come before the frees, because the
  // worker may still be using the context, or the parameters for a software decoder.
  packets.close();
  if (worker.joinable()) {
    worker.join();
  }
  avcodec_parameters_free(&parameters);
  freeContext(context);
}

bool DecoderImpl::init(const AVStream* stream, std::shared_ptr<video::Sink> videoSink) {
  // A repeated call after a success ignores its arguments; after a failure no worker has started,
  // so init can be tried again.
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
  // A copy is kept because the worker needs the parameters again if it opens a software decoder
  // later on.
  if (parameters == nullptr || avcodec_parameters_copy(parameters, stream->codecpar) < 0) {
    logger->error("{}: Failed to copy stream codec parameters", "init");
    return false;
  }
  if (!initDecoder(true) && !initDecoder(false)) {
    return false;
  }
  // The worker reads the time base and the sink without a lock, so both are set before the thread
  // starts.
  timeBase = stream->time_base;
  sink = std::move(videoSink);
  worker = std::thread([this] { run(); });
  inited = true;
  return true;
}

bool DecoderImpl::push(std::unique_ptr<AVPacket, AVPacketDeleter> packet) {
  // run closes the queue when it cannot open a software decoder, so false tells the caller that
  // decoding has ended.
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
    // This flag must match the context: left true, it would make drainFrames refuse software
    // pictures for having no hardware frames context.
    hardware = false;
    logger->debug("{}: Initialized {} decoder", "initDecoder", "SW");
    return true;
  }

  if (!HardwareDecoderProbe::canProbe(codec)) {
    logger->error("{}: Unsupported video codec: {}", "initDecoder", codec->name);
    return false;
  }
  ProbeLog log(*logger);
  context = HardwareDecoderProbe::probe(
      codec, [&](AVHWDeviceType type) { return createVideoDecoder(codec, type); }, log);
  if (context == nullptr) {
    return false;
  }
  hardware = true;
  logger->debug("{}: Initialized {} decoder", "initDecoder", "HW");
  return true;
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
  // Damaged pictures and those before the first key frame are to be output rather than withheld,
  // and with little delay.
  created->flags |= AV_CODEC_FLAG_OUTPUT_CORRUPT | AV_CODEC_FLAG_LOW_DELAY;
  created->flags2 |= AV_CODEC_FLAG2_SHOW_ALL;
  // DXVA2 is turned down with null, like a device that fails to open, but without a log line.
  if (deviceType == AV_HWDEVICE_TYPE_DXVA2) {
    freeContext(created);
    return nullptr;
  }
  if (deviceType != AV_HWDEVICE_TYPE_NONE) {
    // The device has to be attached before avcodec_open2; its reference then belongs to the
    // context.
    result = av_hwdevice_ctx_create(&created->hw_device_ctx, deviceType, nullptr, nullptr, 0);
    if (result < 0) {
      logger->error("{}: Creation of hw accel {} failed: {}", "createVideoDecoder", deviceTypeName(deviceType),
                    ffmpeg_err2str(result));
      freeContext(created);
      return nullptr;
    }
  }
  // Frame threading would hold back pictures for each added thread, so one thread decodes.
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
    // The flag is read now because the packet is freed before the counter needs it.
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
    // Without this the count would stay at its limit, and a first failure in software would open
    // the decoder yet again.
    errors.reset();
  }
}

int DecoderImpl::decode(const AVPacket* packet) {
  int result = avcodec_send_packet(context, packet);
  // EAGAIN means that the packet was not taken because pictures wait to be read, as they may after
  // drainFrames broke off early. They are drained and the same packet is sent again.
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
    // The decoder wants more input, which is the normal end: a packet that yields no picture yet
    // still counts as a success.
    if (result == AVERROR(EAGAIN)) {
      return 0;
    }
    if (result < 0) {
      logger->warn("{}: avcodec_receive_frame failed: {}", "drainFrames", ffmpeg_err2str(result));
      return result;
    }
    // FFmpeg can fall back to decoding in memory even with a device attached. Such a picture is
    // reported as an error, so that run can count it towards the switch to software.
    if (hardware && frame->hw_frames_ctx == nullptr) {
      logger->warn("{}: Hardware frame received without hw context", "drainFrames");
      return AVERROR_UNKNOWN;
    }
    // A frame without a time (its packet had none) served as a reference for the frames after it; nothing is
    // shown without a time.
    if (frame->pts == AV_NOPTS_VALUE) {
      continue;
    }
    // With a time base of 1/90000, a pts of 180000 becomes 2.0 seconds. It is read before the
    // frame is moved away.
    const double pts = static_cast<double>(frame->pts) * base;
    sink->push(FrameStamped{std::move(frame), pts});
  }
}

}  // namespace orvo::desktop::utils::video
