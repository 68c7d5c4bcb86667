#include "webrtc/h2645_decoder.h"

#include "av_frame_buffer.h"
#include "hw_video_decoding/hardware_decoder_probe.h"
#include "library_logging.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/error.h>
#include <libavutil/frame.h>
}

#include <cstdint>
#include <string>

namespace Orvo::Driftwing {

namespace {

std::string errorText(int code) {
  char text[64] = {};
  av_strerror(code, text, sizeof(text));
  return text;
}

spdlog::logger& decoderLog() {
  static const std::shared_ptr<spdlog::logger> logger = registeredLogger("webrtc");
  return *logger;
}

const char* deviceTypeName(AVHWDeviceType type) {
  const char* name = av_hwdevice_get_type_name(type);
  return name != nullptr ? name : "none";
}

// Every context decodes with the least delay: one thread, slice threading, and libavcodec puts out
// damaged pictures too, marked, so that the decoder tells them (and drops them) itself.
void setDecodingOptions(AVCodecContext* context) {
  context->flags |= AV_CODEC_FLAG_OUTPUT_CORRUPT | AV_CODEC_FLAG_LOW_DELAY;
  context->flags2 |= AV_CODEC_FLAG2_SHOW_ALL;
  context->pix_fmt = AV_PIX_FMT_YUV420P;
  context->thread_count = 1;
  context->thread_type = FF_THREAD_SLICE;
}

AVCodecContext* openContext(const AVCodec* decoder, AVHWDeviceType type) {
  using orvo::desktop::utils::video::HardwareDecoderProbe;
  AVCodecContext* context = avcodec_alloc_context3(decoder);
  if (context == nullptr) {
    return nullptr;
  }
  setDecodingOptions(context);
  if (type == AV_HWDEVICE_TYPE_DXVA2) {
    HardwareDecoderProbe::freeContext(context);
    return nullptr;
  }
  if (type != AV_HWDEVICE_TYPE_NONE && context->hw_device_ctx == nullptr) {
    const int created = av_hwdevice_ctx_create(&context->hw_device_ctx, type, nullptr, nullptr, 0);
    if (created < 0) {
      decoderLog().error("Creation of hw accel {} failed {}", deviceTypeName(type), created);
      HardwareDecoderProbe::freeContext(context);
      return nullptr;
    }
    decoderLog().info("Creation of hw accel {} is successful", deviceTypeName(type));
  }
  if (avcodec_open2(context, decoder, nullptr) < 0) {
    HardwareDecoderProbe::freeContext(context);
    return nullptr;
  }
  return context;
}

// The library's log lines of a hardware probe.
class ProbeLog : public orvo::desktop::utils::video::HardwareDecoderProbe::Listener {
 public:
  void onDeviceFound(AVHWDeviceType) override {}
  void onContextOpened(AVHWDeviceType) override {}
  void onTestSendFailed(int error) override { decoderLog().error("test_frame send_packet error: {}", errorText(error)); }
  void onTestReceiveFailed(int error) override {
    decoderLog().error("test_frame receive_frame error: {}", errorText(error));
  }
  void onSoftwareFallback() override { decoderLog().error("test_frame codec fallback to sw; Ignore codec"); }
};

// Decodes nothing: headless services only tap encoded frames.
class NullDecoder : public Rtc::VideoDecoder {
 public:
  bool configure(Rtc::VideoCodec) override { return true; }
  Rtc::DecodeResult decode(const Rtc::EncodedFrame&) override { return Rtc::DecodeResult::kOk; }
  void registerDecodedFrameCallback(Rtc::DecodedFrameCallback*) override {}
  void release() override {}
  Rtc::DecoderInfo info() const override { return {"null", false}; }
};

}  // namespace

void AVCodecContextDeleter::operator()(AVCodecContext* context) const {
  orvo::desktop::utils::video::HardwareDecoderProbe::freeContext(context);
}

H2645Decoder::~H2645Decoder() = default;

bool H2645Decoder::configure(Rtc::VideoCodec codec) {
  // A receiver sets its decoder up as the first frame of its stream (or the first after a restart)
  // reaches it: the line marks that frame's arrival in the start-up's log.
  decoderLog().debug("Setting up a {} decoder for a received frame", codec == Rtc::VideoCodec::kH264 ? "H264" : "H265");
  const AVCodec* decoder = avcodec_find_decoder(codec == Rtc::VideoCodec::kH264 ? AV_CODEC_ID_H264 : AV_CODEC_ID_HEVC);
  if (decoder == nullptr) {
    return false;
  }
  whole_ = false;
  recovering_ = false;
  if (hardware_) {
    context_.reset();
    ProbeLog log;
    AVCodecContext* probed = orvo::desktop::utils::video::HardwareDecoderProbe::probe(
        decoder, [decoder](AVHWDeviceType type) { return openContext(decoder, type); }, log);
    if (probed != nullptr) {
      context_.reset(probed);
      return true;
    }
    hardware_ = false;
  }
  if (!context_) {
    context_.reset(openContext(decoder, AV_HWDEVICE_TYPE_NONE));
  }
  return true;
}

Rtc::DecodeResult H2645Decoder::decode(const Rtc::EncodedFrame& frame) {
  if (!context_ || callback_ == nullptr) {
    return Rtc::DecodeResult::kUninitialized;
  }
  if (frame.data.empty()) {
    return Rtc::DecodeResult::kParameterError;
  }
  // Frames went before it: those it and the ones after refer to may be among them.
  if (frame.afterLoss) {
    forgetStream();
  }
  AVPacket* packet = av_packet_alloc();
  if (packet == nullptr) {
    return Rtc::DecodeResult::kError;
  }
  // libavcodec reads the packet during the call; the bytes stay owned by the frame.
  packet->data = const_cast<uint8_t*>(frame.data.data());
  packet->size = static_cast<int>(frame.data.size());
  // libavcodec hands each picture its own packet's time: with B-frames the picture put out is
  // another packet's than the one just sent.
  packet->pts = frame.rtpTimestamp;
  int sent = avcodec_send_packet(context_.get(), packet);
  if (sent == AVERROR(EAGAIN)) {
    // libavcodec takes no packet while a picture waits to be taken, and a packet yields one picture
    // here: after a gap up to a key frame the H.265 decoder puts out the pictures it held back, more
    // than one a packet, and would refuse every packet from then on. The older picture goes.
    if (AVFrame* older = av_frame_alloc()) {
      avcodec_receive_frame(context_.get(), older);
      av_frame_free(&older);
      sent = avcodec_send_packet(context_.get(), packet);
    }
  }
  av_packet_free(&packet);
  if (sent < 0) {
    // The pictures after it that refer to it libavcodec puts out unmarked, made up from an older one.
    damaged();
    decoderLog().error("send_packet error: {}", errorText(sent));
    return Rtc::DecodeResult::kError;
  }
  AVFrame* picture = av_frame_alloc();
  const int received = avcodec_receive_frame(context_.get(), picture);
  if (received < 0) {
    if (received == AVERROR(EAGAIN)) {
      decoderLog().warn("receive_frame AVERROR(EAGAIN): {}", errorText(received));
    } else {
      decoderLog().error("receive_frame error: {}", errorText(received));
    }
    av_frame_free(&picture);
    return Rtc::DecodeResult::kError;
  }
  if (hardware_ && picture->hw_frames_ctx == nullptr) {
    av_frame_free(&picture);
    return Rtc::DecodeResult::kError;
  }
  // Damaged pictures would show wrong pixels as live: one libavcodec made up in part, and those
  // after it or after one refused, which refer to it, up to the next it has recovered (a key
  // picture, or the end of a refresh: damaged()); one libavcodec has not recovered (it
  // refers to a picture the decoder never had: the stream was taken up after its key frame's
  // picture went, or it refreshes without key pictures), up to the first it has; and, as libavcodec
  // does not tell them for H.265, those before the first key picture.
  const bool madeUp = picture->decode_error_flags != 0;
  const bool unrecovered = (picture->flags & AV_FRAME_FLAG_CORRUPT) != 0;
  if (!madeUp && !unrecovered && ((picture->flags & AV_FRAME_FLAG_KEY) != 0 || recovering_)) {
    whole_ = true;
    recovering_ = false;
  }
  recovering_ = recovering_ || unrecovered;
  if (!whole_ || madeUp || unrecovered) {
    decoderLog().debug("damaged picture dropped");
    av_frame_free(&picture);
    if (madeUp) {
      damaged();
    }
    return Rtc::DecodeResult::kError;
  }
  const auto own = picture->pts == AV_NOPTS_VALUE ? frame.rtpTimestamp : static_cast<std::uint32_t>(picture->pts);
  callback_->decoded(Rtc::VideoFrame{std::make_shared<AvFrameBuffer>(picture), own});
  return Rtc::DecodeResult::kOk;
}

void H2645Decoder::damaged() {
  // Not while libavcodec recovers, which would start its count of a refresh over.
  if (recovering_) {
    whole_ = false;
  } else {
    forgetStream();
  }
}

void H2645Decoder::forgetStream() {
  // libavcodec takes the stream for recovered once it was, and would not tell again when a camera
  // that refreshes without key pictures has, nor that a picture before a key picture refers to one
  // that went: forgetting what it holds, it marks H.264's pictures up to the next it has recovered,
  // and H.265's decoder takes up at the next key picture without those before it.
  avcodec_flush_buffers(context_.get());
  whole_ = false;
  recovering_ = false;
}

Rtc::DecoderInfo H2645Decoder::info() const {
  return hardware_ ? Rtc::DecoderInfo{"h2645-ffmpeg-hw", true} : Rtc::DecoderInfo{"h2645-ffmpeg-sw", false};
}

void H2645Decoder::registerDecodedFrameCallback(Rtc::DecodedFrameCallback* callback) { callback_ = callback; }

void H2645Decoder::release() {
  context_.reset();
  callback_ = nullptr;
}

std::vector<Rtc::VideoFormat> H2645DecoderFactory::supportedFormats() const {
  auto h264 = [](const char* profileLevel, const char* packetization) {
    return Rtc::VideoFormat{
        "H264", {{"level-asymmetry-allowed", "1"}, {"packetization-mode", packetization}, {"profile-level-id", profileLevel}}};
  };
  // Baseline and constrained baseline at level 3.1, both packetization modes; H.265.
  return {h264("42001f", "1"), h264("42001f", "0"), h264("42e01f", "1"), h264("42e01f", "0"),
          Rtc::VideoFormat{"H265", {{"", ""}}}};
}

std::unique_ptr<Rtc::VideoDecoder> H2645DecoderFactory::createDecoder(const Rtc::VideoFormat& format) {
  if (format.name != "H264" && format.name != "H265") {
    return nullptr;
  }
  if (headless_) {
    return std::make_unique<NullDecoder>();
  }
  return std::make_unique<H2645Decoder>(allowHardware_);
}

}  // namespace Orvo::Driftwing
