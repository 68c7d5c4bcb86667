#pragma once

// The streaming library's public face: the service, the stream handle and what they exchange.

#include "stream_records.h"
#include "stream_request_data.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

struct AVFrame;

namespace grpc {
class Channel;
}

namespace agrpc {
class GrpcContext;
}

namespace orvo::video::v1::metadata {
class Figures;
class PirMotion;
class RadarMotion;
}  // namespace orvo::video::v1::metadata

namespace Orvo::Driftwing {

namespace Rtc {
class PeerConnectionFactory;
struct FactoryDependencies;
}  // namespace Rtc

class RpcFactory;

using Figures = orvo::video::v1::metadata::Figures;
using PirMotion = orvo::video::v1::metadata::PirMotion;
using RadarMotion = orvo::video::v1::metadata::RadarMotion;

// A decoded frame, shared between the stream and everyone it hands the frame to.
using FramePointer = std::shared_ptr<AVFrame>;

// Why a signalling session failed.
enum class ConnectionError {
  kUnknown = 0,
  kBadRequest = 1,
  kPermissionDenied = 2,
  kVideoEdgeNotFound = 3,
  kVideoEdgeOffline = 4,
  kActiveStreamsLimitExceeded = 5,
};

// The enumerator's identifier; empty for a value outside the enumeration.
std::string_view connectionErrorName(ConnectionError error);

enum class CodecSupport { kSupported = 0, kNotSupported = 1 };

// Outgoing microphone audio from the application: mono, signed 16-bit PCM at 48000 Hz.
class AudioSource {
 public:
  virtual ~AudioSource() = default;
  // Fills `count` samples; the buffer is zeroed before each call.
  virtual void readSamples(int16_t* samples, size_t count) = 0;
};

class IStream {
 public:
  struct StreamCallbacks {
    std::function<void(Hello)> onHello;
    std::function<void(ExportArchiveChunk)> onExportArchiveChunk;
    std::function<void(ExportArchiveStatus)> onExportArchiveStatus;
    std::function<void(ExportArchiveFile)> onExportArchiveFile;
  };

  virtual ~IStream() = default;
  // No callback of this handle runs after it returns.
  virtual void nullifyCallbacks() = 0;
  virtual void setStatusCallback(std::function<void(Status)> callback) = 0;
  virtual void setStatisticsCallback(std::function<void(std::string, std::string, int)> callback) = 0;
  virtual void setCodecSupportedChangedCallback(std::function<void(CodecSupport)> callback) = 0;
  virtual void setActivityCallback(std::function<void(ActivityBatch)> callback) = 0;
  virtual void setTimelineCallback(std::function<void(Timeline)> callback) = 0;
  virtual void setVideoFrameCallback(std::function<void(std::shared_ptr<AVFrame>)> callback) = 0;
  virtual void setEncodedFrameCallback(std::function<void(EncodedFrame)> callback) = 0;
  virtual void setQualityReportCallback(std::function<void(QualityReport)> callback) = 0;
  virtual void setThumbnailCallback(std::function<void(Thumbnail)> callback) = 0;
  virtual void setConnectionStatusCallback(std::function<void(bool)> callback) = 0;
  virtual void setFiguresCallback(std::function<void(Figures)> callback) = 0;
  virtual void setPirMotionCallback(std::function<void(PirMotion)> callback) = 0;
  virtual void setRadarMotionCallback(std::function<void(RadarMotion)> callback) = 0;
  virtual void setConnectionErrorCallback(std::function<void(ConnectionError)> callback) = 0;
  virtual void requestNextExportArchiveChunk(uint32_t seqNoAck) = 0;
  virtual void play(float speed, bool iframeOnly) = 0;
  // Milliseconds since the Unix epoch.
  virtual void playRange(uint64_t from, uint64_t to, float speed, bool loop) = 0;
  virtual void seek(uint64_t position, bool economy) = 0;
  virtual void pause() = 0;
  virtual void ptzMove(int speedX, int speedY) = 0;
  virtual void ptzZoom(int speed) = 0;
  virtual void ptzFocus(int speed) = 0;
  virtual void ptzStop() = 0;
  virtual void muteVideo(bool muted) = 0;
  virtual void muteAudio(bool muted) = 0;
  virtual void muteMicrophone(bool muted) = 0;
  virtual uint32_t syncMarker() const = 0;
  virtual bool isConnected() const = 0;
  virtual void update(const StreamRequestData& request) = 0;
  virtual void forceRequest() = 0;
};

class IService {
 public:
  struct Configuration {
    int64_t clientRemovalDelay = 60000;  // ms
    // A session not connected this long after it started (its Init) is given up as a failed one.
    int64_t connectTimeout = 16000;  // ms
    bool allowLargeRtpPackets = true;
    bool iceProtocolTcp = true;
    bool iceProtocolUdp = true;
    bool forceTcpForTurn = false;
    bool turnOverTcp = false;
    bool iceTypeHost = true;
    bool iceTypeReflexive = true;
    bool iceTypeRelay = true;
    bool allowHardwareDecoding = true;
    bool headless = false;
  };

  // Makes the media layer's factory on the gRPC thread; `dependencies.signalling` runs there.
  using PeerConnectionFactoryMaker =
      std::function<std::shared_ptr<Rtc::PeerConnectionFactory>(const Rtc::FactoryDependencies& dependencies)>;

  struct Dependencies {
    std::shared_ptr<AudioSource> audioSource;
    // Empty: the cloud's signalling service over the channel given to connect().
    std::shared_ptr<RpcFactory> rpcFactory;
    // The media layer; without one no peer connection can be made and sessions fail after Init.
    PeerConnectionFactoryMaker peerConnectionFactory;
  };

  virtual ~IService() = default;
  virtual void connect(const std::shared_ptr<grpc::Channel>& channel) = 0;
  virtual void disconnect() = 0;
  virtual std::shared_ptr<IStream> createStream(const StreamRequestData& request) = 0;
  virtual std::shared_ptr<IStream> createStream(const StreamRequestData& request,
                                                IStream::StreamCallbacks callbacks) = 0;
};

// The service on the application's cloud gRPC context. Releasing the last reference on that
// context's thread hands the destruction to a new thread; elsewhere it blocks until the shutdown
// has run on the gRPC thread. On a stopped context the service is destroyed with the context.
std::shared_ptr<IService> createService(const IService::Configuration& configuration,
                                        const IService::Dependencies& dependencies, agrpc::GrpcContext& grpcContext);

}  // namespace Orvo::Driftwing
