#include "rtsp_stream_impl.h"

#include "init_logger.h"
#include "rpc_client/redacting_message_printer.h"
#include "videowall/utils/audio/decoder_impl.h"
#include "videowall/utils/audio/sink_impl.h"
#include "videowall/utils/av_deleters.h"
#include "videowall/utils/camera_timeline.h"
#include "videowall/utils/ffmpeg_err2str.h"
#include "videowall/utils/master_clock.h"
#include "videowall/utils/video/decoder_impl.h"
#include "videowall/utils/video/sink_impl.h"

#include <spdlog/spdlog.h>

#include <chrono>
#include <cmath>
#include <exception>
#include <optional>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/frame.h>
}

namespace desktop::videowall::rtsp {

namespace utils = orvo::desktop::utils;

namespace {

// Microseconds without network progress after which opening or reading fails.
constexpr const char* kNetworkTimeout = "5000000";
constexpr std::chrono::milliseconds kDefaultRefreshPeriod{10};

// Moves the packet's times by `seconds`.
void shiftPacket(AVPacket& packet, AVRational timeBase, double seconds) {
  const auto ticks = std::llround(seconds / av_q2d(timeBase));
  if (packet.pts != AV_NOPTS_VALUE) {
    packet.pts += ticks;
  }
  if (packet.dts != AV_NOPTS_VALUE) {
    packet.dts += ticks;
  }
}

}  // namespace

// Everything open() builds, freed as a whole: the decoders first (joining their threads and, through
// them, the sinks they own), the demuxer last.
struct StreamImpl::Pipeline {
  std::shared_ptr<AVFormatContext> demuxer;
  std::shared_ptr<utils::video::Decoder> videoDecoder;
  std::shared_ptr<utils::audio::Decoder> audioDecoder;
  std::weak_ptr<utils::video::Sink> videoSink;
  std::weak_ptr<utils::audio::Sink> audioSink;
  int videoStreamIndex = AVERROR_STREAM_NOT_FOUND;
  int audioStreamIndex = AVERROR_STREAM_NOT_FOUND;
  std::optional<utils::CameraTimeline> timeline;
};

StreamImpl::StreamImpl(std::string url)
    : StreamImpl(std::move(url), [] { return std::make_shared<utils::audio::SinkImpl>(); }) {}

StreamImpl::StreamImpl(std::string url, AudioSinkMaker makeAudioSink)
    : _url(std::move(url)),
      _clock(std::make_shared<utils::MasterClock>()),
      _logger(namedLogger("rtsp_stream")),
      _makeAudioSink(std::move(makeAudioSink)) {
  _reader = std::thread([this] { run(); });
}

StreamImpl::~StreamImpl() {
  // Also interrupts a connection attempt or a read in progress.
  setState(State::kStreamBrokenConnection);
  if (_reader.joinable()) {
    _reader.join();
  }
  std::unique_ptr<Pipeline> pipeline;
  {
    std::lock_guard lock(_pipelineMutex);
    pipeline = std::move(_pipeline);
  }
}

void StreamImpl::setStateCallback(std::function<void(State)> callback) {
  std::lock_guard lock(_stateMutex);
  _stateCallback = std::move(callback);
  if (_stateCallback) {
    _stateCallback(_state.load());
  }
}

void StreamImpl::setFrameCallback(std::function<void(std::shared_ptr<AVFrame>)> callback) {
  std::lock_guard lock(_frameCallbackMutex);
  _frameCallback = std::move(callback);
}

bool StreamImpl::isConnected() const {
  return _state.load() == State::kStreamConnected;
}

bool StreamImpl::isAudioMuted() const {
  return _muted.load();
}

void StreamImpl::muteAudio(bool muted) {
  _muted = muted;
  applyMute();
}

void StreamImpl::applyMute() {
  // The flag is read under the lock: whoever applies last applies the latest choice.
  std::lock_guard lock(_pipelineMutex);
  if (_pipeline) {
    if (auto sink = _pipeline->audioSink.lock()) {
      sink->muteAudio(_muted.load());
    }
  }
}

bool StreamImpl::hasAudio() const {
  std::lock_guard lock(_pipelineMutex);
  if (!_pipeline) {
    return false;
  }
  const auto sink = _pipeline->audioSink.lock();
  return sink && sink->playing();
}

void StreamImpl::setState(State state) {
  try {
    std::lock_guard lock(_stateMutex);
    const State current = _state.load();
    if (state == current || current == State::kStreamBrokenConnection) {
      return;
    }
    _state = state;
    if (_stateCallback) {
      _stateCallback(state);
    }
  } catch (const std::exception&) {
    // A failing user callback must not take the reader or the destructor down.
  }
}

int StreamImpl::interrupt(void* self) {
  return static_cast<StreamImpl*>(self)->_state.load() == State::kStreamBrokenConnection ? AVERROR_EXIT : 0;
}

bool StreamImpl::open() {
  if (_state.load() == State::kStreamBrokenConnection) {
    return false;
  }
  auto pipeline = std::make_unique<Pipeline>();

  AVFormatContext* context = avformat_alloc_context();
  if (context == nullptr) {
    _logger->error("{}: Open Input: {}", "open", utils::ffmpeg_err2str(AVERROR(ENOMEM)));
    return false;
  }
  context->interrupt_callback.callback = &StreamImpl::interrupt;
  context->interrupt_callback.opaque = this;
  AVDictionary* options = nullptr;
  av_dict_set(&options, "rw_timeout", kNetworkTimeout, 0);
  av_dict_set(&options, "timeout", kNetworkTimeout, 0);
  // The RTSP demuxer only: the address never selects another demuxer or a local protocol.
  int result = avformat_open_input(&context, _url.c_str(), av_find_input_format("rtsp"), &options);
  av_dict_free(&options);
  if (result < 0) {
    // avformat_open_input frees the context when it fails.
    _logger->error("{}: Open Input: {}", "open", utils::ffmpeg_err2str(result));
    return false;
  }
  // The camera sends from its answer to PLAY on: the stream's first picture is due now. Probing the
  // stream (below) reads the pictures of up to a second or more before it returns; a clock started
  // after it would show every picture that much after it arrived, for as long as the stream plays.
  const double played = utils::monotonicSeconds();
  pipeline->demuxer = std::shared_ptr<AVFormatContext>(context, utils::FormatContextDeleter{});

  result = avformat_find_stream_info(context, nullptr);
  if (result < 0) {
    _logger->error("{}: Can't find stream info: {}", "open", utils::ffmpeg_err2str(result));
    return false;
  }

  pipeline->videoStreamIndex = av_find_best_stream(context, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  if (pipeline->videoStreamIndex < 0) {
    _logger->error("{}: Open Input error: No Video Stream", "open");
    return false;
  }
  pipeline->audioStreamIndex =
      av_find_best_stream(context, AVMEDIA_TYPE_AUDIO, -1, pipeline->videoStreamIndex, nullptr, 0);
  if (pipeline->audioStreamIndex < 0) {
    pipeline->audioStreamIndex = AVERROR_STREAM_NOT_FOUND;
    _logger->warn("Open Input warning: No Audio Stream");
  }

  _logger->info("{}: The stream is opened, url [{}]", "open",
                orvo::desktop::rpc::RedactingMessagePrinter::redactUrls(_url));

  if (context->start_time == AV_NOPTS_VALUE) {
    _logger->error("{}: Failed to init clock", "open");
    return false;
  }
  AVStream* videoStream = context->streams[pipeline->videoStreamIndex];
  const AVRational rate = av_guess_frame_rate(context, videoStream, nullptr);
  std::chrono::milliseconds period = kDefaultRefreshPeriod;
  if (rate.num > 0 && rate.den > 0) {
    period = std::chrono::milliseconds(static_cast<long long>(1000.0 / av_q2d(rate)));
  }

  auto videoSink = std::make_shared<utils::video::SinkImpl>();
  const bool videoSinkReady = videoSink->init(
      _clock,
      [this](std::unique_ptr<AVFrame, utils::AVFrameDeleter> frame) {
        std::lock_guard lock(_frameCallbackMutex);
        if (_frameCallback) {
          _frameCallback(std::shared_ptr<AVFrame>(frame.release(), utils::AVFrameDeleter{}));
        }
      },
      period);
  if (!videoSinkReady) {
    _logger->error("{}: Open Input error: Couldn't init video sink", "open");
    return false;
  }
  auto videoDecoder = std::make_shared<utils::video::DecoderImpl>();
  if (!videoDecoder->init(videoStream, videoSink)) {
    _logger->error("{}: Open Input error: Failed to init Video Decoder", "open");
    return false;
  }
  pipeline->videoSink = videoSink;
  pipeline->videoDecoder = std::move(videoDecoder);

  if (pipeline->audioStreamIndex >= 0) {
    std::shared_ptr<utils::audio::Sink> audioSink = _makeAudioSink ? _makeAudioSink() : nullptr;
    if (!audioSink || !audioSink->init(_clock)) {
      pipeline->audioStreamIndex = AVERROR_STREAM_NOT_FOUND;
      _logger->warn("{}: Open Input error: Failed to create / init Audio Sink", "open");
    } else {
      auto audioDecoder = std::make_shared<utils::audio::DecoderImpl>();
      if (!audioDecoder->init(context->streams[pipeline->audioStreamIndex], audioSink)) {
        _logger->warn("{}: Open Input error: Failed to init Audio Decoder", "open");
        pipeline->audioStreamIndex = AVERROR_STREAM_NOT_FOUND;
      } else {
        pipeline->audioSink = audioSink;
        pipeline->audioDecoder = std::move(audioDecoder);
      }
    }
  }

  if (!_clock->running.load()) {
    // Sound cannot follow a clock started at PLAY: a sound packet arrives its own length after its time at the
    // earliest, and the audio sink, finding each one behind the clock, would squeeze it and then wait in silence,
    // for as long as the stream plays. A stream whose sound plays starts its clock the margin its sound needs
    // after PLAY; its pictures follow that clock too, for the two to stay together.
    const double started = pipeline->audioSink.expired() ? played : played + kSoundMarginSeconds;
    utils::startClock(*_clock, static_cast<double>(context->start_time) / 1000000.0, started);
    pipeline->timeline.emplace(*_clock, started - played);
  }
  _logger->info("{}: The stream start time is {}", "open", utils::masterTime(*_clock));

  {
    std::lock_guard lock(_pipelineMutex);
    _pipeline = std::move(pipeline);
  }
  setState(State::kStreamConnected);
  _logger->info("{}: Connected", "open");
  return true;
}

void StreamImpl::run() {
  if (!open()) {
    setState(State::kStreamBrokenConnection);
  }
  applyMute();
  readPackets();
  // Joins the decoders' threads and, through them, the sinks'; outside the lock, so that the users'
  // calls never wait for that.
  std::unique_ptr<Pipeline> pipeline;
  {
    std::lock_guard lock(_pipelineMutex);
    pipeline = std::move(_pipeline);
  }
}

void StreamImpl::readPackets() {
  // Only this thread changes the pipeline, so it reads it without the lock.
  Pipeline* pipeline = _pipeline.get();
  if (pipeline == nullptr) {
    return;
  }
  AVFormatContext* context = pipeline->demuxer.get();
  while (_state.load() == State::kStreamConnected) {
    std::unique_ptr<AVPacket, utils::AVPacketDeleter> packet(av_packet_alloc());
    if (!packet) {
      setState(State::kStreamBrokenConnection);
      break;
    }
    const int result = av_read_frame(context, packet.get());
    if (result < 0) {
      _logger->error("{}: Read Frame: {}", "run", utils::ffmpeg_err2str(result));
      if (result == AVERROR(EAGAIN)) {
        continue;
      }
      setState(State::kStreamBrokenConnection);
      break;
    }
    const bool timed = packet->pts != AV_NOPTS_VALUE;
    const AVStream* stream = context->streams[packet->stream_index];
    double time = static_cast<double>(packet->pts) * av_q2d(stream->time_base);
    const bool played = packet->stream_index == pipeline->videoStreamIndex ||
                        packet->stream_index == pipeline->audioStreamIndex;
    if (timed && played && pipeline->timeline) {
      const double placed = pipeline->timeline->place(packet->stream_index, time, utils::monotonicSeconds());
      shiftPacket(*packet, stream->time_base, placed - time);
      time = placed;
    }
    if (packet->stream_index == pipeline->videoStreamIndex) {
      // A picture without a time still goes to the decoder, which shows only timed ones: the demuxer gives a
      // camera's first key frame without one, and every picture up to the camera's next key frame refers to it.
      if (timed && !_clock->videoTimeValid.load() && !utils::setVideoTime(*_clock, time)) {
        setState(State::kStreamBrokenConnection);
        break;
      }
      if (!pipeline->videoDecoder->push(std::move(packet))) {
        _logger->error("{}: video decoder push failure", "run");
        setState(State::kStreamBrokenConnection);
        break;
      }
    } else if (timed && packet->stream_index == pipeline->audioStreamIndex) {
      if (!_clock->audioTimeValid.load() && !utils::setAudioTime(*_clock, time)) {
        setState(State::kStreamBrokenConnection);
        break;
      }
      pipeline->audioDecoder->push(std::move(packet));
    }
  }
}

}  // namespace desktop::videowall::rtsp
