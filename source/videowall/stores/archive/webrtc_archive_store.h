#pragma once

#include "base_archive_store.h"
#include "video_timeline_intervals.h"

#include <streaming_interface.h>

#include <QPointer>
#include <QQmlEngine>

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>

namespace desktop::videowall {

class DriftwingService;

// The archive of a channel recorded on its video edge: the edge's archive player is commanded over
// an AV stream of the streaming client, which also brings the recorded seconds and the player's
// status; a thumbnail stream feeds the timeline preview and an activity stream the activities.
class WebRtcArchiveStore : public BaseArchiveStore {
  Q_OBJECT

public:
  WebRtcArchiveStore(AbstractStore* parent, const QSourceId& sourceId, bool disableAiReminder,
                     ISimultaneousPlaybackService& service, DriftwingService& driftwingService);
  ~WebRtcArchiveStore() override;

  void start(InitialTime time, bool play) override;
  void beforeDelete() override;
  void seek(double seconds) override;
  void play() override;
  void pause() override;
  void togglePlay() override;
  void advanceFrame(bool forward) override;
  void advancePosition(int seconds) override;
  void setIFramesOnly(bool value) override;
  void simultaneousPlayingStatusUpdate(bool playing) override;
  void simultaneousSeek(int64_t msecs, bool ignoreNextStatus) override;
  void simultaneousPlay(double playSpeed, bool ignoreNextStatus) override;
  void simultaneousPause() override;
  void setMainBitrate(uint32_t bitrate) override;
  void sleepEdge() override;

  Orvo::Driftwing::StreamRequestData createRequestData() const;
  void setupAVStream();
  void setupThumbnailStream();
  void setupActivityStream();
  void updateTimelineRange(Timeline::Interval range);
  // The intervals were built from the timeline where it arrived; a replacing one's are taken over.
  void onVideoTimeline(const Orvo::Driftwing::Timeline& timeline, VideoTimelineIntervals& intervals);
  void onActivityTimeline(const Orvo::Driftwing::Timeline& timeline);
  void onActivityBatch(const Orvo::Driftwing::ActivityBatch& batch);
  void updateLoadingStatus();
  void onPlayerStatus(const Orvo::Driftwing::Status& status);
  void wakeUpEdge(const std::optional<double>& position);
  void wakeUpEdge(const ArchiveStore::InitialTime& time);

private slots:
  void onIsLoadingChanged() override;

private:
  // Shared with the streams' callbacks as a weak token: work they post runs only while the store
  // lives, whoever else still holds the streams.
  using Liveness = std::weak_ptr<const bool>;

  template <typename Work>
  static void post(const Liveness& alive, Work work);
  // "<prefix><n>": n is this store's own number, unique in the process. A number, not the store's
  // address, so that signalling never carries where the program's heap lies.
  QString streamKey(const char* prefix) const;
  void updateMainQuality();
  void installAVCallbacks(Orvo::Driftwing::IStream& stream);
  void deliverFrame();
  void onDisconnected();
  void releaseStreams();

  QPointer<QQmlEngine> _engine;
  DriftwingService& _driftwingService;
  const quint64 _streamKeyNumber;
  std::shared_ptr<Orvo::Driftwing::IStream> _avStream;
  Orvo::Driftwing::StreamRequestData _avRequest;
  std::shared_ptr<Orvo::Driftwing::IStream> _thumbnailStream;
  std::shared_ptr<Orvo::Driftwing::IStream> _activityStream;
  uint32_t _avRequestSeq = 0;
  uint32_t _activityRequestSeq = 0;
  uint32_t _thumbnailRequestSeq = 0;
  bool _skipNextStatus = false;
  bool _audioRequested = false;
  std::mutex _frameMutex;
  Orvo::Driftwing::FramePointer _pendingFrame;
  bool _resumeAfterReload = false;
  bool _edgeSleeping = false;
  std::shared_ptr<const bool> _alive = std::make_shared<const bool>(true);
  // The engine owns the provider once it is registered and may delete it first.
  QPointer<ThumbnailStore> _thumbnails;
};

}  // namespace desktop::videowall
