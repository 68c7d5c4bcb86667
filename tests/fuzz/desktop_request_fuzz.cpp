// Commands as the desktop application sends them on the link: a VideowallRequest read from the bytes,
// then the proxies' handling of it, down to services that only record the calls. Left out: the crash
// command (it crashes on purpose) and the channel previews, whose handling hands the three ids of a
// subscription to the real preview service and its database.

#include <QCoreApplication>
#include <QThread>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/io_context.hpp>

#include <google/protobuf/stubs/logging.h>

#include <qt_asio/execution_context.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <memory>

#include "recording_live_stream_service.h"
#include "recording_services.h"
#include "videowall/services/desktop_ipc_service/cloud_service_proxy.h"
#include "videowall/services/desktop_ipc_service/direct_export_service_proxy.h"
#include "videowall/services/desktop_ipc_service/door_bell_call_service_proxy.h"
#include "videowall/services/desktop_ipc_service/live_stream_service_proxy.h"
#include "videowall/services/desktop_ipc_service/monitors_service_proxy.h"
#include "videowall/services/desktop_ipc_service/proxy_manager.h"
#include "videowall/services/desktop_ipc_service/user_settings_service_proxy.h"
#include "videowall/services/desktop_ipc_service/video_widget_ui_service_proxy.h"
#include "videowall/services/desktop_ipc_service/videowall_ui_service_proxy.h"

namespace {

using desktop::videowall::VideowallRequestStream;
using orvo::desktop::videowall::v1::ipc::VideowallRequest;
using orvo::desktop::videowall::v1::ipc::VideowallResponse;

// A call on which the desktop application sends nothing more and takes every answer.
class SilentStream : public VideowallRequestStream {
public:
  boost::asio::awaitable<void> start() override { co_return; }
  boost::asio::awaitable<bool> read(VideowallRequest&) override { co_return false; }
  boost::asio::awaitable<bool> write(const VideowallResponse& response) override {
    (void)response.ByteSizeLong();
    co_return true;
  }
  boost::asio::awaitable<void> finish() override { co_return; }
};

// Kept for the whole run (held here, so that a leak check at exit sees them as still in use).
QtAsio::ExecutionContext* context = nullptr;
desktop::videowall::ProxyManager* manager = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  using namespace desktop::videowall;
  using namespace desktop::videowall::test;
  // Protocol Buffers log every string field that is not UTF-8, as quiet_protobuf.h says.
  google::protobuf::SetLogHandler(nullptr);
  // The recording services write each call to standard output, which nobody reads here.
  if (std::freopen("/dev/null", "w", stdout) == nullptr) {
    return 1;
  }
  new QCoreApplication(*argc, *argv);
  context = new QtAsio::ExecutionContext(QThread::currentThread());
  manager = new ProxyManager();
  manager->addProxy(new CloudServiceProxy(new RecordingCloudService(manager), nullptr));
  manager->addProxy(new VideowallUiServiceProxy(new RecordingVideowallUiService(manager), nullptr));
  manager->addProxy(new VideoWidgetUIServiceProxy(new RecordingVideoWidgetUIService(manager), nullptr));
  manager->addProxy(new UserSettingsServiceProxy(new RecordingUserSettingsService(manager), nullptr));
  manager->addProxy(new DoorBellCallServiceProxy(new RecordingDoorbellCallService(manager), nullptr));
  auto* monitors = new RecordingMonitorsService(manager);
  monitors->setMonitors({{"0", true, "Screen 0", true}, {"1", false, "Screen 1", false}});
  manager->addProxy(new MonitorsServiceProxy(monitors, nullptr));
  manager->addProxy(new DirectExportServiceProxy(new RecordingDirectExportService(manager), nullptr));
  manager->addProxy(new LiveStreamServiceProxy(new RecordingLiveStreamService(manager), nullptr));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  VideowallRequest request;
  if (!request.ParseFromArray(data, static_cast<int>(size))) {
    return 0;
  }
  boost::asio::io_context io;
  boost::asio::co_spawn(io, manager->onRequest(request, std::make_shared<SilentStream>()),
                        [](std::exception_ptr) {});
  io.run();
  (void)manager->getState().ByteSizeLong();
  return 0;
}
