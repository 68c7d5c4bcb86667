#pragma once

#include "live_store.h"

#include <QProperty>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace desktop::videowall {

class DriftwingService;

// Plays a channel through two streams of the streaming service, one for audio and one for video.
// Decoded frames pass a one-slot mailbox: only the newest waits, and at most one drain to the main
// thread is pending however fast the decoder runs.
class LiveStoreImpl : public LiveStore {
  Q_OBJECT

public:
  // Milliseconds of a monotonic clock.
  using Clock = std::function<qint64()>;

  LiveStoreImpl(DriftwingService& service, AbstractStore* parent);
  // With the clock that times the frames after a start or a switch.
  LiveStoreImpl(DriftwingService& service, AbstractStore* parent, Clock clock);
  ~LiveStoreImpl() override;

  void play(QString spaceLocator, QString videoEdgeId, QString channelId, QString mediaDeviceId) override;
  void stop() override;
  void reset() override;
  bool isPlaying() const override;
  bool isConnecting() const override;
  bool hasFailed() const override;

private:
  enum class Kind { kAudio, kVideo };

  bool mainStreamSelected() const;
  Orvo::Driftwing::StreamRequestData liveRequest(Kind kind) const;
  Orvo::Driftwing::StreamRequestData stopRequest(Kind kind) const;
  std::string streamId(Kind kind) const;
  void createVideoStream();
  void installVideoCallbacks(Orvo::Driftwing::IStream& stream);
  void updateQuality();
  void onQualityReport(const Orvo::Driftwing::QualityReport& report);
  void updateConnecting();
  void onConnectionError(quint64 streamNumber, Orvo::Driftwing::ConnectionError error);
  void postForceRequest();

  // Streaming thread: leaves the frame in the slot and wakes the main thread if nobody has yet.
  void putFrame(Orvo::Driftwing::FramePointer frame);
  void drainFrame();
  void passFrame(Orvo::Driftwing::FramePointer frame);

  DriftwingService& _service;
  QString _spaceLocator;
  QString _videoEdgeId;
  QString _channelId;
  QString _mediaDeviceId;
  QProperty<bool> _playing{false};
  QProperty<bool> _connecting{false};
  QProperty<bool> _failed{false};
  bool _mainStream = false;
  bool _qualityDegraded = false;
  Clock _clock;
  // When playback last started or switched streams; none once the selection has settled.
  std::optional<qint64> _switchStart;
  bool _awaitingFirstFrame = true;
  bool _quitting = false;
  std::mutex _frameMailboxMutex;
  Orvo::Driftwing::FramePointer _frameMailbox;
  std::shared_ptr<Orvo::Driftwing::IStream> _videoStream;
  // Counts the video streams made, so that a report posted by one already replaced is known.
  quint64 _videoStreamNumber = 0;
  std::shared_ptr<Orvo::Driftwing::IStream> _audioStream;
};

}  // namespace desktop::videowall
