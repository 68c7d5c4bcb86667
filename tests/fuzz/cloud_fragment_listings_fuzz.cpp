// Fragment listings as the cloud answers them (a serialised video listing response, then a metadata
// listing response, in the length-prefixed form of length_prefixed_inputs.h), read by a cell's cloud
// archive store: its video fragments of one quality and its activity fragments over the store's range.
// Oracle: every fragment kept is a non-empty interval that meets the range asked for, and no more
// activity fragments are kept than were listed; the sanitizers see every start and length the cloud
// may send.

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QThread>

#include <google/protobuf/stubs/logging.h>
#include <spdlog/spdlog.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "coro_utils/spawn.h"
#include "fake_cloud_archive_services.h"
#include "fake_simultaneous_playback.h"
#include "length_prefixed_inputs.h"
#include "qt_asio/execution_context.h"
#include "qt_asio/executor.h"
#include "videowall/services/service_container.h"
#include "videowall/stores/archive/cloud_archive_store.h"
#include "videowall/support/fake_user_settings_service.h"

namespace {

using desktop::videowall::CloudArchiveStore;
using desktop::videowall::FindAllCloudArchiveMetadataFragmentsInfoService;
using desktop::videowall::FindAllCloudArchiveVideoFragmentsInfoService;

// 2024-05-01 00:00:00 UTC; the range is the day before to the day after, in microseconds below.
constexpr long long kDay = 1714521600;
constexpr long long kFrom = (kDay - 86400) * 1000000LL;
constexpr long long kTo = (kDay + 2 * 86400) * 1000000LL;

void check(bool condition) {
  if (!condition) {
    __builtin_trap();
  }
}

// Runs one of the store's coroutines to its end on the store's executor.
void run(CloudArchiveStore& store, boost::asio::awaitable<void> task) {
  bool done = false;
  auto wrapped = [](boost::asio::awaitable<void> inner, bool& flag) -> boost::asio::awaitable<void> {
    co_await std::move(inner);
    flag = true;
  };
  const CoroUtils::Cancelable handle =
      CoroUtils::spawn(QtAsio::Executor<true>(&store), wrapped(std::move(task), done));
  for (int turn = 0; turn < 1000 && !done; ++turn) {
    QCoreApplication::processEvents();
  }
  check(done);
}

bool meetsTheRange(long long start, long long end) {
  return start < end && start < kTo && end > kFrom;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  // Protocol Buffers and the store log every odd reply: lines that only slow the run.
  google::protobuf::SetLogHandler(nullptr);
  spdlog::set_level(spdlog::level::off);
  QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false\n*.info=false\n*.warning=false\n*.critical=false"));
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  new QGuiApplication(*argc, *argv);
  // The store's coroutines run on the main thread's execution context, as in the program. It lives
  // as long as the process: held here, it is not a leak.
  static QtAsio::ExecutionContext* const context = new QtAsio::ExecutionContext(QThread::currentThread());
  (void)context;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::span<const std::uint8_t>> pieces = mosaiq::fuzz::lengthPrefixedInputs({data, size});
  FindAllCloudArchiveVideoFragmentsInfoService::Response video;
  FindAllCloudArchiveMetadataFragmentsInfoService::Response metadata;
  if (pieces.empty() || !video.ParseFromArray(pieces[0].data(), static_cast<int>(pieces[0].size()))) {
    return 0;
  }
  if (pieces.size() > 1 && !metadata.ParseFromArray(pieces[1].data(), static_cast<int>(pieces[1].size()))) {
    return 0;
  }

  desktop::videowall::test::FakeUserSettingsService settings{nullptr};
  desktop::videowall::AbstractStore root{
      std::make_shared<desktop::videowall::StoreContext>(&settings, Application::kVideoWallApp)};
  desktop::videowall::test::FakeSimultaneousPlayback simultaneous{nullptr};
  desktop::videowall::test::MemoryFragmentStorage storage{nullptr};
  desktop::videowall::test::ScriptedVideoListing videoListing{nullptr};
  desktop::videowall::test::ScriptedMetadataListing metadataListing{nullptr};
  videoListing.answer = [&](const auto&) { return video; };
  metadataListing.answer = [&](const auto&) { return metadata; };
  desktop::videowall::ServiceContainer services;
  auto store = std::make_unique<CloudArchiveStore>(&root, desktop::videowall::QSourceId{"space", "edge", "channel"},
                                                   true, simultaneous, storage, videoListing, metadataListing,
                                                   services);
  store->setQuality(QStringLiteral("LQ"));
  store->updateTimelineRange(Timeline::Interval(kDay - 86400, kDay + 2 * 86400));
  run(*store, store->loadVideoTimeline(false));
  run(*store, store->loadActivitiesTimeline());

  for (const auto& [interval, item] : store->subFragments()) {
    check(meetsTheRange(interval.lower(), interval.upper()));
  }
  check(store->activitiesFragmentsInfo().size() <= static_cast<std::size_t>(metadata.success().fragments_info_size()));
  for (const auto& info : store->activitiesFragmentsInfo()) {
    check(meetsTheRange(info.start, info.end));
  }
  store.reset();
  for (int turn = 0; turn < 5; ++turn) {
    QCoreApplication::processEvents();
  }
  return 0;
}
