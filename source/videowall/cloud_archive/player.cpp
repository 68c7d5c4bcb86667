#include "videowall/cloud_archive/player.h"

#include "videowall/cloud_archive/audio_feed.h"
#include "videowall/cloud_archive/audio_filter.h"
#include "videowall/cloud_archive/av_seconds.h"
#include "videowall/cloud_archive/clock.h"
#include "videowall/cloud_archive/frame_q.h"
#include "videowall/cloud_archive/packet_q.h"
#include "videowall/cloud_archive/segment_demuxer.h"
#include "videowall/cloud_archive/video_delay.h"
#include "videowall/cloud_archive/video_frame_decoder.h"
#include "videowall/stores/framework/queued_call.h"
#include "videowall/utils/audio/cubeb_audio_output.h"
#include "videowall/utils/audio/null_audio_output.h"
#include "videowall/utils/master_clock.h"

#include <QTimer>

#include <spdlog/spdlog.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <limits>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/samplefmt.h>
}

namespace Orvo::CloudArchive {

namespace {

using std::chrono::microseconds;
using orvo::desktop::utils::audio::AudioOutput;

constexpr int kSeekNone = 0;
constexpr int kSeekPreviousFrame = 1;
constexpr int kSeekTo = 2;

// A next fragment starting sooner than this after the current one ends is played on without a notice.
constexpr std::int64_t kGlueMicroseconds = 600000;
constexpr auto kFragmentWait = std::chrono::milliseconds(30);
constexpr auto kDrainPoll = std::chrono::milliseconds(10);
constexpr double kMaxQueuedSeconds = 2.0;
// Silence is made in blocks of at most this much media time.
constexpr double kSilenceBlockSeconds = 0.1;
// A fragment's sound missing for longer than this, where its pictures are, is filled with silence; shorter
// gaps are those between a seek's target and the next sound packet.
constexpr double kSoundGapSeconds = 0.05;
// Pictures read this far past a fragment's sound have silence in its place up to that distance behind
// them: the sound of a stretch is read within it, while the pictures are read two seconds ahead of play.
constexpr double kSoundLeadSeconds = 1.0;
constexpr int kDefaultDeviceRate = 16000;

std::unique_ptr<AudioOutput> defaultAudioOutput() {
  return std::make_unique<orvo::desktop::utils::audio::CubebAudioOutput>(
      spdlog::default_logger(),
      orvo::desktop::utils::audio::CubebAudioOutput::Names{"Orvo Cloud Archive Player", "Cloud Archive Stream",
                                                           kDefaultDeviceRate});
}

void registerMetaTypes() {
  static const bool registered = [] {
    qRegisterMetaType<std::shared_ptr<AVFrame>>();
    qRegisterMetaType<FragmentInterval>();
    return true;
  }();
  (void)registered;
}

}  // namespace

class Player::Private {
public:
  Private(Player* q, AudioOutputFactory audioOutputFactory)
      : q(q), audioOutputFactory(std::move(audioOutputFactory)) {
    frameTimer.setSingleShot(true);
    frameTimer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&frameTimer, &QTimer::timeout, q, [this] { onFrameTimer(); });
  }

  // Read thread.
  void readThread();
  void packetReadLoop(std::int64_t from);
  // Queues silence from `soundUntil` (media seconds) to `until` when that is more than `minimumGap`.
  void fillSilence(double& soundUntil, double until, double minimumGap);
  std::optional<std::int64_t> doSeek(std::int64_t target, bool previousFrame, std::uint64_t counter);
  // Whether a fragment starts within the glue after the one being read ends.
  bool nextFollowsOn();
  void waitEndOfPlay(const FragmentRef& current);
  void flushPacketQueues();
  bool requestPending() const { return seekKind.load() != kSeekNone; }

  // Decoder threads and the audio device.
  void videoThread();
  void audioThread();
  std::unique_ptr<AudioOutput> openAudioOutput();
  void decodeAudio(AVCodecContext& codec, AudioFilter& filter, const Packet& packet, double filterSpeed,
                   std::optional<double>& nextPts);
  void putSilence(const Packet& packet, int rate);
  void processAudioCallback(std::uint8_t* buffer, long length);

  // Main thread.
  void internalTogglePause();
  void applyVolume();
  void onFrameTimer();
  bool refreshVideo(double& remaining);
  double computeVideoDelay(double delay);
  void request(int kind, std::int64_t target);

  Player* q;
  AudioOutputFactory audioOutputFactory;

  std::mutex fragmentsMutex;
  std::condition_variable fragmentsCondition;
  FragmentIndex fragments;

  // Follows the stop: a fragment being opened as the player stops gives up at once.
  SegmentDemuxer segment{&stopped};
  FragmentInterval segmentInterval{microseconds(0), microseconds(0)};
  bool segmentIsMain = false;
  // The last seek fell past the fragment's last picture, for the fragment that follows on to show.
  bool seekLeftForNext = false;
  // The previous-frame request whose fragment-start notice is out: nothing to read until a newer one.
  std::uint64_t prevSegmentNoticeCounter = std::numeric_limits<std::uint64_t>::max();

  PacketQ audioPackets;
  PacketQ videoPackets;
  FrameQ videoFrames{3};
  FrameQ audioFrames{9};

  std::mutex seekMutex;
  std::atomic<int> seekKind{kSeekNone};
  std::int64_t seekTarget = 0;
  std::atomic<std::uint64_t> seekCounter{0};

  std::atomic<Quality> preferredQuality{Quality::Auto};
  std::atomic<bool> stopped{true};
  std::atomic<bool> paused{false};
  std::atomic<bool> stepMode{false};
  std::atomic<bool> videoBusy{false};
  std::atomic<bool> muted{false};
  std::atomic<int> speed{100};

  std::thread reader;
  std::thread videoDecoder;
  std::thread audioPlayer;

  // Main thread only.
  double pauseStart = 0;
  double frameTimerValue = 0;
  double lastShownPts = 0;
  QTimer frameTimer;

  Clock audioClock;
  // The output the audio thread opened; guarded so the main thread can set its volume and read its latency.
  std::mutex outputMutex;
  AudioOutput* output = nullptr;
  std::atomic<int> deviceRate{kDefaultDeviceRate};

  // Made by the audio thread before the device starts, used by the device's thread.
  std::unique_ptr<AudioFeed> feed;
};

// ---------------------------------------------------------------------------------------------------
// Read thread

void Player::Private::flushPacketQueues() {
  audioPackets.flush();
  videoPackets.flush();
  // The decoders keep the open fragment's contexts even when the flush overtook their codec packets.
  if (segment.audioCodec()) {
    audioPackets.put(Packet{nullptr, segment.audioCodec(), 0, 0, true});
  }
  if (segment.videoCodec()) {
    videoPackets.put(Packet{nullptr, segment.videoCodec(), 0, 0, true});
  }
  audioClock.setQueueTag(audioPackets.tag());
}

void Player::Private::readThread() {
  std::int64_t target = 0;
  bool previousFrame = false;
  while (!stopped) {
    std::uint64_t counter = seekCounter;
    if (requestPending()) {
      std::lock_guard lock(seekMutex);
      const int kind = seekKind;
      if (kind != kSeekNone) {
        target = seekTarget;
        counter = seekCounter;
        previousFrame = kind == kSeekPreviousFrame;
        if (kind == kSeekTo) {
          flushPacketQueues();
          seekKind = kSeekNone;
        }
      }
    }
    if (previousFrame && counter == prevSegmentNoticeCounter) {
      // The owner was told this request starts a fragment; reopening it would only repeat the notice.
      std::unique_lock lock(fragmentsMutex);
      fragmentsCondition.wait_for(lock, kFragmentWait);
      continue;
    }

    std::optional<FragmentRef> current;
    std::optional<FragmentRef> next;
    std::optional<QByteArray> bytes;
    {
      std::unique_lock lock(fragmentsMutex);
      current = fragments.findFragmentToPlay(microseconds(target), preferredQuality);
      if (!current) {
        fragmentsCondition.wait_for(lock, kFragmentWait);
        continue;
      }
      next = fragments.findFragmentToPlay(current->interval.upper(), preferredQuality);
      bytes = fragments.bytes(current->id, current->isMain);
      if (!bytes) {
        fragmentsCondition.wait_for(lock, kFragmentWait);
        continue;
      }
    }
    segmentInterval = current->interval;
    segmentIsMain = current->isMain;

    // A fragment whose download ended without bytes is passed over like one that does not open.
    if (bytes->isEmpty() || !segment.open(std::move(*bytes))) {
      spdlog::critical("init segment failed {}", current->id);
    } else {
      // The decoders switch to this fragment's contexts before its first packet.
      if (segment.videoCodec()) {
        videoPackets.put(Packet{nullptr, segment.videoCodec(), 0, 0, true});
      }
      if (segment.audioCodec()) {
        audioPackets.put(Packet{nullptr, segment.audioCodec(), 0, 0, true});
      }
      spdlog::critical("Init segment start_time={} dur={} ival l={} u={}", segment.format()->start_time,
                       segment.format()->duration, segmentInterval.lower().count(), segmentInterval.upper().count());
      seekLeftForNext = false;
      if (target > segmentInterval.lower().count()) {
        doSeek(target, previousFrame, counter);
      }
      // A seek the next fragment shows has nothing to read here.
      if (!seekLeftForNext) {
        packetReadLoop(std::max(target, segmentInterval.lower().count()));
      }
    }
    segment.close();

    if (!next || next->interval.lower().count() - current->interval.upper().count() >= kGlueMicroseconds) {
      waitEndOfPlay(*current);
      if (next) {
        spdlog::debug("NEXT segment is {}", next->id);
      }
    }
    target = current->interval.upper().count();
    previousFrame = false;
  }
}

void Player::Private::waitEndOfPlay(const FragmentRef& current) {
  const std::uint64_t counter = seekCounter;
  while (!stopped && !requestPending()) {
    if (!videoBusy && audioPackets.isEmpty() && videoPackets.isEmpty() && audioFrames.isEmpty() &&
        videoFrames.isEmpty()) {
      {
        std::lock_guard lock(seekMutex);
        flushPacketQueues();
      }
      const FragmentInterval interval = current.interval;
      desktop::videowall::queueCall(q, [this, interval, counter] {
        if (paused || stepMode || seekCounter != counter) {
          return;
        }
        spdlog::critical("PLAY ENDED");
        Q_EMIT q->segmentPlayEnded(interval);
      });
      return;
    }
    std::this_thread::sleep_for(kDrainPoll);
  }
}

void Player::Private::packetReadLoop(std::int64_t from) {
  double showFrom = static_cast<double>(from);
  AVFormatContext* format = segment.format();
  // Where a fragment has no sound, all through or in part, silence takes the sound's place as far as its
  // pictures reach (media seconds): the audio clock then runs through it at its pictures' pace, and the
  // next fragment's sound, read while these pictures play, waits for its own time.
  double soundUntil = showFrom / 1000000.0;
  double picturesUntil = soundUntil;
  while (!stopped) {
    const Quality quality = preferredQuality;
    if ((quality == Quality::Main && !segmentIsMain) || (quality == Quality::Sub && segmentIsMain)) {
      return;
    }
    if (requestPending()) {
      std::int64_t target = 0;
      bool previousFrame = false;
      std::uint64_t counter = 0;
      {
        std::lock_guard lock(seekMutex);
        target = seekTarget;
        previousFrame = seekKind == kSeekPreviousFrame;
        counter = seekCounter;
      }
      const std::optional<std::int64_t> position = doSeek(target, previousFrame, counter);
      if (!position) {
        return;
      }
      std::lock_guard lock(seekMutex);
      if (seekCounter != counter) {
        return;
      }
      flushPacketQueues();
      seekKind = kSeekNone;
      showFrom = static_cast<double>(*position);
      soundUntil = showFrom / 1000000.0;
      picturesUntil = soundUntil;
    }
    if (audioPackets.duration() > kMaxQueuedSeconds || videoPackets.duration() > kMaxQueuedSeconds) {
      std::this_thread::sleep_for(kDrainPoll);
      continue;
    }
    std::unique_ptr<AVPacket, orvo::desktop::utils::AVPacketDeleter> packet(av_packet_alloc());
    if (!packet || av_read_frame(format, packet.get()) < 0) {
      fillSilence(soundUntil, picturesUntil, kSoundGapSeconds);
      // The decoder holds its last pictures back until it is told that no packet follows.
      if (segment.videoStream() >= 0) {
        videoPackets.put(Packet{nullptr, nullptr, 0, 0, true, true});
      }
      return;
    }
    const int index = packet->stream_index;
    if (index != segment.videoStream() && index != segment.audioStream()) {
      continue;
    }
    const AVRational timeBase = format->streams[index]->time_base;
    const std::int64_t timestamp = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
    const double time = seconds(timeBase, timestamp) * 1000000.0;
    const double duration = seconds(timeBase, packet->duration);
    const bool show = time >= showFrom || std::abs(time - showFrom) <= 1e-12 * std::min(std::abs(time), showFrom);
    if (index == segment.videoStream()) {
      if (show) {
        picturesUntil = std::max(picturesUntil, time / 1000000.0 + duration);
        if (segment.audioStream() < 0) {
          fillSilence(soundUntil, picturesUntil, 0);
        } else {
          fillSilence(soundUntil, picturesUntil - kSoundLeadSeconds, kSoundGapSeconds);
        }
      }
      videoPackets.put(Packet{std::move(packet), nullptr, duration, 0, show});
    } else if (show) {
      fillSilence(soundUntil, time / 1000000.0, kSoundGapSeconds);
      soundUntil = std::max(soundUntil, time / 1000000.0 + duration);
      audioPackets.put(Packet{std::move(packet), nullptr, duration, 0, show});
    }
  }
}

void Player::Private::fillSilence(double& soundUntil, double until, double minimumGap) {
  if (until - soundUntil <= minimumGap) {
    return;
  }
  // A jump in the times is no stretch to wait through.
  if (until - soundUntil <= kMaxQueuedSeconds) {
    audioPackets.put(Packet{nullptr, nullptr, until - soundUntil, 0, true, false, true, soundUntil});
  }
  soundUntil = until;
}

std::optional<std::int64_t> Player::Private::doSeek(std::int64_t target, bool previousFrame, std::uint64_t counter) {
  const std::int64_t lower = segmentInterval.lower().count();
  const std::int64_t upper = segmentInterval.upper().count();
  seekLeftForNext = false;
  if (target < lower - 1 || target > upper || segment.format() == nullptr) {
    spdlog::critical("{} {}-{} {}", target, lower, upper, previousFrame);
    spdlog::debug("seek is in other segment");
    return std::nullopt;
  }
  audioClock.setQueueTag(audioPackets.tag());
  SegmentDemuxer::Entry entry = segment.seekToEntry(target, previousFrame, segmentInterval);
  if (entry.kind == SegmentDemuxer::Entry::Kind::AfterLastFrame && !nextFollowsOn()) {
    // No fragment follows on to show this time: the last picture is the one shown at it, the one before
    // any time past it.
    entry = segment.seekToEntry(target, true, segmentInterval);
  }
  seekLeftForNext = entry.kind == SegmentDemuxer::Entry::Kind::AfterLastFrame;
  if (entry.kind == SegmentDemuxer::Entry::Kind::FirstFrame && prevSegmentNoticeCounter != counter) {
    const FragmentInterval interval = segmentInterval;
    prevSegmentNoticeCounter = counter;
    desktop::videowall::queueCall(q, [this, interval, counter] {
      if (seekCounter == counter) {
        Q_EMIT q->needGoPrevSegment(interval);
      }
    });
  }
  if (entry.kind != SegmentDemuxer::Entry::Kind::Found) {
    return std::nullopt;
  }
  return entry.position;
}

bool Player::Private::nextFollowsOn() {
  const std::int64_t upper = segmentInterval.upper().count();
  std::lock_guard lock(fragmentsMutex);
  const std::optional<FragmentRef> next = fragments.findFragmentToPlay(segmentInterval.upper(), preferredQuality);
  return next && next->interval.lower().count() - upper < kGlueMicroseconds;
}

// ---------------------------------------------------------------------------------------------------
// Decoder threads and the audio device

void Player::Private::videoThread() {
  VideoFrameDecoder decoder([this](Frame frame) { videoFrames.put(std::move(frame)); });
  while (true) {
    Packet packet = videoPackets.get();
    videoBusy = true;
    if (packet.packet) {
      decoder.decode(packet);
    } else if (packet.codec) {
      decoder.setCodec(std::move(packet.codec));
    } else if (packet.endOfFragment) {
      decoder.drain();
    } else if (videoPackets.isShutdown()) {
      videoBusy = false;
      return;
    } else {
      decoder.flush();
    }
    videoBusy = false;
  }
}

std::unique_ptr<AudioOutput> Player::Private::openAudioOutput() {
  std::unique_ptr<AudioOutput> device = audioOutputFactory ? audioOutputFactory() : defaultAudioOutput();
  const auto data = [this](std::uint8_t* buffer, long frames) { processAudioCallback(buffer, frames * 2); };
  // A device that stops for good would leave decoded sound queued for ever and hold the pictures back
  // with it: from then on the sound is dropped and the pictures keep their own time.
  const auto failed = [this] {
    spdlog::critical("audio output failed, playing without sound");
    audioFrames.shutdown();
  };
  if (device && device->open(data, failed)) {
    return device;
  }
  // Without a sound device the pictures still need an audio clock that runs, so the sound goes nowhere.
  spdlog::critical("no audio output, playing silently");
  auto silent = std::make_unique<orvo::desktop::utils::audio::NullAudioOutput>(kDefaultDeviceRate);
  silent->open(data, nullptr);
  return silent;
}

void Player::Private::audioThread() {
  std::unique_ptr<AudioOutput> device = openAudioOutput();
  const int rate = device->sampleRate();
  spdlog::critical("cubeb sr={} latency={}", rate, device->latencyFrames());
  feed = std::make_unique<AudioFeed>(audioFrames, audioPackets, audioClock, rate);
  deviceRate = rate;
  {
    std::lock_guard lock(outputMutex);
    output = device.get();
  }
  desktop::videowall::queueCall(q, [this] { applyVolume(); });
  device->start();

  double filterSpeed = speed / 100.0;
  std::uint64_t filterTag = kNoTag;
  bool filterBuilt = false;
  std::unique_ptr<AudioFilter> filter;
  std::shared_ptr<AVCodecContext> codec;
  std::optional<double> nextPts;
  while (true) {
    Packet packet = audioPackets.get();
    if (packet.silence) {
      putSilence(packet, rate);
      continue;
    }
    if (!packet.packet) {
      if (packet.codec) {
        codec = std::move(packet.codec);
        // A fragment's audio may differ from the last one's: its tempo filter is built for its own format.
        filterBuilt = false;
      } else if (audioPackets.isShutdown()) {
        break;
      } else if (codec) {
        avcodec_flush_buffers(codec.get());
      }
      continue;
    }
    const double currentSpeed = speed / 100.0;
    if (!(filterBuilt && currentSpeed == filterSpeed && packet.tag == filterTag)) {
      if (!codec) {
        filterTag = packet.tag;
        continue;
      }
      filterSpeed = currentSpeed;
      filterTag = packet.tag;
      filterBuilt = true;
      nextPts.reset();
      AudioFilter::AudioFormat format{codec->sample_rate, codec->sample_fmt, codec->ch_layout};
      const std::string tempo = AudioFilter::tempoDescription(filterSpeed);
      filter = tempo.empty() ? nullptr : AudioFilter::create(tempo, format, format);
      if (!filter) {
        spdlog::error("no audio at speed {}", filterSpeed);
      }
    }
    // A speed whose filter does not build plays without sound until the speed or the run changes.
    if (codec && filter) {
      decodeAudio(*codec, *filter, packet, filterSpeed, nextPts);
    }
  }

  {
    std::lock_guard lock(outputMutex);
    output = nullptr;
  }
  device->close();
  feed.reset();
}

void Player::Private::decodeAudio(AVCodecContext& codec, AudioFilter& filter, const Packet& packet,
                                  double filterSpeed, std::optional<double>& nextPts) {
  if (avcodec_send_packet(&codec, packet.packet.get()) < 0) {
    return;
  }
  std::unique_ptr<AVFrame, orvo::desktop::utils::AVFrameDeleter> decoded(av_frame_alloc());
  while (true) {
    const int result = avcodec_receive_frame(&codec, decoded.get());
    if (result == AVERROR(EAGAIN)) {
      return;
    }
    if (result < 0) {
      spdlog::error("audio decoder error");
      return;
    }
    if (!nextPts) {
      nextPts = seconds(codec.time_base, decoded->pts);
    }
    filter.write(*decoded);
    av_frame_unref(decoded.get());
    while (true) {
      std::unique_ptr<AVFrame, orvo::desktop::utils::AVFrameDeleter> filtered(av_frame_alloc());
      if (filter.read(*filtered) < 0) {
        break;
      }
      const double pts = *nextPts;
      *nextPts += static_cast<double>(filtered->nb_samples) / filtered->sample_rate * filterSpeed;
      audioFrames.put(Frame{std::move(filtered), pts, filterSpeed, packet.tag});
    }
  }
}

void Player::Private::putSilence(const Packet& packet, int rate) {
  // At the speed playing now; a speed below a hundredth plays as the slowest one, as the pictures do.
  const double silenceSpeed = std::max(speed.load(), 1) / 100.0;
  for (double from = packet.silenceFrom, left = packet.duration; left > 0; left -= kSilenceBlockSeconds) {
    const double block = std::min(left, kSilenceBlockSeconds);
    const auto samples = static_cast<int>(std::lround(block / silenceSpeed * rate));
    std::unique_ptr<AVFrame, orvo::desktop::utils::AVFrameDeleter> silent(av_frame_alloc());
    if (samples < 1 || !silent) {
      break;
    }
    silent->format = AV_SAMPLE_FMT_S16;
    silent->sample_rate = rate;
    silent->nb_samples = samples;
    av_channel_layout_default(&silent->ch_layout, 1);
    if (av_frame_get_buffer(silent.get(), 0) < 0) {
      return;
    }
    av_samples_set_silence(silent->data, 0, samples, 1, AV_SAMPLE_FMT_S16);
    audioFrames.put(Frame{std::move(silent), from, silenceSpeed, packet.tag});
    from += block;
  }
}

void Player::Private::processAudioCallback(std::uint8_t* buffer, long length) {
  if (stopped || paused) {
    std::memset(buffer, 0, static_cast<std::size_t>(length));
    return;
  }
  feed->fill(buffer, static_cast<std::size_t>(length));
}

// ---------------------------------------------------------------------------------------------------
// Main thread

void Player::Private::internalTogglePause() {
  spdlog::trace("toggle pause from {}", paused.load());
  const double at = orvo::desktop::utils::monotonicSeconds();
  if (paused) {
    frameTimerValue += at - pauseStart;
    paused = false;
  } else {
    paused = true;
    pauseStart = at;
  }
  audioClock.pause(paused);
}

void Player::Private::applyVolume() {
  std::lock_guard lock(outputMutex);
  if (output != nullptr) {
    output->setVolume(muted || stepMode || paused ? 0.0f : 1.0f);
  }
}

void Player::Private::onFrameTimer() {
  if (stopped) {
    return;
  }
  double remaining = 0.001;
  if (!paused) {
    while (!refreshVideo(remaining)) {
    }
  }
  frameTimer.start(std::max(0, static_cast<int>(remaining * 1000)));
}

bool Player::Private::refreshVideo(double& remaining) {
  Frame* current = videoFrames.peek();
  if (current == nullptr) {
    return true;
  }
  Frame* last = videoFrames.peekLast();
  if (requestPending() || current->tag != videoPackets.tag()) {
    videoFrames.next();
    return false;
  }
  const double at = orvo::desktop::utils::monotonicSeconds();
  if (last->tag != current->tag) {
    frameTimerValue = at;
  }
  double duration = last->tag == current->tag ? current->pts - last->pts : 0.0;
  if (duration > 2.0) {
    duration = 0.0;
  }
  // A speed below a hundredth cannot be timed: it plays as the slowest one.
  const double rate = std::max(speed.load(), 1) / 100.0;
  const double delay = computeVideoDelay(duration / rate);
  if (frameTimerValue + delay > at) {
    remaining = std::min(remaining, std::trunc((frameTimerValue + delay - at) * 1000.0) / 1000.0);
    return true;
  }
  frameTimerValue = delay > 0 && at - (frameTimerValue + delay) > 0.1 ? at : frameTimerValue + delay;
  lastShownPts = current->pts;

  const Frame* following = videoFrames.peekNext();
  if (!stepMode && following != nullptr && following->tag == current->tag &&
      at > frameTimerValue + (following->pts - current->pts) / rate) {
    Q_EMIT q->positionChanged(current->pts);
    videoFrames.next();
    return false;
  }
  const double pts = current->pts;
  if (current->frame) {
    std::shared_ptr<AVFrame> shown(current->frame.release(), [](AVFrame* frame) { av_frame_free(&frame); });
    Q_EMIT q->videoFrame(pts, std::move(shown));
  }
  Q_EMIT q->positionChanged(pts);
  videoFrames.next();
  if (stepMode && !paused) {
    internalTogglePause();
  }
  return true;
}

double Player::Private::computeVideoDelay(double delay) {
  auto [clock, clockSpeed] = audioClock.value();
  if (!std::isnan(clock) && !paused) {
    std::lock_guard lock(outputMutex);
    if (output != nullptr) {
      clock -= static_cast<double>(output->latencyFrames()) / deviceRate * clockSpeed;
    }
  }
  return syncVideoDelay(delay, lastShownPts, clock);
}

void Player::Private::request(int kind, std::int64_t target) {
  {
    std::lock_guard lock(seekMutex);
    if (seekKind == kind && seekTarget == target) {
      return;
    }
    seekTarget = target;
    seekKind = kind;
    ++seekCounter;
  }
  fragmentsCondition.notify_all();
}

// ---------------------------------------------------------------------------------------------------
// Player

Player::Player(QObject* parent) : Player(AudioOutputFactory{}, parent) {}

Player::Player(AudioOutputFactory audioOutput, QObject* parent)
    : QObject(parent), d(std::make_unique<Private>(this, std::move(audioOutput))) {
  registerMetaTypes();
}

Player::~Player() { stop(); }

void Player::addFragmentInfo(FragmentInterval interval, std::uint64_t id, bool main) {
  {
    std::lock_guard lock(d->fragmentsMutex);
    d->fragments.addFragmentInfo(interval, id, main);
  }
  d->fragmentsCondition.notify_all();
}

void Player::addFragment(std::uint64_t id, QByteArray bytes, bool main) {
  {
    std::lock_guard lock(d->fragmentsMutex);
    d->fragments.addFragment(id, std::move(bytes), main);
  }
  d->fragmentsCondition.notify_all();
}

void Player::removeFragment(std::uint64_t id, bool main) {
  std::lock_guard lock(d->fragmentsMutex);
  d->fragments.removeFragment(id, main);
}

void Player::setPreferredQuality(Quality quality) {
  spdlog::critical("set player quality {}", quality == Quality::Main ? "main" : "sub");
  d->preferredQuality = quality;
  d->fragmentsCondition.notify_all();
}

void Player::init() {
  if (!d->stopped) {
    return;
  }
  spdlog::critical("player::init");
  d->stopped = false;
  d->paused = true;
  d->pauseStart = orvo::desktop::utils::monotonicSeconds();
  d->stepMode = false;
  d->videoBusy = false;
  d->audioPackets.start();
  d->videoPackets.start();
  d->audioFrames.start();
  d->videoFrames.start();
  // Packets left from before the last stop belong to no fragment the new threads will open.
  d->audioPackets.flush();
  d->videoPackets.flush();
  d->audioClock.setQueueTag(d->audioPackets.tag());
  d->audioClock.pause(true);
  d->reader = std::thread([this] { d->readThread(); });
  d->videoDecoder = std::thread([this] { d->videoThread(); });
  d->audioPlayer = std::thread([this] { d->audioThread(); });
  d->frameTimer.start(1);
}

void Player::stop() {
  if (d->stopped && !d->reader.joinable()) {
    return;
  }
  d->stopped = true;
  d->videoPackets.shutdown();
  d->audioPackets.shutdown();
  d->audioFrames.shutdown();
  d->videoFrames.shutdown();
  d->fragmentsCondition.notify_all();
  for (std::thread* thread : {&d->reader, &d->videoDecoder, &d->audioPlayer}) {
    if (thread->joinable()) {
      thread->join();
    }
  }
  d->frameTimer.stop();
}

void Player::play(double speed) {
  spdlog::critical("player::play");
  if (d->stopped) {
    init();
  }
  d->speed = static_cast<int>(speed * 100);
  if (d->paused) {
    d->internalTogglePause();
  }
  d->stepMode = false;
  d->applyVolume();
}

void Player::pause() {
  spdlog::trace("pause player");
  if (!d->paused) {
    d->internalTogglePause();
  }
  d->stepMode = false;
  d->applyVolume();
}

void Player::step() {
  if (d->paused) {
    d->internalTogglePause();
  }
  d->stepMode = true;
  d->applyVolume();
}

void Player::seek(double position) {
  const auto target = static_cast<std::int64_t>(position * 1000000);
  spdlog::critical("player::seek");
  spdlog::critical("Seek req {}", target);
  d->request(kSeekTo, target);
  Q_EMIT positionChanged(position);
  if (d->stopped) {
    init();
  }
  if (d->paused) {
    d->internalTogglePause();
    d->stepMode = true;
    d->applyVolume();
  }
}

void Player::goPreviousFrame(double position) {
  const auto target = static_cast<std::int64_t>(position * 1000000);
  spdlog::critical("Need go prev frame from pos {}", target);
  d->request(kSeekPreviousFrame, target);
  if (d->paused) {
    d->internalTogglePause();
    d->stepMode = true;
    d->applyVolume();
  }
}

void Player::mute(bool on) {
  spdlog::critical("mute audio={}", on);
  d->muted = on;
  std::lock_guard lock(d->outputMutex);
  if (d->output != nullptr) {
    d->output->setVolume(on ? 0.0f : 1.0f);
  }
}

bool Player::isStopped() const { return d->stopped; }

bool Player::isPaused() const { return d->paused; }

}  // namespace Orvo::CloudArchive
