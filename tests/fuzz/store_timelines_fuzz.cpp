// Archive timelines as an edge sends them (serialised orvo.dcp.v1.ArchiveTimeline messages in the
// length-prefixed form of length_prefixed_inputs.h), each made into the record the stream hands on
// and given, through the streams' timeline callbacks, to the three readers that keep what it says: an
// edge's archive store (recorded runs, key-frame and audio seconds, time zones, the load that ends
// with the first reply), the thumbnail store it owns (the seconds a preview may be asked for) and a
// timeline dump (the first full reply as intervals). The making of the record is fuzz_timeline_seconds'.
// Oracle: an independent set of the seconds each reply marks, a full reply starting over.

#include <QCoreApplication>
#include <QDateTime>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QSizeF>
#include <QTimeZone>

#include <boost/icl/interval_set.hpp>

#include <google/protobuf/stubs/logging.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "archive_test_stream.h"
#include "fake_simultaneous_playback.h"
#include "length_prefixed_inputs.h"
#include "orvo/dcp/v1/archive.pb.h"
#include "stream_records.h"
#include "videowall/services/debug_server_service/dump_timeline_handler.h"
#include "videowall/stores/archive/thumbnail_store.h"
#include "videowall/stores/archive/webrtc_archive_store.h"
#include "videowall/support/fake_user_settings_service.h"

namespace {

using desktop::videowall::test::ArchiveTestDriftwing;
using Seconds = Timeline::Container::IntervalSet;

// 2024-05-01 00:00:00 UTC: the day the archive opens on, its range the day before to the day after.
constexpr long long kDay = 1714521600;
constexpr int32_t kReplace = orvo::dcp::v1::ArchiveTimeline::REPLACE;

void settle() {
  for (int i = 0; i < 5; ++i) {
    QCoreApplication::processEvents();
  }
}

Orvo::Driftwing::Timeline emptyReplace(uint32_t requestId) {
  Orvo::Driftwing::Timeline timeline;
  timeline.requestId = requestId;
  timeline.updateType = kReplace;
  return timeline;
}

// The seconds whose byte carries `bit` (1 recorded, 128 key frame, 2 audio), each on its own.
Seconds marked(const Orvo::Driftwing::Timeline& timeline, uint8_t bit) {
  Seconds result;
  for (std::size_t i = 0; i < timeline.seconds.size(); ++i) {
    if ((timeline.seconds[i] & bit) != 0) {
      const long long second = timeline.from + static_cast<long long>(i);
      result += Timeline::Interval(second, second + 1);
    }
  }
  return result;
}

// The runs of a set that end after the epoch, as the timeline's queries give them.
std::vector<Timeline::Interval> runsAfterEpoch(const Seconds& seconds) {
  std::vector<Timeline::Interval> runs;
  for (const Timeline::Interval& run : seconds) {
    if (run.upper() > 0) {
      runs.push_back(run);
    }
  }
  return runs;
}

void check(bool condition) {
  if (!condition) {
    __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  // A day of seconds (as the corpus holds, for the replay) takes seconds under the sanitizers: mutated
  // at that size the run would try one input a second. libFuzzer reads its flags after this returns.
  static std::vector<char*> arguments(*argv, *argv + *argc);
  static char maxLength[] = "-max_len=4096";
  if (std::none_of(arguments.begin(), arguments.end(),
                   [](const char* argument) { return std::string_view(argument).starts_with("-max_len="); })) {
    arguments.insert(arguments.begin() + 1, maxLength);
    arguments.push_back(nullptr);
    *argc = static_cast<int>(arguments.size()) - 1;
    *argv = arguments.data();
  }
  // Protocol Buffers and the stores log every odd or merely received reply: millions of lines that
  // only slow the run. The thumbnail store is an image provider, which a GUI application serves.
  google::protobuf::SetLogHandler(nullptr);
  spdlog::set_level(spdlog::level::off);
  QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false\n*.info=false\n*.warning=false"));
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  new QGuiApplication(*argc, *argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Each reply costs a thread per reader in the stream doubles; a few make every merge there is.
  constexpr std::size_t kMostReplies = 16;
  std::vector<Orvo::Driftwing::Timeline> replies;
  for (const std::span<const std::uint8_t> piece : mosaiq::fuzz::lengthPrefixedInputs({data, size})) {
    if (replies.size() == kMostReplies) {
      break;
    }
    orvo::dcp::v1::ArchiveTimeline message;
    if (!message.ParseFromArray(piece.data(), static_cast<int>(piece.size()))) {
      continue;
    }
    // The request id is the stream's own; the readers match it themselves.
    if (std::optional<Orvo::Driftwing::Timeline> timeline = Orvo::Driftwing::makeTimeline(message, 0)) {
      replies.push_back(std::move(*timeline));
    }
  }

  // Each input on stores of its own: the fakes keep what they are told.
  desktop::videowall::test::FakeUserSettingsService settings{nullptr};
  desktop::videowall::AbstractStore root{
      std::make_shared<desktop::videowall::StoreContext>(&settings, Application::kVideoWallApp)};
  desktop::videowall::test::FakeSimultaneousPlayback playback{nullptr};
  ArchiveTestDriftwing archiveStreams{nullptr};
  auto store = std::make_unique<desktop::videowall::WebRtcArchiveStore>(
      &root, desktop::videowall::QSourceId{"space", "edge", "channel"}, true, playback, archiveStreams);
  store->setUniquePlayerId(QStringLiteral("p1"));
  store->setVisibleRange(QSizeF(kDay, kDay + 86400));
  store->start({QDateTime::fromSecsSinceEpoch(kDay, QTimeZone::UTC), kDay + 43200.0, std::nullopt}, false);
  const auto av = archiveStreams.stream("archive-av-");
  const auto thumbnails = archiveStreams.stream("archive-thumbnail-");
  const auto activity = archiveStreams.stream("archive-activity-");
  check(av && thumbnails && activity);
  // No activity: the load ends with the first video reply.
  activity->fireTimeline(emptyReplace(activity->created.requestId));

  ArchiveTestDriftwing dumpStreams{nullptr};
  auto* dump = new desktop::videowall::DumpTimelineHandler(&dumpStreams, nullptr);
  orvo::desktop::videowall::v1::debug::DumpTimelineRequest request;
  request.set_channel_id("channel");
  request.set_video_edge_id("edge");
  request.mutable_start_time()->set_seconds(kDay);
  request.mutable_end_time()->set_seconds(kDay + 86400);
  dump->start(request);
  check(dumpStreams.streams.size() == 2);

  Seconds recorded;
  Seconds keyFrames;
  Seconds audio;
  std::optional<Seconds> dumped;
  for (Orvo::Driftwing::Timeline& reply : replies) {
    if (reply.updateType == kReplace) {
      recorded.clear();
      keyFrames.clear();
      audio.clear();
      if (!dumped) {
        dumped = marked(reply, 0x01);
      }
    }
    recorded += marked(reply, 0x01);
    keyFrames += marked(reply, 0x80);
    audio += marked(reply, 0x02);
    reply.requestId = av->created.requestId;
    av->fireTimeline(reply);
    reply.requestId = thumbnails->created.requestId;
    thumbnails->fireTimelineForThumbnails(reply);
    dumpStreams.streams[0]->fireTimeline(reply);
  }
  dumpStreams.streams[1]->fireTimeline(emptyReplace(0));
  settle();

  check(store->getIFrames() == keyFrames);
  check(store->getAudioFrames() == audio);
  const std::vector<Timeline::Interval> runs = runsAfterEpoch(recorded);
  const Timeline::TimelineItems items =
      store->getActivities(Timeline::Interval(0, Timeline::kTimelineEnd), 1 << Timeline::kPermanentRecord);
  check(items.size() == runs.size());
  for (std::size_t i = 0; i < items.size(); ++i) {
    check(items[i].first == runs[i] && items[i].second == Timeline::kPermanentRecord);
  }
  // A preview of a recorded second is asked for at the start of its run; none after the last run.
  ThumbnailStore* previews = store->thumbnailStore();
  check(previews != nullptr);
  std::size_t index = 0;
  for (const Timeline::Interval& run : recorded) {
    if (index < 8 || index + 8 >= recorded.iterative_size()) {
      check(previews->calculateRequestTime(run.lower()) == run.lower());
      check(previews->calculateRequestTime(run.upper() - 1) == run.lower());
    }
    ++index;
  }
  const long long past = recorded.empty() ? 0 : boost::icl::last(recorded) + 1;
  check(!previews->calculateRequestTime(past));

  // The dump keeps the first full reply only, and has no activity.
  const auto response = dump->response();
  const std::vector<Timeline::Interval> dumpedRuns = runsAfterEpoch(dumped.value_or(Seconds{}));
  const auto& videoItems = response.timeline().video_items();
  check(static_cast<std::size_t>(videoItems.size()) == dumpedRuns.size());
  for (std::size_t i = 0; i < dumpedRuns.size(); ++i) {
    const auto& item = videoItems[static_cast<int>(i)];
    check(item.start().seconds() == dumpedRuns[i].lower() && item.end().seconds() == dumpedRuns[i].upper());
  }
  check(response.timeline().motion_items().empty() && response.timeline().human_items().empty());

  delete dump;
  store.reset();
  settle();
  return 0;
}
