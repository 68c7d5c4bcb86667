#pragma once

#include "webrtc_facade/frame_transformer.h"
#include "webrtc_facade/rtc_types.h"
#include "webrtc_facade/video_decoding.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Orvo::Driftwing::Rtc {

// A media track, received (remote audio or video) or local (the microphone).
class MediaTrack {
 public:
  virtual ~MediaTrack() = default;
  virtual std::string id() const = 0;
  virtual MediaKind kind() const = 0;
  // "audio" or "video".
  std::string_view kindName() const { return mediaKindName(kind()); }
  virtual bool enabled() const = 0;
  // A disabled received track delivers nothing; a disabled local track sends silence.
  virtual void setEnabled(bool enabled) = 0;
};

// A received video track; its sinks get the decoded frames on the decoding thread.
class VideoTrack : public MediaTrack {
 public:
  MediaKind kind() const override { return MediaKind::kVideo; }
  // Any thread. Adding a sink twice keeps one registration.
  virtual void addOrUpdateSink(VideoSink* sink) = 0;
  // After it returns, the sink gets no further frame.
  virtual void removeSink(VideoSink* sink) = 0;
};

// Echo cancellation and friends for the local microphone track.
struct AudioOptions {
  std::optional<bool> echoCancellation;
  std::optional<bool> autoGainControl;
  std::optional<bool> noiseSuppression;
  std::optional<bool> highpassFilter;
};

class Receiver {
 public:
  virtual ~Receiver() = default;
  virtual std::string id() const = 0;
  virtual std::shared_ptr<MediaTrack> track() const = 0;
  // The remote media stream ids of the track (from the SDP's msid), e.g. "2-v".
  virtual std::vector<std::string> streamIds() const = 0;
  // Installs a transformer between depacketizer and decoder (null removes it).
  virtual void setFrameTransformer(std::shared_ptr<FrameTransformer> transformer) = 0;
  // The payload types negotiated for this receiver with their rtpmap codec ("H264/90000"); empty
  // until a description applied them.
  virtual std::vector<std::pair<int, std::string>> negotiatedCodecs() const { return {}; }
};

class Sender {
 public:
  virtual ~Sender() = default;
  virtual std::shared_ptr<MediaTrack> track() const = 0;
  // Null stops sending; the transceiver stays.
  virtual bool setTrack(std::shared_ptr<MediaTrack> track) = 0;
  virtual std::vector<std::string> streamIds() const = 0;
};

class Transceiver {
 public:
  virtual ~Transceiver() = default;
  virtual MediaKind kind() const = 0;
  // Absent until the transceiver is associated with a media section.
  virtual std::optional<std::string> mid() const = 0;
  virtual std::shared_ptr<Receiver> receiver() const = 0;
  virtual std::shared_ptr<Sender> sender() const = 0;
  // Re-creates the receiving side's decoding streams (video; audio does nothing), on the worker
  // thread; `done` runs on the signalling runner afterwards. False when there is no media channel.
  virtual bool restartReceiving(std::function<void()> done) = 0;
};

}  // namespace Orvo::Driftwing::Rtc
