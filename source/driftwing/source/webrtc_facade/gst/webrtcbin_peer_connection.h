#pragma once

#include "webrtc_facade/gst/dtls_fingerprint.h"
#include "webrtc_facade/gst/ended_streams.h"
#include "webrtc_facade/gst/receiving_watch.h"
#include "webrtc_facade/gst/webrtcbin_data_channel.h"
#include "webrtc_facade/gst/webrtcbin_media.h"
#include "webrtc_facade/peer_connection.h"
#include "webrtc_facade/playout_mixer.h"
#include "webrtc_facade/queue_thread.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <vector>

typedef struct _GstElement GstElement;
typedef struct _GstPad GstPad;
typedef struct _GstPadProbeInfo GstPadProbeInfo;
typedef struct _GstStructure GstStructure;
typedef struct _GstWebRTCDataChannel GstWebRTCDataChannel;
typedef struct _GstWebRTCDTLSTransport GstWebRTCDTLSTransport;
typedef struct _GstWebRTCICE GstWebRTCICE;
typedef struct _GstWebRTCSessionDescription GstWebRTCSessionDescription;

namespace Orvo::Driftwing::Rtc {

struct ReceiveChain;

// What the factory lends its connections: the mixer the audio device pulls from and pushes
// capture into, calls that start the device's playout and capture (all empty without an audio
// device), and the log.
struct FactoryServices {
  std::shared_ptr<PlayoutMixer> mixer;
  std::function<void()> start;
  // Asks the device to capture (for a sending local track).
  std::function<void()> startRecording;
  // Warnings and errors of the connection.
  LogFunction log;
};

// A peer connection on GStreamer's webrtcbin, in the answering role: the remote side offers
// media and opens the data channels. The remote DTLS certificate must match a fingerprint of the
// remote description, or the connection fails and nothing received is handed on.
class WebrtcbinPeerConnection : public PeerConnection, public std::enable_shared_from_this<WebrtcbinPeerConnection> {
 public:
  // Data channels the edge may hold open at once: the two a session uses, each with room for a
  // replacement while the channel it replaces closes. Any further one is closed on arrival.
  static constexpr std::size_t kMaxOpenDataChannels = 4;

  static std::shared_ptr<WebrtcbinPeerConnection> create(std::shared_ptr<TaskRunner> signalling,
                                                         std::shared_ptr<QueueThread> worker,
                                                         PeerConnectionObserver* observer,
                                                         const PeerConnectionConfig& config,
                                                         std::shared_ptr<VideoDecoderFactory> decoders,
                                                         FactoryServices services = {});
  ~WebrtcbinPeerConnection() override;

  void setRemoteDescription(SessionDescription description, CompletionCallback done) override;
  void setLocalDescription(CompletionCallback done) override;
  std::optional<SessionDescription> localDescription() const override;
  std::optional<SessionDescription> remoteDescription() const override;
  std::optional<SessionDescription> currentRemoteDescription() const override;
  void addIceCandidate(IceCandidate candidate, CompletionCallback done) override;
  void getStats(std::function<void(std::string json)> done) override;
  SignalingState signalingState() const override;
  PeerConnectionState connectionState() const override;
  IceConnectionState iceConnectionState() const override;
  std::vector<std::shared_ptr<Transceiver>> transceivers() const override;
  std::shared_ptr<Transceiver> addTransceiver(std::shared_ptr<MediaTrack> track, std::vector<std::string> streamIds,
                                              RtcError* error) override;
  void close() override;

  // Whether the remote certificate was checked against the description (and matched).
  bool peerVerified() const { return verification_.load() == Verification::kMatched; }

  // Payload types and codecs ("H264/90000") of each media section, by mid.
  using SectionCodecs = std::map<std::string, std::vector<std::pair<int, std::string>>>;

 private:
  enum class Verification { kPending, kMatched, kMismatched };
  struct Context;
  struct PendingOperation;
  struct MediaInfo {
    std::string mid;
    MediaKind kind = MediaKind::kVideo;
    std::string streamId;
    std::string trackId;
    bool remoteSends = false;
    bool application = false;  // the data channels' section
    std::map<int, std::pair<std::string, int>> codecs;  // payload type -> name, clock rate
    std::vector<std::uint32_t> ssrcs;                   // announced (a=ssrc)

    bool announces(std::uint32_t ssrc) const { return std::find(ssrcs.begin(), ssrcs.end(), ssrc) != ssrcs.end(); }
  };

  WebrtcbinPeerConnection(std::shared_ptr<TaskRunner> signalling, std::shared_ptr<QueueThread> worker,
                          PeerConnectionObserver* observer, PeerConnectionConfig config,
                          std::shared_ptr<VideoDecoderFactory> decoders, FactoryServices services);
  bool start();
  void connect(void* instance, const char* signal, void (*callback)());
  void postToObserver(std::function<void(PeerConnectionObserver&)> call);
  void completeLater(CompletionCallback done, RtcError error);
  bool admits() const;
  void log(LogSeverity severity, const std::string& text) const;

  // webrtcbin's rollback keeps the m-line index the withdrawn offer gave a new transceiver, and
  // its next check whether to negotiate aborts the process on it: only an offer that adds no media
  // section to the last negotiation can be withdrawn.
  bool localOfferAddsNoSection() const;
  // Withdraws the pending local offer; the local description becomes that of the last negotiation.
  void rollBackLocalOffer(CompletionCallback done);
  void applyRemote(const SessionDescription& description, const std::vector<MediaInfo>& media);
  // Gives each stream to the receiving section that announces it, where another holds it:
  // webrtcbin hands a stream whose packets come before the description announcing it to a section
  // of its payload type (or to no section we receive) and never moves it. A stream its holder
  // announces stays (a peer may announce one stream in two sections). mutex_ held.
  void moveStreamsToTheirSections();
  // Gives the stream that webrtcbin handed to `mid` to the receiver of the section it belongs to:
  // the one that announces it, else its own mid's, else none yet. Only a section of the stream's
  // kind takes it. mutex_ held.
  void placeStream(ReceiveChain& chain, const std::string& mid);
  // The receiving section, of the holder's RTP session, that announces the stream, unless the
  // holder announces it itself. mutex_ held.
  const MediaInfo* ownerOtherThan(const std::string& holder, std::uint32_t ssrc) const;
  // A section that starts announcing these streams takes back those of them whose end is still
  // to be let go of, with their paths, instead of waiting for the worker. mutex_ held.
  void takeBackReleased(const std::string& mid, const std::vector<std::uint32_t>& ssrcs);
  struct Release;
  // What of a pending release no description took back; it is no longer pending (worker thread).
  Release takeRelease(const std::shared_ptr<Release>& release);
  // The RTP session of a section, once webrtcbin gave it a transport. mutex_ held.
  std::optional<unsigned> sessionOf(const std::string& mid) const;
  // Lets go of what an ended section held: its receiver's decoding, the elements behind its source
  // pads, and rtpbin's jitter buffers of its streams; with `unplacedOnly`, only of the streams
  // webrtcbin handed it that no section of ours takes (no receiver then). Called as the
  // description that ends it is applied, so that what it takes is the section's own, not that of a
  // section a later description starts on the same mid; the rest follows on the worker.
  void endReceiving(const std::string& mid, const std::shared_ptr<WebrtcbinReceiver>& receiver,
                    const std::vector<std::uint32_t>& announced, bool unplacedOnly = false);
  // Runs `change`, which changes the states of elements of the pipeline, unless the connection is
  // closed (worker thread or a streaming thread). close() takes the pipeline down only once no
  // change runs: a path's element going to NULL on one thread while the pipeline goes down on
  // another waited for the element's streaming thread, held in a sink that the other had paused,
  // while the other waited for the element.
  void changeUnlessClosed(const std::function<void()>& change);
  // Drops the ended streams' late packets entering rtpbin for the RTP session (worker thread; once
  // a session; see EndedStreams).
  void guardSession(unsigned session);
  // False when the packet (RTP or RTCP) is of an ended stream; a list loses its packets of ended
  // streams. On the session's receiving thread.
  bool admitsPacket(unsigned session, bool rtcp, GstPadProbeInfo* info);
  // Runs `release` while nothing passes into the session's rtpbin (worker thread): rtpbin lets go
  // of an SSRC safely only then, as rtpssrcdemux takes the SSRC out of its list under one lock and
  // removes its pads later without the lock under which a packet of that SSRC makes them anew.
  void releaseWhenIdle(unsigned session, std::function<void()> release);
  // Before webrtcbin answers an offer: each section the remote side sends on names, in its
  // transceiver (made for a new section), the offer's codecs and payload types the client takes.
  void prepareReceivers(const std::vector<MediaInfo>& media);
  // Whether the receiving side takes a codec of that kind ("H264", "OPUS"): a depacketizer exists for it
  // and, for video, the decoders decode it.
  bool takes(MediaKind kind, const std::string& name) const;
  // Refuses (port 0) each audio or video section of an answer that names no codec the receiving side takes:
  // webrtcbin accepts any codec offered where no transceiver of ours asks for fewer. A section of port
  // 0 is refused as well, without bundle-only.
  void refuseUntakenSections(GstSDPMessage* answer) const;
  void applyNegotiatedCodecs(const SectionCodecs& negotiated);
  void applyLocal(GstWebRTCSessionDescription* description, CompletionCallback done);
  void createDescription(const char* action, const char* field, CompletionCallback done);
  // Whether webrtcbin can write a complete description now: the sending pads know their caps and,
  // for an offer, a negotiated data section has its channel.
  bool readyToDescribe(bool offer) const;
  // Watches the DTLS transports negotiation made, and notes the sections each RTP session carries.
  void watchDtlsTransports();
  // Tells the receiving watch of every datagram through this ICE source's pad.
  void watchReceiving(GstPad* pad);
  // Gives sending transceivers the mids webrtcbin assigned them.
  void assignLocalMids();
  void verifyCertificate(const std::string& pem);
  void verifyFromTransports();

  void onIceCandidate(unsigned mlineIndex, const char* candidate);
  void onStateNotify(const char* property);
  // The state to report from webrtcbin's (`underlying`, when it changed) and from the traffic;
  // tells the observer when it changed.
  void updateConnectionState(std::optional<PeerConnectionState> underlying);
  // Checks the traffic twice a second on GStreamer's system clock, until close().
  void startReceivingTicks();
  void onDataChannel(GstWebRTCDataChannel* channel);
  std::vector<std::shared_ptr<WebrtcbinDataChannel>> liveDataChannels() const;
  void onPadAdded(GstPad* pad);
  // The kind and codec (name, clock rate) of a stream of that payload type, as a receiving section
  // names it: the section of `mid`, else the one announcing the stream, else the first numbering the
  // payload type (a sender may announce none).
  std::optional<std::pair<MediaKind, std::pair<std::string, int>>> codecOfStream(const std::string& mid,
                                                                                 std::uint32_t ssrc,
                                                                                 int payloadType) const;
  // Records the receive path of webrtcbin's source pad (its elements, in the pipeline and linked
  // among themselves) under its section, for endReceiving to take down, has the chain note the
  // packets entering it, and links the pad to its entry.
  void keepReceivePath(GstPad* pad, const std::string& mid, const std::shared_ptr<ReceiveChain>& chain,
                       const std::vector<GstElement*>& elements, GstPad* entry);
  // Once a packet of a new jitter buffer shows its media: bounds an audio one by the configured
  // audio size, lets a video one start without waiting out its latency. Its media is that of the
  // section of its RTP session that announced its SSRC, else of the first carrying the packet's
  // payload type: sections on transports of their own may number their payload types alike.
  void onNewJitterBuffer(GstElement* jitterBuffer, unsigned session, std::uint32_t ssrc);
  // False while no section sending now takes the payload type.
  bool configureJitterBuffer(GstElement* jitterBuffer, unsigned session, std::uint32_t ssrc, int payloadType);
  void boundAudioJitterBuffer(GstElement* jitterBuffer);
  // Decodes a received audio stream for the playout mixer, beside its encoded path.
  // The branch's elements join `made`.
  bool addPlayoutBranch(GstElement* tee, const std::string& codec, const std::shared_ptr<ReceiveChain>& chain,
                        std::vector<GstElement*>& made);
  // Watches the ICE transport under a DTLS transport for changes of its selected pair.
  void watchIceTransport(GstWebRTCDTLSTransport* transport);
  // The selected pair of the bundle's ICE transport, as the ICE agent knows it now.
  std::optional<CandidatePair> selectedPair() const;
  // Posts the selected pair when it differs from the last one posted; pairMutex_ held.
  void reportSelectedPair();
  std::string composeStats(const GstStructure* report) const;

  const std::shared_ptr<TaskRunner> signalling_;
  const std::shared_ptr<QueueThread> worker_;
  PeerConnectionObserver* const observer_;
  const PeerConnectionConfig config_;
  const std::shared_ptr<VideoDecoderFactory> decoders_;
  const FactoryServices services_;

  GstElement* pipeline_ = nullptr;
  GstElement* webrtc_ = nullptr;
  GstWebRTCICE* ice_ = nullptr;
  std::mutex handlersMutex_;
  std::vector<std::pair<void*, unsigned long>> handlers_;

  std::atomic<bool> closed_ = false;
  // Held by changeUnlessClosed() while it changes states; close() waits for it.
  std::mutex stateChangeMutex_;
  std::atomic<Verification> verification_ = Verification::kPending;
  // Orders the selected pair before the connected state; guards reportedPair_.
  std::mutex pairMutex_;
  std::optional<CandidatePair> reportedPair_;

  mutable std::mutex mutex_;
  std::optional<SessionDescription> local_;
  std::optional<SessionDescription> pendingRemote_;
  std::optional<SessionDescription> currentRemote_;
  std::vector<DtlsFingerprint> fingerprints_;
  std::vector<std::string> localMids_;
  // The sections the client's last answer refused: its own later offers refuse them again.
  std::set<std::string> refusedMids_;
  std::vector<MediaInfo> remoteMedia_;
  std::map<std::string, std::shared_ptr<WebrtcbinTransceiver>> transceivers_;  // by mid
  std::vector<std::shared_ptr<WebrtcbinTransceiver>> transceiverOrder_;
  // Held weakly: a channel lives while its user holds it, so that an edge that opens and closes
  // channels without end leaves nothing behind here; close() detaches those still alive.
  std::vector<std::weak_ptr<WebrtcbinDataChannel>> dataChannels_;
  // Sending transceivers added here, with webrtcbin's transceiver, until their mid is known.
  std::vector<std::pair<std::shared_ptr<WebrtcbinTransceiver>, void*>> localTransceivers_;
  std::vector<std::shared_ptr<void>> captureTokens_;
  // The sending pads: an offer names their media streams only once their caps are known.
  std::vector<GstPad*> localPads_;
  int localCount_ = 0;
  std::set<void*> watchedTransports_;
  std::map<unsigned, std::set<std::string>> sessionMids_;  // the mids of each RTP session's sections
  // What receiving a stream of a section added, by the section's mid: webrtcbin's source pad and
  // the elements behind it (references, given back as the path goes) and the chain that hands its
  // frames to the section's receiver. A section may have more than one (its source changed, or a
  // peer announced one stream in two sections). Beside them, the streams (RTP session, SSRC) whose
  // jitter buffers rtpbin made for each section.
  struct ReceivePath {
    GstPad* pad = nullptr;
    std::vector<GstElement*> elements;
    std::shared_ptr<ReceiveChain> chain;

    ReceivePath() = default;
    ReceivePath(ReceivePath&& other) noexcept;
    ReceivePath& operator=(ReceivePath&& other) noexcept;
    ~ReceivePath();
    // Unlinks the pad and takes the elements out of the pipeline.
    void removeFrom(GstElement* pipeline);
  };
  std::multimap<std::string, ReceivePath> receivePaths_;
  // What an end lets go of once nothing passes into rtpbin (on the worker, which may be behind):
  // until then a description that starts one of its streams again takes that stream back.
  struct Release {
    std::vector<ReceivePath> paths;
    std::vector<std::pair<unsigned, std::uint32_t>> streams;
  };
  std::vector<std::shared_ptr<Release>> pendingReleases_;
  std::map<std::string, std::vector<std::pair<unsigned, std::uint32_t>>> receivedStreams_;
  std::set<unsigned> guardedSessions_;
  EndedStreams endedStreams_;
  // Shared with the probes on the ICE sources, which may outlive a closed connection briefly.
  const std::shared_ptr<ReceivingWatch> receiving_ = std::make_shared<ReceivingWatch>();
  void* receivingTick_ = nullptr;  // GstClockID
  SignalingState signalingState_ = SignalingState::kStable;
  PeerConnectionState connectionState_ = PeerConnectionState::kNew;
  IceConnectionState iceConnectionState_ = IceConnectionState::kNew;
};

}  // namespace Orvo::Driftwing::Rtc
