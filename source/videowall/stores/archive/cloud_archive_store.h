#pragma once

#include "base_archive_store.h"
#include "videowall/cloud_archive/abr_man.h"

#include "coro_utils/cancelable.h"
#include "coro_utils/event.h"
#include "orvo/video/v1/metadata/metadata.pb.h"

#include <boost/asio/awaitable.hpp>
#include <boost/icl/interval_map.hpp>
#include <boost/icl/interval_set.hpp>

#include <QByteArray>
#include <QHash>
#include <QTimer>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <vector>

class QNetworkAccessManager;

namespace Orvo::CloudArchive {
class AVFragmentLoader;
class MetadataLoader;
class Player;
}  // namespace Orvo::CloudArchive

namespace desktop::videowall {

class ICloudArchiveStorageService;
class FindAllCloudArchiveVideoFragmentsInfoService;
class FindAllCloudArchiveMetadataFragmentsInfoService;
class ServiceContainer;

// The archive of a channel recorded to the cloud: fragments are listed over the cloud API, fetched
// over HTTP by four loaders (two video qualities, activities, figures) and played by the store's own
// player; the store decides the quality, what is fetched ahead of the position and how the position
// moves over recordings and activities.
class CloudArchiveStore : public BaseArchiveStore {
  Q_OBJECT

public:
  // Microseconds since the epoch, right-open.
  using MicroInterval = boost::icl::right_open_interval<long long>;

  // The fragment covering a stretch: the first one listed there keeps it.
  struct FragmentItem {
    std::optional<uint64_t> id;

    FragmentItem& operator+=(const FragmentItem& other) {
      if (!id) {
        id = other.id;
      }
      return *this;
    }
    FragmentItem& operator-=(const FragmentItem& other) {
      if (id == other.id) {
        id.reset();
      }
      return *this;
    }
    bool operator==(const FragmentItem&) const = default;
  };
  using FragmentMap = boost::icl::interval_map<long long, FragmentItem, boost::icl::partial_absorber, std::less,
                                               boost::icl::inplace_plus, boost::icl::inter_section, MicroInterval>;

  struct FragmentInfo {
    long long start = 0;
    long long end = 0;
    uint64_t id = 0;
  };

  // Download state of one fragment: 0 known, 1 obtained, 2 last download failed, 3 unparsable.
  struct FragmentEntry {
    int state = 0;
    // Activities: parsed; figures: taken from the cache.
    bool flag = false;
    long long start = 0;
    long long end = 0;
    QByteArray data;
    // Activities: downloads since the listing last gave the fragment its end, `downloadsListedEnd`.
    int downloads = 0;
    long long downloadsListedEnd = 0;
  };

  // How the archive loop waits: its back-off between loader restarts and its pause between listing passes.
  using Sleep = std::function<boost::asio::awaitable<void>(std::chrono::milliseconds)>;

  // Downloads of an activity fragment that still comes out shorter than listed (or fails), after which
  // what it holds is taken as all there is.
  static constexpr int kMaxActivityDownloads = 3;

  // Inflated metadata beyond this is refused as unparsable.
  static constexpr long long kMaxInflatedMetadata = 64LL * 1024 * 1024;

  // The loaders find their content streams in services.
  CloudArchiveStore(AbstractStore* parent, const QSourceId& sourceId, bool disableAiReminder,
                    ISimultaneousPlaybackService& simultaneousPlayback, ICloudArchiveStorageService& storage,
                    FindAllCloudArchiveVideoFragmentsInfoService& videoFragmentsInfo,
                    FindAllCloudArchiveMetadataFragmentsInfoService& metadataFragmentsInfo,
                    const ServiceContainer& services);
  ~CloudArchiveStore() override;

  void start(InitialTime time, bool play) override;
  void beforeDelete() override;
  void seek(double seconds) override;
  void play() override;
  void pause() override;
  void togglePlay() override;
  void advanceFrame(bool forward) override;
  void advancePosition(int seconds) override;
  void setPlaySpeed(double speed) override;
  void setIFramesOnly(bool value) override;
  void simultaneousPlayingStatusUpdate(bool playing) override;
  void simultaneousSeek(int64_t msecs, bool ignoreNextStatus) override;
  void simultaneousPlay(double speed, bool ignoreNextStatus) override;
  void simultaneousPause() override;
  void setMainBitrate(uint32_t bitrate) override;
  void sleepEdge() override;
  // Replaces the Qt timer the archive loop waits on, before `start`.
  void setSleep(Sleep sleep) { _sleep = std::move(sleep); }

  const FragmentMap& getAVFragmentsInfo() const;
  void updatePlaybackData();
  void updateLoadingStatus();

  // Fragment results, activities and figures.
  void onVideoFragmentDownloadFinished(bool main, uint64_t id, QByteArray data);
  void onVideoFragmentNotFound(bool main, uint64_t id);
  void onVideoFragmentDownloadError(bool main, uint64_t id);
  void onActivityFragmentDownloadFinished(uint64_t id, QByteArray data);
  void onActivityFragmentNotFound(uint64_t id);
  void onActivityFragmentDownloadError(uint64_t id);
  void onFiguresFragmentDownloadFinished(uint64_t id, QByteArray data);
  void onFiguresFragmentNotFound(uint64_t id);
  void onFiguresFragmentDownloadError(uint64_t id);
  // The cloud's soft playback limit, in seconds of playback since the last play or seek.
  void onSoftPlaybackLimit(qint64 seconds);
  std::chrono::milliseconds softPlaybackLimit() const { return _playbackLimitTimer.intervalAsDuration(); }
  void updateActivities();
  void parseActivities(uint64_t id);
  void parseFigures(uint64_t id);
  void drawFigures(double position);
  void updateTimelineRange(Timeline::Interval range);
  std::optional<double> findNextActivityBorder(bool forward);
  void goPreviousSegment(double position);
  void onPlayerPositionChanged(double position);

  // Listings and the loop that drives the loaders.
  boost::asio::awaitable<void> runTimelineLoader();
  boost::asio::awaitable<void> loadVideoTimelines();
  boost::asio::awaitable<void> loadVideoTimeline(bool main);
  boost::asio::awaitable<void> loadActivitiesTimeline();
  boost::asio::awaitable<void> loadFiguresTimeline();

  // For the timeline view's debug strips and for tests.
  const boost::icl::interval_set<long long, std::less, MicroInterval>& activityIntervals() const { return _activityIntervals; }
  const std::vector<FragmentInfo>& activitiesFragmentsInfo() const { return _activitiesFragmentsInfo; }
  const std::vector<FragmentInfo>& figuresFragmentsInfo() const { return _figuresFragmentsInfo; }
  const FragmentMap& mainFragments() const { return _mainFragments; }
  const FragmentMap& subFragments() const { return _subFragments; }
  std::optional<FragmentEntry> fragmentEntry(bool main, uint64_t id) const;
  bool isMainQualitySelected() const { return _isMainQuality; }
  // Bytes of downloaded video fragments held right now, both qualities.
  long long heldVideoBytes() const;

signals:
  void timelineNeedsReload();

private slots:
  void onIsLoadingChanged() override;

protected:
  void jumpToActivityBorder(bool forward) override;

private:
  boost::asio::awaitable<void> archiveLoop();
  boost::asio::awaitable<void> timelinePassLoop();
  boost::asio::awaitable<void> loadMetadataTimeline(const char* type, std::vector<FragmentInfo>& infos);
  MicroInterval requestedInterval(std::optional<long long> lastKnownEnd) const;
  bool selectMainQuality() const;
  void selectQuality();
  void onQualityChanged();
  void onAbrMainChanged(bool main);
  void rebuildRecordingKind();
  void onUserSeek();
  void onHardLimitExceeded();
  void restartLimitTimer();
  void evictVideoBytes(MicroInterval keep);
  FragmentMap& fragmentsOf(bool main) { return main ? _mainFragments : _subFragments; }
  QHash<uint64_t, FragmentEntry>& statesOf(bool main) { return main ? _mainFragmentStates : _subFragmentStates; }
  bool hasVideo(const std::optional<ActivityInfo>& activity) const;
  long long currentActivityEnd() const;

  FragmentMap _mainFragments;
  FragmentMap _subFragments;
  std::vector<FragmentInfo> _figuresFragmentsInfo;
  std::vector<FragmentInfo> _activitiesFragmentsInfo;
  boost::icl::interval_set<long long, std::less, MicroInterval> _activityIntervals;
  Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(CloudArchiveStore, bool, _metadataTimelinesLoaded, false)
  std::map<int, std::map<long long, orvo::video::v1::metadata::Figures>> _figures;
  CoroUtils::Cancelable _archiveLoop;
  Sleep _sleep;
  CoroUtils::Event _loaderRestartEvent;
  // Restarts of the archive loop and failed listing passes since the day last showed: the back-off's step.
  unsigned _backOffAttempt = 0;
  QNetworkAccessManager* _networkManager;
  Orvo::CloudArchive::Player* _player = nullptr;
  Orvo::CloudArchive::AVFragmentLoader* _mainLoader;
  Orvo::CloudArchive::AVFragmentLoader* _subLoader;
  Orvo::CloudArchive::MetadataLoader* _activitiesLoader;
  Orvo::CloudArchive::MetadataLoader* _figuresLoader;
  QHash<uint64_t, FragmentEntry> _mainFragmentStates;
  QHash<uint64_t, FragmentEntry> _subFragmentStates;
  QHash<uint64_t, FragmentEntry> _figuresFragmentStates;
  QHash<uint64_t, FragmentEntry> _activitiesFragmentStates;
  Orvo::CloudArchive::AbrMan _abrMan;
  bool _goPrevFramePending = false;
  bool _avStreamFailed = false;
  QTimer _playbackLimitTimer;
  ICloudArchiveStorageService& _storage;
  FindAllCloudArchiveVideoFragmentsInfoService& _videoFragmentsInfoService;
  FindAllCloudArchiveMetadataFragmentsInfoService& _metadataFragmentsInfoService;
  // The end of the activity stored last, for the comparisons that also run without one.
  long long _lastActivityEnd = 0;
};

}  // namespace desktop::videowall
