// The cloud archive store's listings of fragments and the archive loop that runs the loaders.

#include "cloud_archive_store.h"

#include "videowall/cloud_archive/av_fragment_loader.h"
#include "videowall/cloud_archive/metadata_loader.h"
#include "videowall/cloud_archive/player.h"
#include "videowall/services/cloud_archive_services/find_all_cloud_archive_metadata_fragments_info_service.h"
#include "videowall/services/cloud_archive_services/find_all_cloud_archive_video_fragments_info_service.h"

#include "qt_asio/wait_for_signal.h"

#include <boost/asio/experimental/awaitable_operators.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>

#include <google/protobuf/util/time_util.h>

#include <QDebug>
#include <QElapsedTimer>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <utility>

namespace desktop::videowall {

namespace {

using namespace boost::asio::experimental::awaitable_operators;
using google::protobuf::util::TimeUtil;

long long secondsToMicros(long long seconds) {
  return static_cast<long long>(static_cast<double>(seconds) * 1e6);
}

// The archive loop's wait before its next attempt: 800 ms when the day is shown, growing 1.6 times per
// attempt from 1280 ms up to 5242 ms while it is still loading. Moves `attempt` on.
std::chrono::milliseconds backOff(unsigned& attempt, bool loading) {
  const unsigned k = std::min(attempt, 3U);
  const unsigned exponent = loading ? k + 1 : 0;
  attempt = loading ? k + 1 : 0;
  return std::chrono::milliseconds(static_cast<long long>(800 * std::pow(1.6, exponent)));
}

// A listed fragment's [start, start + duration + pad) in microseconds; empty for a time or a length
// outside what protobuf's types can hold: its conversions are undefined there, and the sum could overflow.
template <typename Info>
std::pair<long long, long long> listedSpan(const Info& info, long long pad) {
  const auto& time = info.timestamp();
  const auto& length = info.duration();
  constexpr int kNanosPerSecond = 1000000000;
  const bool valid = time.seconds() >= TimeUtil::kTimestampMinSeconds &&
                     time.seconds() <= TimeUtil::kTimestampMaxSeconds && time.nanos() >= 0 &&
                     time.nanos() < kNanosPerSecond && length.seconds() >= TimeUtil::kDurationMinSeconds &&
                     length.seconds() <= TimeUtil::kDurationMaxSeconds && length.nanos() > -kNanosPerSecond &&
                     length.nanos() < kNanosPerSecond;
  if (!valid) {
    return {0, 0};
  }
  const long long start = TimeUtil::TimestampToMicroseconds(time);
  return {start, start + TimeUtil::DurationToMicroseconds(length) + pad};
}

template <typename Range>
void fillRange(Range& range, const CloudArchiveStore::MicroInterval& interval) {
  *range.mutable_min_value() = TimeUtil::MicrosecondsToTimestamp(interval.lower());
  *range.mutable_max_value() = TimeUtil::MicrosecondsToTimestamp(interval.upper());
}

}  // namespace

CloudArchiveStore::MicroInterval CloudArchiveStore::requestedInterval(std::optional<long long> lastKnownEnd) const {
  if (isLoading()) {
    const Timeline::Interval loading = _loadingInterval.value();
    return MicroInterval(secondsToMicros(loading.lower()), secondsToMicros(loading.upper()));
  }
  const Timeline::Interval range = _timelineRange.value();
  return MicroInterval(lastKnownEnd.value_or(secondsToMicros(range.lower())), secondsToMicros(range.upper()));
}

boost::asio::awaitable<void> CloudArchiveStore::archiveLoop() {
  const auto executor = co_await boost::asio::this_coro::executor;
  _backOffAttempt = 0;
  for (;;) {
    qDebug() << "start cloud archive loop";
    _loaderRestartEvent.reset();
    _avStreamFailed = false;
    _mainLoader->start(_sourceId.videoEdgeId, _sourceId.channelId, _sourceId.spaceId);
    _subLoader->start(_sourceId.videoEdgeId, _sourceId.channelId, _sourceId.spaceId);
    _activitiesLoader->start(_sourceId.videoEdgeId, _sourceId.channelId, _sourceId.spaceId);
    _figuresLoader->start(_sourceId.videoEdgeId, _sourceId.channelId, _sourceId.spaceId);
    co_await (runTimelineLoader() || _loaderRestartEvent.wait(executor, boost::asio::use_awaitable));
    _mainLoader->stop();
    _subLoader->stop();
    _activitiesLoader->stop();
    _figuresLoader->stop();
    _playbackLimitTimer.stop();
    _playbackLimitTimer.setInterval(0);
    co_await _sleep(backOff(_backOffAttempt, isLoading()));
  }
}

boost::asio::awaitable<void> CloudArchiveStore::runTimelineLoader() {
  for (;;) {
    co_await (timelinePassLoop() || QtAsio::waitForSignal(this, &CloudArchiveStore::timelineNeedsReload,
                                                          boost::asio::use_awaitable));
  }
}

boost::asio::awaitable<void> CloudArchiveStore::timelinePassLoop() {
  for (;;) {
    bool loaded = true;
    if (!_videoTimelineLoaded.value() || _rangeReachesNow) {
      try {
        co_await ((loadVideoTimelines() && loadActivitiesTimeline()) && loadFiguresTimeline());
      } catch (...) {
        qCritical() << "Load timelines exception";
        loaded = false;
      }
    }
    if (loaded) {
      _videoTimelineLoaded.setValue(true);
      _metadataTimelinesLoaded.setValue(true);
    }
    updateLoadingStatus();
    if (isPlaying() && !isLoading()) {
      updatePlaybackData();
    }
    if (!loaded) {
      // A failed pass is tried again after the loop's back-off, which it moves on as a restart does:
      // the pause of a loaded past day (24 h) would leave the cell loading.
      co_await _sleep(backOff(_backOffAttempt, isLoading()));
      continue;
    }
    co_await _sleep(std::chrono::milliseconds(_rangeReachesNow ? 10000 : 86400000));
  }
}

boost::asio::awaitable<void> CloudArchiveStore::loadVideoTimelines() {
  co_await (loadVideoTimeline(false) && loadVideoTimeline(true));
}

boost::asio::awaitable<void> CloudArchiveStore::loadVideoTimeline(bool main) {
  FindAllCloudArchiveVideoFragmentsInfoService::Request request;
  request.set_stream_type(main ? systems::orvo::api::desktop::v2::common::video::ST_MAIN
                               : systems::orvo::api::desktop::v2::common::video::ST_SUB);
  request.set_space_id(_sourceId.spaceId.toStdString());
  request.set_channel_id(_sourceId.channelId.toStdString());
  request.set_video_edge_id(_sourceId.videoEdgeId.toStdString());
  const FragmentMap& known = fragmentsOf(main);
  const MicroInterval requested =
      requestedInterval(known.empty() ? std::nullopt : std::optional<long long>(std::prev(known.end())->first.upper()));
  fillRange(*request.mutable_timestamp_range(), requested);
  if (requested.upper() < requested.lower()) {
    co_return;
  }
  QElapsedTimer elapsed;
  elapsed.start();
  qDebug() << "begin video TL load" << request.DebugString().c_str();
  const FindAllCloudArchiveVideoFragmentsInfoService::Response response =
      co_await _videoFragmentsInfoService.execute(request);
  if (!response.has_success()) {
    qCritical() << "TL load failed" << response.DebugString().c_str();
    _loaderRestartEvent.set();
    co_return;
  }
  qDebug() << "end video TL load" << elapsed.elapsed();
  std::optional<Timeline::Interval> hull;
  for (const auto& info : response.success().fragments_info()) {
    const auto [s, e] = listedSpan(info, 2);
    if (boost::icl::is_empty(requested) || s >= e ||
        std::max(s, requested.lower()) >= std::min(e, requested.upper())) {
      qWarning() << "haven't requested this interval";
      continue;
    }
    fragmentsOf(main).add(std::make_pair(MicroInterval(s, e), FragmentItem{info.fragment_id()}));
    if (main == _isMainQuality) {
      const auto a = static_cast<long long>(std::floor(static_cast<double>(s) / 1e6));
      const auto b = static_cast<long long>(std::ceil(static_cast<double>(e) / 1e6));
      _timeline.add(Timeline::Interval(a, b), Timeline::kPermanentRecord);
      if (a < b) {
        hull = hull ? Timeline::Interval(std::min(hull->lower(), a), std::max(hull->upper(), b)) : Timeline::Interval(a, b);
      }
    }
    _player->addFragmentInfo(
        Orvo::CloudArchive::FragmentInterval(std::chrono::microseconds(s), std::chrono::microseconds(e)),
        info.fragment_id(), main);
  }
  if (hull) {
    Q_EMIT timelineUpdated(*hull);
  }
  _timelineRevision.setValue(_timelineRevision.value() + 1);
  std::vector<Orvo::Driftwing::Timezone> zones;
  for (const auto& zone : response.success().time_zone_map()) {
    zones.push_back({zone.timestamp().seconds(), zone.offset().seconds()});
  }
  extendTZMap(zones);
}

boost::asio::awaitable<void> CloudArchiveStore::loadMetadataTimeline(const char* type, std::vector<FragmentInfo>& infos) {
  std::optional<long long> lastKnownEnd;
  const FragmentInfo* latest = nullptr;
  for (const FragmentInfo& info : infos) {
    if (!latest || info.start > latest->start) {
      latest = &info;
    }
  }
  if (latest) {
    lastKnownEnd = latest->end;
  }
  const MicroInterval requested = requestedInterval(lastKnownEnd);
  FindAllCloudArchiveMetadataFragmentsInfoService::Request request;
  request.set_metadata_type(type);
  request.set_space_id(_sourceId.spaceId.toStdString());
  request.set_channel_id(_sourceId.channelId.toStdString());
  request.set_video_edge_id(_sourceId.videoEdgeId.toStdString());
  fillRange(*request.mutable_timestamp_range(), requested);
  if (requested.upper() < requested.lower()) {
    co_return;
  }
  QElapsedTimer elapsed;
  elapsed.start();
  qDebug() << request.DebugString().c_str();
  const FindAllCloudArchiveMetadataFragmentsInfoService::Response response =
      co_await _metadataFragmentsInfoService.execute(request);
  if (!response.has_success()) {
    qCritical() << "TL load failed" << type << response.DebugString().c_str();
    _loaderRestartEvent.set();
    co_return;
  }
  qDebug() << type << "load ended" << elapsed.elapsed();
  for (const auto& info : response.success().fragments_info()) {
    const auto [s, e] = listedSpan(info, 1);
    if (boost::icl::is_empty(requested) || s >= e ||
        std::max(s, requested.lower()) >= std::min(e, requested.upper())) {
      qWarning() << "haven't requested this interval";
      continue;
    }
    const auto overlapping = std::find_if(infos.begin(), infos.end(), [&](const FragmentInfo& known) {
      return known.start < known.end && std::max(known.start, s) < std::min(known.end, e);
    });
    if (overlapping != infos.end()) {
      *overlapping = FragmentInfo{s, e, info.fragment_id()};
    } else {
      infos.push_back(FragmentInfo{s, e, info.fragment_id()});
    }
  }
}

boost::asio::awaitable<void> CloudArchiveStore::loadActivitiesTimeline() {
  co_await loadMetadataTimeline("A", _activitiesFragmentsInfo);
  updateActivities();
}

boost::asio::awaitable<void> CloudArchiveStore::loadFiguresTimeline() {
  if (!isLoading() && muteFigures()) {
    co_return;
  }
  co_await loadMetadataTimeline("Figures", _figuresFragmentsInfo);
}

}  // namespace desktop::videowall
