// The cloud archive store's fragment bookkeeping: download results, activities and figures from
// metadata, the range of days, activity borders and the step back across a fragment boundary.

#include "cloud_archive_store.h"

#include "videowall/cloud_archive/metadata_loader.h"
#include "videowall/cloud_archive/player.h"
#include "videowall/services/cloud_archive_storage_service/i_cloud_archive_storage_service.h"

#include "v3/hx27svc/service/stream_cloud_archive_metadata_fragments_content/response.pb.h"

#include <google/protobuf/io/gzip_stream.h>
#include <google/protobuf/io/zero_copy_stream_impl_lite.h>
#include <google/protobuf/util/time_util.h>

#include <QDebug>

#include <chrono>
#include <cmath>

namespace desktop::videowall {

namespace {

using Frames = systems::orvo::api::ecosystem::v3::hx27svc::service::stream_cloud_archive_metadata_fragments_content::
    StreamCloudArchiveMetadataFragmentsContentResponse::FragmentContent::Frames;

// One Frames message from gzip or zlib bytes; none when they do not inflate within the cap, do not
// parse or hold no entries.
std::optional<Frames> decodeFrames(const QByteArray& data) {
  google::protobuf::io::ArrayInputStream raw(data.constData(), static_cast<int>(data.size()));
  google::protobuf::io::GzipInputStream inflated(&raw, google::protobuf::io::GzipInputStream::AUTO);
  // The cap counts inflated bytes, so a small input that expands enormously stops here instead of
  // filling memory.
  google::protobuf::io::LimitingInputStream limited(&inflated, CloudArchiveStore::kMaxInflatedMetadata);
  Frames frames;
  // Input cut off at the cap looks like an ordinary end of stream, so a truncated message could
  // still parse. Reaching the cap is therefore refused as well. Rejecting messages without entries
  // lets callers read the first and last entry unchecked.
  if (!frames.ParseFromZeroCopyStream(&limited) || limited.ByteCount() >= CloudArchiveStore::kMaxInflatedMetadata ||
      frames.entries_size() == 0) {
    return std::nullopt;
  }
  return frames;
}

}  // namespace

void CloudArchiveStore::onVideoFragmentDownloadFinished(bool main, uint64_t id, QByteArray data) {
  FragmentEntry& entry = statesOf(main)[id];
  entry.state = 1;
  // Copies of a QByteArray share one buffer, so keeping the bytes here is cheap, and moving the
  // argument on afterwards leaves the entry's data intact.
  entry.data = data;
  _player->addFragment(id, std::move(data), main);
}

void CloudArchiveStore::onVideoFragmentNotFound(bool main, uint64_t id) {
  qInfo() << "Video fragment" << id << "removed";
  FragmentMap& fragments = fragmentsOf(main);
  // The map is ordered by time, not by id, so the fragment has to be searched for segment by
  // segment.
  const auto found =
      std::find_if(fragments.begin(), fragments.end(), [id](const auto& segment) { return segment.second.id == id; });
  if (found != fragments.end()) {
    fragments.erase(found);
  }
  statesOf(main).remove(id);
  rebuildRecordingKind();
  Q_EMIT timelineUpdated(Timeline::Interval(0, Timeline::kTimelineEnd));
  // Seeking to the current position comes last, once neither the map nor the states hold the
  // fragment any more.
  seek(positionTimestamp());
}

void CloudArchiveStore::onVideoFragmentDownloadError(bool main, uint64_t id) {
  statesOf(main)[id].state = 2;
  // The player passes over it rather than wait for bytes; a later download that succeeds hands them over.
  _player->addFragment(id, QByteArray(), main);
}

// The attempt is counted and the parsed flag cleared before updateActivities runs, because that
// call does the parsing and decides from both whether the fragment is settled or must be requested
// again.
void CloudArchiveStore::onActivityFragmentDownloadFinished(uint64_t id, QByteArray data) {
  FragmentEntry& entry = _activitiesFragmentStates[id];
  ++entry.downloads;
  entry.data = std::move(data);
  entry.state = 1;
  entry.flag = false;
  updateActivities();
  // Looked up again because updateActivities may insert entries into the hash, which invalidates
  // earlier references. Bytes that failed to parse have moved to state 3 by now and are not
  // stored.
  const FragmentEntry& after = _activitiesFragmentStates[id];
  if (after.state == 1) {
    _storage.saveFragment(id, QStringLiteral("A"), _sourceId.videoEdgeId, _sourceId.channelId,
                          std::chrono::seconds(after.start / 1000000), after.data);
  }
}

// A failure uses up an attempt just like a short download. With a limit of 3, the third failure
// leaves the fragment out of the requests, so the rest of the range can finish loading.
void CloudArchiveStore::onActivityFragmentDownloadError(uint64_t id) {
  FragmentEntry& entry = _activitiesFragmentStates[id];
  ++entry.downloads;
  entry.state = 2;
  updateActivities();
}

void CloudArchiveStore::onActivityFragmentNotFound(uint64_t id) {
  std::erase_if(_activitiesFragmentsInfo, [id](const FragmentInfo& info) { return info.id == id; });
  _activitiesFragmentStates.remove(id);
  // With the fragment gone from the listing, nothing waits for it. If it was the last one
  // outstanding, this call marks the activities as loaded.
  updateActivities();
}

// Walks the listing and settles what it can without the network: new bytes are parsed, then local
// storage is tried, and the ids still open go to the loader. A fragment is settled when it is
// unparsable, covers exactly its listed range or has used up its downloads. It runs again after
// each activity download result, so it must tolerate entries in any state.
void CloudArchiveStore::updateActivities() {
  std::vector<quint64> requests;
  for (const FragmentInfo& info : _activitiesFragmentsInfo) {
    FragmentEntry& entry = _activitiesFragmentStates[info.id];
    // Captures by reference, so it sees the range that parseActivities has just written. Both ends
    // must match the listing exactly.
    const auto complete = [&] { return entry.start == info.start && entry.end == info.end; };
    // Downloads count against the listing they were made for: one that lists the fragment longer fetches it anew.
    if (entry.downloadsListedEnd != info.end) {
      entry.downloadsListedEnd = info.end;
      entry.downloads = 0;
    }
    if (entry.state == 3) {
      continue;
    }
    if (entry.state == 1) {
      if (!entry.flag) {
        // Set before parsing so that the same bytes are parsed once, however often this method
        // runs. Parsing can turn the state to 3, hence the repeated checks below.
        entry.flag = true;
        parseActivities(info.id);
      }
      if (entry.state == 1 && complete()) {
        continue;
      }
      if (entry.state == 3) {
        continue;
      }
    }
    // Storage is consulted only while nothing has been parsed for this entry, which includes a
    // first download that failed. Stored bytes that turn out short or unparsable do not settle the
    // fragment; it goes on to be requested.
    if (!entry.flag) {
      const QByteArray cached =
          _storage.loadFragment(info.id, QStringLiteral("A"), _sourceId.videoEdgeId, _sourceId.channelId);
      if (!cached.isEmpty()) {
        qCritical() << "Use cached activity file" << cached.size();
        entry.data = cached;
        entry.flag = true;
        entry.state = 1;
        parseActivities(info.id);
        if (entry.state == 1 && complete()) {
          continue;
        }
      }
    }
    // A fragment stored shorter than listed, or one that keeps failing, would keep the day loading for good.
    if (entry.downloads >= kMaxActivityDownloads) {
      qWarning() << "Activity fragment" << info.id << "taken as it is after" << entry.downloads << "downloads";
      continue;
    }
    // An id listed twice is requested once.
    if (std::find(requests.begin(), requests.end(), info.id) == requests.end()) {
      requests.push_back(info.id);
    }
  }
  if (requests.empty()) {
    _activitiesLoaded.setValue(true);
    updateLoadingStatus();
  }
  // The loader receives the complete list of open ids each time, even when that list is empty.
  _activitiesLoader->load(requests);
}

void CloudArchiveStore::parseActivities(uint64_t id) {
  FragmentEntry& entry = _activitiesFragmentStates[id];
  const std::optional<Frames> frames = decodeFrames(entry.data);
  if (!frames) {
    qCritical() << "Activity fragments parse failed";
    entry.state = 3;
    return;
  }
  entry.start = static_cast<long long>(frames->entries(0).ts());
  // Entry order is taken as time order. The extra microsecond makes the end exclusive: entries at
  // 10000000 and 25000000 give the range 10000000 to 25000001.
  entry.end = static_cast<long long>(frames->entries(frames->entries_size() - 1).ts()) + 1;
  long long lowest = Timeline::kTimelineEnd;
  long long highest = 0;
  for (const auto& frame : frames->entries()) {
    orvo::video::v1::metadata::A a;
    if (!a.ParseFromString(frame.data())) {
      // An unreadable entry is skipped alone; the fragment still counts as parsed.
      continue;
    }
    const auto ts = static_cast<long long>(frame.ts());
    // An entry's timestamp marks the end of its activity and the duration reaches back from it, in
    // milliseconds against microseconds. With ts 20000000 and 2500 ms, begin is 17500000.
    const long long begin = ts - static_cast<long long>(a.duration_ms()) * 1000;
    if (begin < ts) {
      _activityIntervals.add(MicroInterval(begin, ts));
    }
    // The timeline works in whole seconds, so the interval is widened outwards: 17500000 to
    // 20000000 becomes 17 to 20. An activity without duration at 20300000 still gets second 20 to
    // 21, while one at exactly 20000000 comes out empty and is not added.
    const Timeline::Interval interval(static_cast<long long>(std::floor(static_cast<double>(begin) / 1e6)),
                                      static_cast<long long>(std::ceil(static_cast<double>(ts) / 1e6)));
    std::vector<Timeline::Kind> kinds;
    switch (a.kind_union_case()) {
      case orvo::video::v1::metadata::A::kMotion:
        kinds.push_back(Timeline::kMotion);
        break;
      case orvo::video::v1::metadata::A::kAlarm:
        kinds.push_back(Timeline::kVideoScenario);
        break;
      case orvo::video::v1::metadata::A::kOffline:
        kinds.push_back(Timeline::kOffline);
        break;
      case orvo::video::v1::metadata::A::kObjects: {
        // One entry can yield several kinds: a mask of 6 has bits 1 and 2 set and adds both kPet
        // and kHuman.
        const uint32_t mask = a.objects().class_mask();
        if ((mask & (1U << 2)) != 0) {
          kinds.push_back(Timeline::kPet);
        }
        if ((mask & (1U << 1)) != 0) {
          kinds.push_back(Timeline::kHuman);
        }
        if ((mask & (1U << 3)) != 0) {
          kinds.push_back(Timeline::kVehicle);
        }
        break;
      }
      case orvo::video::v1::metadata::A::kRing:
        kinds.push_back(Timeline::kRing);
        break;
      default:
        // Other cases add no kind, so they reach _activityIntervals but not the timeline.
        break;
    }
    for (const Timeline::Kind kind : kinds) {
      if (!Timeline::isEmpty(interval)) {
        _timeline.add(interval, kind);
      }
      lowest = std::min(lowest, interval.lower());
      highest = std::max(highest, interval.upper());
    }
  }
  // During the first load of a range nothing is announced here, because updateActivities sets the
  // loaded flag only after parsing. Without a single kind, highest stays 0 below lowest and the
  // signal is skipped too.
  if (_activitiesLoaded.value() && highest >= lowest) {
    _timelineRevision.setValue(_timelineRevision.value() + 1);
    Q_EMIT timelineUpdated(Timeline::Interval(lowest, highest));
  }
}

// Unlike activities, figures are parsed at once and are not checked against the listed range. Only
// bytes that parsed are stored.
void CloudArchiveStore::onFiguresFragmentDownloadFinished(uint64_t id, QByteArray data) {
  FragmentEntry& entry = _figuresFragmentStates[id];
  entry.data = std::move(data);
  entry.state = 1;
  parseFigures(id);
  const FragmentEntry& after = _figuresFragmentStates[id];
  if (after.state == 1) {
    _storage.saveFragment(id, QStringLiteral("Figures"), _sourceId.videoEdgeId, _sourceId.channelId,
                          std::chrono::seconds(after.start / 1000000), after.data);
  }
}

void CloudArchiveStore::onFiguresFragmentDownloadError(uint64_t id) {
  _figuresFragmentStates[id].state = 2;
}

void CloudArchiveStore::onFiguresFragmentNotFound(uint64_t id) {
  std::erase_if(_figuresFragmentsInfo, [id](const FragmentInfo& info) { return info.id == id; });
  _figuresFragmentStates.remove(id);
}

void CloudArchiveStore::parseFigures(uint64_t id) {
  FragmentEntry& entry = _figuresFragmentStates[id];
  const std::optional<Frames> frames = decodeFrames(entry.data);
  if (!frames) {
    qCritical() << "Figures parse failed";
    entry.state = 3;
    return;
  }
  entry.start = static_cast<long long>(frames->entries(0).ts());
  entry.end = static_cast<long long>(frames->entries(frames->entries_size() - 1).ts()) + 1;
  for (const auto& frame : frames->entries()) {
    orvo::video::v1::metadata::Figures figures;
    if (figures.ParseFromString(frame.data())) {
      // Keyed by type and then time, so parsing the same fragment again overwrites its entries
      // rather than duplicating them.
      _figures[figures.type()][static_cast<long long>(frame.ts())] = figures;
    }
  }
}

// For each type, emits the latest figures that started at or before the position, as long as their
// duration has not run out. Figures at 10000000 lasting 500000 are emitted at position 10.4 but no
// longer at 10.5.
void CloudArchiveStore::drawFigures(double position) {
  if (muteFigures() || !isPlaying()) {
    return;
  }
  const auto p = static_cast<long long>(position * 1e6);
  for (const auto& [type, byTime] : _figures) {
    // upper_bound finds the first figures strictly later than the position; if that is the first
    // element, none of this type have started yet.
    auto it = byTime.upper_bound(p);
    if (it == byTime.begin()) {
      continue;
    }
    --it;
    // A missing duration counts as zero, which fails the check below, so such figures are not
    // emitted.
    const long long duration =
        it->second.has_duration() ? google::protobuf::util::TimeUtil::DurationToMicroseconds(it->second.duration()) : 0;
    if (p < it->first + duration) {
      Q_EMIT figuresData(it->second);
    }
  }
}

void CloudArchiveStore::updateTimelineRange(Timeline::Interval range) {
  const Timeline::Interval current = _timelineRange.value();
  const bool overlaps = !Timeline::isEmpty(current) && !Timeline::isEmpty(range) && range.lower() < current.upper() &&
                        current.lower() < range.upper();
  // Only the newly exposed part is loaded when the old range is complete and overlaps. From
  // 100-200, moving to 150-250 loads 200-250, moving to 50-150 loads 50-100, and shrinking to
  // 120-180 loads nothing. If a load was still pending, the whole new range is taken, since the
  // old one cannot be relied on as filled.
  if (Timeline::isEmpty(current) || !Timeline::isEmpty(_loadingInterval.value()) || !overlaps) {
    _loadingInterval.setValue(range);
  } else if (range.upper() > current.upper()) {
    _loadingInterval.setValue(Timeline::Interval(current.upper(), range.upper()));
  } else {
    _loadingInterval.setValue(Timeline::Interval(range.lower(), std::max(range.lower(), current.lower())));
  }
  _timelineRange.setValue(range);
  const long long from = range.lower() * 1000000;
  const long long to = range.upper() * 1000000;
  for (FragmentMap* fragments : {&_mainFragments, &_subFragments}) {
    const bool anyInside = std::any_of(fragments->begin(), fragments->end(), [&](const auto& segment) {
      return segment.first.upper() > from && segment.first.lower() < to;
    });
    // Erasing by interval also trims a segment that straddles the edge, and the rest keeps its id.
    // A map with nothing inside the new range is left as it is.
    if (anyInside) {
      fragments->erase(MicroInterval(std::numeric_limits<long long>::min(), from));
      fragments->erase(MicroInterval(to, std::numeric_limits<long long>::max()));
    }
  }
  for (auto* infos : {&_activitiesFragmentsInfo, &_figuresFragmentsInfo}) {
    // Metadata fragments that touch the range stay whole, because updateActivities compares their
    // full start and end with the parsed ones.
    std::erase_if(*infos, [&](const FragmentInfo& info) { return info.end <= from || info.start >= to; });
  }
  for (auto* states : {&_activitiesFragmentStates, &_figuresFragmentStates}) {
    for (FragmentEntry& entry : *states) {
      // Back to the unparsed state, so updateActivities goes through storage and download again
      // with a fresh count, even for fragments that were unparsable before.
      entry.state = 0;
      entry.flag = false;
      entry.data.clear();
      entry.downloads = 0;
    }
  }
  _timeline.clear(Timeline::Interval(0, range.lower()));
  _timeline.clear(Timeline::Interval(range.upper(), Timeline::kTimelineEnd));
  Q_EMIT timelineUpdated(range);
  trimTZMap(range.lower(), range.upper());
  const long long now = QDateTime::currentSecsSinceEpoch();
  // A range that starts less than a day ahead of now also counts.
  _rangeReachesNow = !Timeline::isEmpty(range) && range.lower() < now + 86400 && now < range.upper();
  _activitiesLoaded.setValue(false);
  _videoTimelineLoaded.setValue(false);
  _metadataTimelinesLoaded.setValue(false);
}

// Finds the next place to jump to: just inside the start or end of an activity, limited to its
// recorded part. For video from 100 to 110 s, forward from 95 gives 100.05 and from 103 about
// 109.95; backward from 112 gives about 109.95 and from 105 gives 100.05. The 0.2 s and 0.5 s
// margins are wider than the 0.05 s inset, so a repeated jump moves on instead of returning the
// border it already stands on.
std::optional<double> CloudArchiveStore::findNextActivityBorder(bool forward) {
  // The value is dropped on purpose: inside a Qt property binding the read registers a dependency,
  // so new activities cause a fresh evaluation.
  _timelineRevision.value();
  const double position = positionTimestamp();
  const FragmentMap& fragments = getAVFragmentsInfo();
  std::optional<ActivityInfo> a = findPlayableActivity(static_cast<long long>(position), forward, false);
  while (a) {
    const long long activityStart = a->interval.lower() * 1000000;
    const long long activityEnd = a->interval.upper() * 1000000;
    const auto first = std::find_if(fragments.begin(), fragments.end(),
                                    [&](const auto& segment) { return segment.first.upper() > activityStart; });
    auto last = fragments.end();
    for (auto it = fragments.begin(); it != fragments.end() && it->first.lower() < activityEnd; ++it) {
      last = it;
    }
    // Without video inside the activity there is no border in it: look further.
    if (first != fragments.end() && last != fragments.end() && first->first.lower() < activityEnd) {
      // An activity from 100 to 110 s with video only from 102 to 108 s has its borders at 102 and
      // 108.
      const long long lo = std::max(first->first.lower(), activityStart);
      const long long hi = std::min(last->first.upper(), activityEnd);
      if (forward) {
        if (position < static_cast<double>(lo) / 1e6) {
          return static_cast<double>(lo) / 1e6 + 0.05;
        }
        if (position < static_cast<double>(hi) / 1e6 - 0.2) {
          return static_cast<double>(hi - 1) / 1e6 - 0.05;
        }
      } else {
        if (static_cast<double>(hi) / 1e6 <= position) {
          return static_cast<double>(hi - 1) / 1e6 - 0.05;
        }
        if (position >= static_cast<double>(lo) / 1e6 + 0.5) {
          return static_cast<double>(lo) / 1e6 + 0.05;
        }
      }
    }
    const long long next = forward ? a->interval.upper() : a->interval.lower() - 1;
    // Stops where the search cannot advance: an activity open to the end of the timeline, or one
    // that begins at zero when going back.
    if ((forward && (next <= a->interval.lower() || next == Timeline::kTimelineEnd)) || (!forward && next < 0)) {
      break;
    }
    std::optional<ActivityInfo> following = findPlayableActivity(next, forward, false);
    // Getting the same activity again would repeat this loop forever.
    if (following && following->interval == a->interval) {
      break;
    }
    a = following;
  }
  return std::nullopt;
}

void CloudArchiveStore::jumpToActivityBorder(bool forward) {
  if (const std::optional<double> border = findNextActivityBorder(forward)) {
    seek(*border);
    Q_EMIT returnToBounds(true);
  }
}

void CloudArchiveStore::goPreviousSegment(double position) {
  if (!_goPrevFramePending) {
    return;
  }
  // Cleared before the early returns below, so one request leads to at most one attempt.
  _goPrevFramePending = false;
  const std::optional<ActivityInfo> a = findPlayableActivity(static_cast<long long>(position), false, false);
  const FragmentMap& fragments = getAVFragmentsInfo();
  if (!a || fragments.empty()) {
    return;
  }
  const long long t = std::min(a->interval.upper() * 1000000, static_cast<long long>(position * 1e6));
  // Finds the first fragment ending after t; the one before it is the last to end at or before t.
  // If none ends later, f is the end iterator and the step back reaches the last fragment, which
  // exists because an empty map has returned already.
  auto f = std::find_if(fragments.begin(), fragments.end(), [t](const auto& segment) { return segment.first.upper() > t; });
  if (f == fragments.begin()) {
    return;
  }
  const auto e = std::prev(f);
  // Fragment ends are exclusive, so the last playable microsecond is one less: an end of 50000000
  // seeks to 49.999999.
  _player->seek(static_cast<double>(e->first.upper() - 1) / 1e6);
  _currentActivity.setValue(a);
  // Kept in step with _currentActivity, in whole seconds like the activity's interval.
  _lastActivityEnd = a->interval.upper();
  setPositionTimestamp(position);
}

}  // namespace desktop::videowall
