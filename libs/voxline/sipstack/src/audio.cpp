#include "core.h"

#include <opus/opus.h>

#include <atomic>
#include <cstring>
#include <deque>
#include <mutex>
#include <new>
#include <optional>

namespace mosaiq::voxsip {

namespace {

enum class Codec { Opus, Pcmu, Pcma };

constexpr uint32_t kSampleRate = 8000;
constexpr uint32_t kOpusRate = 48000;
constexpr uint32_t kPacketTimeMs = 20;
// The longest packet Opus allows (120 ms at 48 kHz) and a generous encoded packet.
constexpr size_t kMaxOpusFrames = 5760;
constexpr size_t kMaxOpusBytes = 1500;

uint8_t linearToUlaw(int16_t sample)
{
  constexpr int kBias = 0x84;
  constexpr int kClip = 32635;
  int value = sample;
  const int sign = value < 0 ? 0x80 : 0;
  if (sign != 0)
    value = -value;
  if (value > kClip)
    value = kClip;
  value += kBias;
  int exponent = 7;
  for (int mask = 0x4000; (value & mask) == 0 && exponent > 0; mask >>= 1)
    --exponent;
  const int mantissa = (value >> (exponent + 3)) & 0x0F;
  return static_cast<uint8_t>(~(sign | (exponent << 4) | mantissa));
}

int16_t ulawToLinear(uint8_t code)
{
  const int value = static_cast<uint8_t>(~code);
  const int exponent = (value >> 4) & 0x07;
  const int mantissa = value & 0x0F;
  const int magnitude = (((mantissa << 3) + 0x84) << exponent) - 0x84;
  return static_cast<int16_t>((value & 0x80) != 0 ? -magnitude : magnitude);
}

uint8_t linearToAlaw(int16_t sample)
{
  static const int segmentEnds[8] = {0x1F, 0x3F, 0x7F, 0xFF, 0x1FF, 0x3FF, 0x7FF, 0xFFF};
  int value = sample >> 3;
  int mask;
  if (value >= 0) {
    mask = 0xD5;
  } else {
    mask = 0x55;
    value = -value - 1;
  }
  int segment = 0;
  while (segment < 8 && value > segmentEnds[segment])
    ++segment;
  if (segment >= 8)
    return static_cast<uint8_t>(0x7F ^ mask);
  int code = segment << 4;
  code |= segment < 2 ? (value >> 1) & 0x0F : (value >> segment) & 0x0F;
  return static_cast<uint8_t>(code ^ mask);
}

int16_t alawToLinear(uint8_t code)
{
  const int value = code ^ 0x55;
  int magnitude = (value & 0x0F) << 4;
  const int segment = (value & 0x70) >> 4;
  switch (segment) {
  case 0: magnitude += 8; break;
  case 1: magnitude += 0x108; break;
  default:
    magnitude += 0x108;
    magnitude <<= segment - 1;
  }
  return static_cast<int16_t>((value & 0x80) != 0 ? magnitude : -magnitude);
}

std::optional<Codec> codecOf(const char* name)
{
  if (str_casecmp(name, "opus") == 0)
    return Codec::Opus;
  if (str_casecmp(name, "PCMU") == 0)
    return Codec::Pcmu;
  if (str_casecmp(name, "PCMA") == 0)
    return Codec::Pcma;
  return std::nullopt;
}

// The first format of the list that both sides take and that is `codec`, or any codec when none is
// given.
::sdp_format* commonFormat(const ::list* formats, std::optional<Codec> codec)
{
  for (::le* le = list_head(formats); le != nullptr; le = le->next) {
    auto* format = static_cast<::sdp_format*>(le->data);
    const std::optional<Codec> its = codecOf(format->name);
    if (format->sup && its && (!codec || its == codec))
      return format;
  }
  return nullptr;
}

char eventToKey(uint8_t event)
{
  static const char keys[] = "0123456789*#ABCD";
  return event < 16 ? keys[event] : '\0';
}

int keyToEvent(char key)
{
  if (key >= '0' && key <= '9')
    return key - '0';
  switch (key) {
  case '*': return 10;
  case '#': return 11;
  case 'a': case 'A': return 12;
  case 'b': case 'B': return 13;
  case 'c': case 'C': return 14;
  case 'd': case 'D': return 15;
  default: return -1;
  }
}

} // namespace

struct audio
{
  struct call* call;
  struct ::rtp_sock* rtp;
  detail::menc* menc; // null for an account without media encryption
  auplay_st* player;
  ausrc_st* source;

  // Guards the sending side, which the recorder's thread and the loop's thread both use.
  std::mutex txMutex;
  ::sa remote;
  // The source heard besides the signalled address: the first that sent the call's stream (RTP
  // latching, for a peer behind NAT or a media relay). Unset until then; used on the loop's thread only.
  ::sa latched;
  bool started;
  // False while the peer holds the call: it takes no media from this side, or gives nowhere to send;
  // and during early media.
  bool sending;
  bool early;
  Codec codec;
  uint32_t sampleRate;
  OpusEncoder* encoder;
  OpusDecoder* decoder;
  uint8_t pt;
  int eventPt;
  uint32_t txTimestamp;
  bool firstPacket;

  std::atomic<bool> muted;
  std::atomic<uint64_t> txPackets;
  std::atomic<uint64_t> rxPackets;

  // Received samples waiting for the player.
  std::mutex rxMutex;
  std::deque<int16_t> rxSamples;
  uint32_t lastEventTimestamp;
  bool eventSeen;
  bool eventEnded;
};

namespace detail {
namespace {

void audioDestructor(void* data)
{
  auto* a = static_cast<struct audio*>(data);
  audioStop(a);
  a->menc = static_cast<menc*>(mem_deref(a->menc));
  a->rtp = static_cast<struct ::rtp_sock*>(mem_deref(a->rtp));
  if (a->encoder != nullptr)
    opus_encoder_destroy(a->encoder);
  if (a->decoder != nullptr)
    opus_decoder_destroy(a->decoder);
  a->~audio();
}

void rtpReceive(const ::sa* source, const ::rtp_header* hdr, ::mbuf* mb, void* arg)
{
  auto* a = static_cast<struct audio*>(arg);
  // Only the negotiated peer speaks in this call: its signalled address from any port (a NAT may
  // change the port), and the first source of the call's stream; anyone else who finds the port is
  // not heard, nor can they press keys. The call's stream from the signalled address takes the latch
  // from a source elsewhere that sent first: a stranger is not heard beside the peer. The remote
  // address changes only on this thread.
  if (!sa_isset(&a->remote, SA_ALL))
    return;
  const bool signalled = sa_cmp(source, &a->remote, SA_ADDR);
  if (a->started && hdr->pt == a->pt &&
      (!sa_isset(&a->latched, SA_ALL) || (signalled && !sa_cmp(&a->latched, &a->remote, SA_ADDR)))) {
    a->latched = *source;
    if (!sa_cmp(source, &a->remote, SA_ALL))
      debug("audio: the peer's media comes from %J\n", source);
  }
  if (!signalled && !(sa_isset(&a->latched, SA_ALL) && sa_cmp(source, &a->latched, SA_ALL)))
    return;
  if (static_cast<int>(hdr->pt) == a->eventPt) {
    if (mbuf_get_left(mb) < 4)
      return;
    const uint8_t* payload = mbuf_buf(mb);
    const char key = eventToKey(payload[0]);
    const bool end = (payload[1] & 0x80) != 0;
    if (key == '\0')
      return;
    if (!a->eventSeen || hdr->ts != a->lastEventTimestamp) {
      a->eventSeen = true;
      a->eventEnded = false;
      a->lastEventTimestamp = hdr->ts;
      callDtmfReceived(a->call, key);
    }
    if (end && !a->eventEnded) {
      a->eventEnded = true;
      callDtmfReceived(a->call, 0x04);
    }
    return;
  }
  if (!a->started || hdr->pt != a->pt)
    return;
  a->rxPackets.fetch_add(1);
  const uint8_t* payload = mbuf_buf(mb);
  const size_t count = mbuf_get_left(mb);
  // About half a second of received audio waits for the player at most; older samples are dropped.
  const size_t maxQueued = a->sampleRate / 2;
  if (a->codec == Codec::Opus) {
    int16_t pcm[kMaxOpusFrames];
    const int frames = opus_decode(a->decoder, payload, static_cast<opus_int32>(count), pcm,
                                   static_cast<int>(kMaxOpusFrames), 0);
    if (frames <= 0)
      return;
    std::lock_guard lock(a->rxMutex);
    a->rxSamples.insert(a->rxSamples.end(), pcm, pcm + frames);
    while (a->rxSamples.size() > maxQueued)
      a->rxSamples.pop_front();
    return;
  }
  std::lock_guard lock(a->rxMutex);
  for (size_t i = 0; i < count; ++i)
    a->rxSamples.push_back(a->codec == Codec::Pcmu ? ulawToLinear(payload[i]) : alawToLinear(payload[i]));
  while (a->rxSamples.size() > maxQueued)
    a->rxSamples.pop_front();
}

// Runs on the player's thread.
void playerWrite(auframe* af, void* arg)
{
  auto* a = static_cast<struct audio*>(arg);
  auto* samples = static_cast<int16_t*>(af->sampv);
  std::lock_guard lock(a->rxMutex);
  for (size_t i = 0; i < af->sampc; ++i) {
    if (a->rxSamples.empty()) {
      samples[i] = 0;
    } else {
      samples[i] = a->rxSamples.front();
      a->rxSamples.pop_front();
    }
  }
}

int sendPacket(struct audio* a, bool marker, uint8_t pt, uint32_t timestamp, const uint8_t* payload, size_t size)
{
  ::mbuf* mb = mbuf_alloc(RTP_HEADER_SIZE + size);
  if (mb == nullptr)
    return ENOMEM;
  mb->pos = RTP_HEADER_SIZE;
  int err = mbuf_write_mem(mb, payload, size);
  mb->pos = RTP_HEADER_SIZE;
  if (err == 0)
    err = rtp_send(a->rtp, &a->remote, false, marker, pt, timestamp, mb);
  mem_deref(mb);
  return err;
}

// Runs on the recorder's thread: every captured frame goes out as one RTP packet.
void sourceRead(auframe* af, void* arg)
{
  auto* a = static_cast<struct audio*>(arg);
  uint8_t payload[kMaxOpusBytes];
  const auto* samples = static_cast<const int16_t*>(af->sampv);
  const bool muted = a->muted.load();
  std::lock_guard lock(a->txMutex);
  if (!a->started)
    return;
  if (!a->sending) {
    // Time goes on while the call is held; the first packet after it carries the marker.
    a->txTimestamp += static_cast<uint32_t>(af->sampc);
    a->firstPacket = true;
    return;
  }
  size_t count = af->sampc;
  size_t size = 0;
  if (a->codec == Codec::Opus) {
    int16_t silence[kMaxOpusFrames] = {};
    count = count < kMaxOpusFrames ? count : kMaxOpusFrames;
    const opus_int32 encoded = opus_encode(a->encoder, muted ? silence : samples, static_cast<int>(count), payload,
                                           static_cast<opus_int32>(sizeof payload));
    if (encoded <= 0)
      return;
    size = static_cast<size_t>(encoded);
  } else {
    count = count < sizeof payload ? count : sizeof payload;
    for (size_t i = 0; i < count; ++i) {
      const int16_t sample = muted ? 0 : samples[i];
      payload[i] = a->codec == Codec::Pcmu ? linearToUlaw(sample) : linearToAlaw(sample);
    }
    size = count;
  }
  if (sendPacket(a, a->firstPacket, a->pt, a->txTimestamp, payload, size) == 0)
    a->txPackets.fetch_add(1);
  a->firstPacket = false;
  a->txTimestamp += static_cast<uint32_t>(count);
}

} // namespace

int audioAlloc(struct audio** ap, struct call* call, const ::sa* localAddress, MediaEncryption encryption)
{
  void* memory = mem_zalloc(sizeof(struct audio), audioDestructor);
  if (memory == nullptr)
    return ENOMEM;
  auto* a = new (memory) audio{};
  a->call = call;
  a->eventPt = -1;
  a->firstPacket = true;
  a->txTimestamp = static_cast<uint32_t>(rand_u32());
  ::sa address = *localAddress;
  sa_set_port(&address, 0);
  int err = rtp_listen(&a->rtp, IPPROTO_UDP, &address, 10000, 49152, false, rtpReceive, nullptr, a);
  if (err == 0 && encryption != MediaEncryption::None)
    err = mencAlloc(&a->menc, encryption, static_cast<::udp_sock*>(rtp_sock(a->rtp)));
  if (err != 0) {
    mem_deref(a);
    return err;
  }
  *ap = a;
  return 0;
}

int audioRebind(struct audio* a, const ::sa* localAddress)
{
  ::sa address = *localAddress;
  sa_set_port(&address, 0);
  struct ::rtp_sock* rtp = nullptr;
  int err = rtp_listen(&rtp, IPPROTO_UDP, &address, 10000, 49152, false, rtpReceive, nullptr, a);
  if (err != 0)
    return err;
  struct ::rtp_sock* old = nullptr;
  {
    // The recorder's thread sends through the socket under this lock.
    std::lock_guard lock(a->txMutex);
    if (a->menc != nullptr && (err = mencMove(a->menc, static_cast<::udp_sock*>(rtp_sock(rtp)))) != 0) {
      mem_deref(rtp);
      return err;
    }
    old = a->rtp;
    a->rtp = rtp;
  }
  mem_deref(old);
  return 0;
}

uint16_t audioLocalPort(const struct audio* a)
{
  return sa_port(rtp_local(a->rtp));
}

int audioAddFormats(struct audio* a, ::sdp_media* media)
{
  const config* cfg = conf_config();
  const bool stereo = cfg != nullptr && cfg->opusStereo;
  const bool spropStereo = cfg != nullptr && cfg->opusSpropStereo;
  int err = 0;
  // Opus always names two channels in SDP; whether stereo is wanted goes in its parameters.
  if (stack().opusLoaded)
    err = sdp_format_add(nullptr, media, false, "96", "opus", kOpusRate, 2, nullptr, nullptr, nullptr, false,
                         "stereo=%d;sprop-stereo=%d", stereo ? 1 : 0, spropStereo ? 1 : 0);
  if (err == 0)
    err = sdp_format_add(nullptr, media, false, "0", "PCMU", kSampleRate, 1, nullptr, nullptr, nullptr, false,
                         nullptr);
  if (err == 0)
    err = sdp_format_add(nullptr, media, false, "8", "PCMA", kSampleRate, 1, nullptr, nullptr, nullptr, false,
                         nullptr);
  if (err == 0)
    err = sdp_format_add(nullptr, media, false, "101", "telephone-event", kSampleRate, 1, nullptr, nullptr,
                         nullptr, false, "0-15");
  if (err == 0 && a->menc != nullptr)
    err = mencOffer(a->menc, media);
  return err;
}

int audioSecure(struct audio* a, ::sdp_media* media, bool peerOffered)
{
  return a->menc != nullptr ? mencNegotiate(a->menc, media, peerOffered) : 0;
}

void audioPreferRunning(struct audio* a, ::sdp_media* media)
{
  if (!a->started)
    return;
  ::sdp_format* running = commonFormat(sdp_media_format_lst(media, true), a->codec);
  if (running == nullptr)
    return;
  ::list* formats = running->le.list;
  list_unlink(&running->le);
  list_prepend(formats, &running->le, running);
}

void audioAnswerDirection(::sdp_media* media)
{
  sdp_media_set_ldir(media, sa_isset(sdp_media_raddr(media), SA_ADDR) ? SDP_SENDRECV : SDP_RECVONLY);
}

int audioStart(struct audio* a, ::sdp_media* media, bool early)
{
  // A re-offer keeps the running codec while the peer still takes it, under the peer's payload type
  // for it; else the peer's first common codec starts, encoder and decoder together.
  const ::sdp_format* chosen = a->started ? commonFormat(sdp_media_format_lst(media, false), a->codec) : nullptr;
  if (a->started && chosen == nullptr)
    audioStop(a);
  if (chosen == nullptr)
    chosen = commonFormat(sdp_media_format_lst(media, false), std::nullopt);
  if (chosen == nullptr || !sa_isset(sdp_media_raddr(media), SA_PORT)) {
    warning("audio: no common audio format or no remote port\n");
    return ENOENT;
  }
  // The peer holds the call (RFC 3264, section 8.4) when its direction takes nothing from this side or
  // its address is 0.0.0.0: nothing goes out until a re-offer resumes the call.
  // Before the answer nothing leaves this side: the peer has not taken the call.
  const bool sending =
      !early && (sdp_media_dir(media) & SDP_SENDONLY) != 0 && sa_isset(sdp_media_raddr(media), SA_ADDR);
  // Only this thread writes the flags.
  if (a->started && !a->early && sending != a->sending)
    debug("audio: %s\n", sending ? "the peer resumes the call" : "the peer holds the call, nothing is sent");
  const ::sdp_format* event = sdp_media_rformat(media, "telephone-event");
  {
    std::lock_guard lock(a->txMutex);
    // A peer that moves its media is latched anew.
    if (!sa_cmp(&a->remote, sdp_media_raddr(media), SA_ALL))
      sa_init(&a->latched, AF_UNSPEC);
    a->remote = *sdp_media_raddr(media);
    a->sending = sending;
    a->early = early;
    a->pt = static_cast<uint8_t>(chosen->pt);
    a->eventPt = event != nullptr ? event->pt : -1;
    if (a->started)
      return 0;
    a->codec = *codecOf(chosen->name);
    if (a->codec == Codec::Opus) {
      int err = OPUS_OK;
      if (a->encoder == nullptr)
        a->encoder = opus_encoder_create(kOpusRate, 1, OPUS_APPLICATION_VOIP, &err);
      if (err == OPUS_OK && a->decoder == nullptr)
        a->decoder = opus_decoder_create(kOpusRate, 1, &err);
      if (err != OPUS_OK) {
        warning("audio: opus could not start (%d)\n", err);
        return ENOMEM;
      }
      a->sampleRate = kOpusRate;
    } else {
      a->sampleRate = kSampleRate;
    }
    a->started = true;
  }
  debug("audio: %s to %J\n", chosen->name, &a->remote);

  // The calls' audio goes through the first registered driver of each kind.
  auto* playDriver = static_cast<const struct auplay*>(list_ledata(list_head(baresip_auplayl())));
  auto* sourceDriver = static_cast<const struct ausrc*>(list_ledata(list_head(baresip_ausrcl())));
  if (playDriver != nullptr) {
    auplay_prm prm{a->sampleRate, 1, kPacketTimeMs, AUFMT_S16LE};
    const int err = playDriver->alloch(&a->player, playDriver, &prm, nullptr, playerWrite, a);
    if (err != 0)
      warning("audio: player '%s' failed (%m)\n", playDriver->name, err);
  }
  if (sourceDriver != nullptr) {
    ausrc_prm prm{a->sampleRate, 1, kPacketTimeMs, AUFMT_S16LE, 0};
    const int err = sourceDriver->alloch(&a->source, sourceDriver, &prm, nullptr, sourceRead, nullptr, a);
    if (err != 0)
      warning("audio: source '%s' failed (%m)\n", sourceDriver->name, err);
  }
  return 0;
}

void audioStop(struct audio* a)
{
  // Releasing a driver state waits for its thread, so no callback runs once these return.
  a->source = static_cast<ausrc_st*>(mem_deref(a->source));
  a->player = static_cast<auplay_st*>(mem_deref(a->player));
  std::lock_guard lock(a->txMutex);
  a->started = false;
}

} // namespace detail

void audio_mute(struct audio* audio, bool muted)
{
  if (audio != nullptr)
    audio->muted.store(muted);
}

bool audio_ismuted(const struct audio* audio)
{
  return audio != nullptr && audio->muted.load();
}

int audio_send_digit(struct audio* audio, char key)
{
  if (audio == nullptr)
    return EINVAL;
  if (key == 0x04)
    return 0;
  const int event = keyToEvent(key);
  std::lock_guard lock(audio->txMutex);
  if (event < 0 || audio->eventPt < 0 || !audio->started || !audio->sending)
    return EINVAL;
  // One event of 100 ms: its start and the three end packets the receiver may rely on.
  const uint32_t timestamp = audio->txTimestamp;
  uint8_t payload[4] = {static_cast<uint8_t>(event), 10, 0x03, 0x20};
  int err = detail::sendPacket(audio, true, static_cast<uint8_t>(audio->eventPt), timestamp, payload, 4);
  payload[1] |= 0x80;
  for (int i = 0; i < 3 && err == 0; ++i)
    err = detail::sendPacket(audio, false, static_cast<uint8_t>(audio->eventPt), timestamp, payload, 4);
  return err;
}

const char* audio_codec_name(const struct audio* audio)
{
  if (audio == nullptr || !audio->started)
    return "";
  switch (audio->codec) {
  case Codec::Opus: return "opus";
  case Codec::Pcmu: return "PCMU";
  case Codec::Pcma: return "PCMA";
  }
  return "";
}

uint64_t audio_tx_packets(const struct audio* audio)
{
  return audio != nullptr ? audio->txPackets.load() : 0;
}

uint64_t audio_rx_packets(const struct audio* audio)
{
  return audio != nullptr ? audio->rxPackets.load() : 0;
}

} // namespace mosaiq::voxsip
