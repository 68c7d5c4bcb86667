/*
 * Assembles the media layer's dependencies, hands them to the given maker, and creates peer
 * connections and microphone tracks from the result. Without a maker factory_ stays null, and both
 * create methods then return null. FFmpeg logging is separate, process-wide state: the constructor
 * sets the logger and then installs ffmpegCallback, which formats a line and passes it to
 * logFfmpegMessage. Destroying a Factory leaves both in place.
 */
#include "factory.h"

#include "cubeb_audio_device_module.h"
#include "external_audio_device_module.h"
#include "grpc_task_runner.h"
#include "library_logging.h"
#include "webrtc/h2645_decoder.h"
#include "webrtc_facade/rtp_fragment_reassembler.h"

extern "C" {
#include <libavutil/log.h>
}

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string_view>

namespace Orvo::Driftwing {

namespace {

// What pending fragments of large RTP packets may hold: 3 MB, none older than 10 s.
constexpr std::uint32_t kFragmentBudgetBytes = 3000000;
constexpr std::uint32_t kFragmentMaxAgeMs = 10000;

void logFragments(Rtc::RtpFragmentReassembler::LogLevel level, const std::string& text) {
  registeredLogger("webrtc")->log(
      level == Rtc::RtpFragmentReassembler::LogLevel::kError ? spdlog::level::err : spdlog::level::warn, text);
}

// Guards g_ffmpegLogger, which a new Factory may replace while FFmpeg logs on other threads.
std::mutex g_ffmpegLoggerMutex;
std::shared_ptr<spdlog::logger> g_ffmpegLogger;

void ffmpegCallback(void*, int level, const char* format, va_list arguments) {
  // FFmpeg leaves filtering to a custom callback. Larger numbers are less severe: with the level
  // at AV_LOG_WARNING (24), an info message (32) stops here.
  if (level > av_log_get_level()) {
    return;
  }
  char text[4096];
  va_list copy;
  // vsnprintf consumes the list it is given, so it works on a copy and the caller's stays usable.
  // It cuts text beyond 4095 characters and still terminates it.
  va_copy(copy, arguments);
  std::vsnprintf(text, sizeof(text), format, copy);
  va_end(copy);
  logFfmpegMessage(level, text);
}

}  // namespace

void logFfmpegMessage(int level, const char* text) {
  std::shared_ptr<spdlog::logger> logger;
  {
    // Only the pointer is copied under the lock; the copy keeps the logger alive, and the logging
    // itself runs without holding the mutex.
    std::lock_guard lock(g_ffmpegLoggerMutex);
    logger = g_ffmpegLogger;
  }
  if (!logger) {
    return;
  }
  std::string_view message(text);
  // FFmpeg messages usually end in a newline, and the logger adds its own, which would leave blank
  // lines.
  if (message.ends_with('\n')) {
    message.remove_suffix(1);
  }
  spdlog::level::level_enum target = spdlog::level::trace;
  switch (level) {
    case AV_LOG_PANIC:
    case AV_LOG_ERROR:
      target = spdlog::level::err;
      break;
    case AV_LOG_FATAL:
      target = spdlog::level::critical;
      break;
    case AV_LOG_WARNING:
      target = spdlog::level::warn;
      break;
    case AV_LOG_INFO:
      target = spdlog::level::info;
      break;
    default:
      break;
  }
  // The text goes in as an argument, so braces in it are not taken for format fields.
  logger->log(target, "{}", message);
}

Factory::Factory(agrpc::GrpcContext& context, bool headless, bool allowHardwareDecoding,
                 std::shared_ptr<AudioSource> audioSource, const IService::PeerConnectionFactoryMaker& maker)
    : signalling_(std::make_shared<GrpcTaskRunner>(context)) {
  {
    std::lock_guard lock(g_ffmpegLoggerMutex);
    g_ffmpegLogger = registeredLogger("ffmpeg");
  }
  av_log_set_level(AV_LOG_WARNING);
  av_log_set_callback(ffmpegCallback);

  if (!maker) {
    registeredLogger("driftwing_service")->warn("no WebRTC factory given");
    return;
  }
  Rtc::FactoryDependencies dependencies;
  dependencies.signalling = signalling_;
  dependencies.videoDecoders = std::make_shared<H2645DecoderFactory>(headless, allowHardwareDecoding);
  // The application's microphone source when it gives one, else the default devices through cubeb;
  // headless services without a source leave the layer its own default.
  if (audioSource) {
    dependencies.audioDevice = std::make_shared<ExternalAudioDeviceModule>(std::move(audioSource));
  } else if (!headless) {
    dependencies.audioDevice = std::make_shared<CubebAudioDeviceModule>();
  }
  factory_ = maker(dependencies);
}

Factory::~Factory() {
  // Dropped before the runner is detached, so that the layer's teardown still has a working
  // signalling runner.
  factory_.reset();
  // Completions still queued for the signalling runner must not reach a gone client.
  signalling_->detach();
}

// Depends on nothing but the given ICE servers; the other settings are fixed. In WebRTC terms,
// max-bundle puts all media on one transport, and implicit rollback lets a remote offer displace a
// pending local one.
Rtc::PeerConnectionConfig Factory::peerConnectionConfig(const std::vector<Rtc::IceServer>& iceServers) {
  Rtc::PeerConnectionConfig config;
  config.iceServers = iceServers;
  config.iceTransportPolicy = Rtc::IceTransportPolicy::kAll;
  config.bundlePolicy = Rtc::BundlePolicy::kMaxBundle;
  config.tcpCandidates = true;
  config.audioJitterBufferMaxPackets = 30;
  config.implicitRollback = true;
  return config;
}

std::shared_ptr<Rtc::PeerConnection> Factory::createPeerConnection(Rtc::PeerConnectionObserver* observer,
                                                                   const std::vector<Rtc::IceServer>& iceServers,
                                                                   bool fragmentedRtp) {
  if (observer == nullptr || !factory_) {
    return nullptr;
  }
  Rtc::PeerConnectionConfig config = peerConnectionConfig(iceServers);
  if (fragmentedRtp) {
    // Every transport reassembles the fragments of large RTP packets below SRTP; the budget and
    // age limit bound the memory that pending fragments may hold.
    config.datagramHook = [] {
      return std::make_unique<Rtc::RtpFragmentReassembler>(kFragmentBudgetBytes, kFragmentMaxAgeMs, &logFragments);
    };
  }
  return factory_->createPeerConnection(observer, config);
}

std::shared_ptr<Rtc::MediaTrack> Factory::createTrack(const std::string& id) {
  if (!factory_) {
    return nullptr;
  }
  Rtc::AudioOptions options;
  options.echoCancellation = true;
  options.autoGainControl = true;
  options.noiseSuppression = true;
  options.highpassFilter = true;
  return factory_->createAudioTrack(id, options);
}

}  // namespace Orvo::Driftwing
