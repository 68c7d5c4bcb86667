// Runs the desktop link with all its proxies over recording services, pointed at the address
// given as the only argument, so that a fake desktop application can drive it. Lines on stdin
// make the video wall act:
//   hostname [ADDRESS]                  point the link elsewhere (nowhere without an address)
//   openSpace ID | fetchTabs | openVideoEdgeSettings SPACE EDGE CHANNEL
//   monitors N                          N state changes in a row; the last leaves N monitors
//   exports 0|1                         direct exports stop or start running
//   live frame W H FILL | live nullframe | live figures N | live pir 0|1 RAW | live radar 0|1 N
//   live sleep 0|1                      act on every live subscription of the live-stream service
// End of input shuts the link down and ends the program. DESKTOP_LINK_KEEPALIVE_MS, when set,
// replaces the link's keep-alive interval, so that keep-alive tests see many pings in seconds.

#include "videowall/support/stdin_lines.h"
#include "recording_live_stream_service.h"
#include "recording_services.h"

#include "videowall/configuration/configuration.h"
#include "videowall/services/desktop_ipc_service/cloud_service_proxy.h"
#include "videowall/services/desktop_ipc_service/desktop_ipc_service_impl.h"
#include "videowall/services/desktop_ipc_service/direct_export_service_proxy.h"
#include "videowall/services/desktop_ipc_service/door_bell_call_service_proxy.h"
#include "videowall/services/desktop_ipc_service/live_stream_service_proxy.h"
#include "videowall/services/desktop_ipc_service/monitors_service_proxy.h"
#include "videowall/services/desktop_ipc_service/simulate_crash_proxy.h"
#include "videowall/services/desktop_ipc_service/user_settings_service_proxy.h"
#include "videowall/services/desktop_ipc_service/video_widget_ui_service_proxy.h"
#include "videowall/services/desktop_ipc_service/videowall_ui_service_proxy.h"

#include <coro_utils/scoped_cancelable.h>
#include <coro_utils/spawn.h>
#include <qt_asio/execution_context.h>
#include <qt_asio/executor.h>
#include <rpc_client/grpc_status_exception.h>

#include <QCoreApplication>
#include <QThread>

#include <iostream>
#include <list>
#include <string>
#include <string_view>

using namespace desktop::videowall;
using namespace desktop::videowall::test;

namespace {

class DesktopLink : public DesktopIpcServiceImpl {
public:
  using DesktopIpcServiceImpl::DesktopIpcServiceImpl;

protected:
  grpc::ChannelArguments channelArguments() const override {
    const grpc::ChannelArguments product = DesktopIpcServiceImpl::channelArguments();
    const QByteArray keepAlive = qgetenv("DESKTOP_LINK_KEEPALIVE_MS");
    if (keepAlive.isEmpty()) {
      return product;
    }
    // A repeated key does not replace the first one: copy all but the interval.
    grpc::ChannelArguments arguments;
    const grpc_channel_args source = product.c_channel_args();
    for (size_t i = 0; i < source.num_args; ++i) {
      const grpc_arg& argument = source.args[i];
      if (std::string_view(argument.key) == "grpc.keepalive_time_ms") {
        continue;
      }
      if (argument.type == GRPC_ARG_INTEGER) {
        arguments.SetInt(argument.key, argument.value.integer);
      } else if (argument.type == GRPC_ARG_STRING) {
        arguments.SetString(argument.key, argument.value.string);
      }
    }
    arguments.SetInt("grpc.keepalive_time_ms", keepAlive.toInt());
    return arguments;
  }
};

boost::asio::awaitable<void> openSpace(DesktopIpcService& link, std::string spaceId) {
  co_await link.openSpace(std::move(spaceId));
  printEvent("openSpaceDone");
}

boost::asio::awaitable<void> fetchTabs(DesktopIpcService& link) {
  try {
    const auto response = co_await link.fetchTabs();
    printEvent("fetchTabsDone", {{"ok", true}, {"tabs", response.tabs_size()}});
  } catch (const std::exception& e) {
    printEvent("fetchTabsDone", {{"ok", false}, {"error", QString::fromUtf8(e.what())}});
  }
}

void driveLiveStreams(RecordingLiveStreamService& service, const QStringList& words) {
  const QString& what = words.value(1);
  for (const auto& subscription : service.live()) {
    if (what == "frame") {
      subscription->setFrame(words.value(2).toInt(), words.value(3).toInt(), static_cast<uchar>(words.value(4).toInt()));
    } else if (what == "nullframe") {
      subscription->setNullFrame();
    } else if (what == "figures") {
      std::vector<detections::Figure> figures;
      for (int i = 0; i < words.value(2).toInt(); ++i) {
        figures.push_back({QStringLiteral("#ff0000"), QStringLiteral("figure %1").arg(i), 0.25f * static_cast<float>(i),
                           0.5f, 0.125f, 0.25f});
      }
      subscription->setFigures(std::move(figures));
    } else if (what == "pir") {
      subscription->setPir(words.value(2) == "1", words.value(3).toUtf8());
    } else if (what == "radar") {
      std::vector<QPoint> zones;
      for (int i = 0; i < words.value(3).toInt(); ++i) {
        zones.emplace_back(i, -i);
      }
      subscription->setRadar(words.value(2) == "1", std::move(zones));
    } else if (what == "sleep") {
      subscription->setSleeping(words.value(2) == "1");
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QtAsio::ExecutionContext context(QThread::currentThread());

  RecordingCloudService cloud(nullptr);
  RecordingVideowallUiService ui(nullptr);
  RecordingVideoWidgetUIService videoWidget(nullptr);
  RecordingUserSettingsService userSettings(nullptr);
  RecordingDoorbellCallService doorbell(nullptr);
  RecordingMonitorsService monitors(nullptr);
  RecordingDirectExportService exports(nullptr);
  RecordingLiveStreamService liveStreams(nullptr);

  DesktopLink link(nullptr);
  link.addProxy(new CloudServiceProxy(&cloud, &link));
  link.addProxy(new VideowallUiServiceProxy(&ui, &link));
  link.addProxy(new VideoWidgetUIServiceProxy(&videoWidget, &link));
  link.addProxy(new UserSettingsServiceProxy(&userSettings, &link));
  link.addProxy(new DoorBellCallServiceProxy(&doorbell, &link));
  link.addProxy(new SimulateCrashProxy(&link));
  link.addProxy(new MonitorsServiceProxy(&monitors, &link));
  link.addProxy(new DirectExportServiceProxy(&exports, &link));
  link.addProxy(new LiveStreamServiceProxy(&liveStreams, &link));
  link.init(configuration::load());
  QObject::connect(&link, &DesktopIpcService::connectedChanged,
                   [](bool connected) { printEvent("connected", {{"value", connected}}); });

  std::list<CoroUtils::ScopedCancelable> tasks;
  const QtAsio::Executor<true> executor(&link);
  const test::StdinLines input(
      [&](const std::string& line) {
        const QStringList words = QString::fromStdString(line).split(' ', Qt::SkipEmptyParts);
        if (words.isEmpty()) {
          return;
        }
        const QString& verb = words.front();
        const auto word = [&](qsizetype i) { return words.value(i).toStdString(); };
        if (verb == "hostname") {
          link.setHostname(word(1));
        } else if (verb == "openSpace") {
          tasks.emplace_back(CoroUtils::spawn(executor, openSpace(link, word(1))));
        } else if (verb == "fetchTabs") {
          tasks.emplace_back(CoroUtils::spawn(executor, fetchTabs(link)));
        } else if (verb == "openVideoEdgeSettings") {
          link.openVideoEdgeSettings(word(1), word(2), word(3));
        } else if (verb == "monitors") {
          const int count = words.value(1).toInt();
          for (int n = 1; n <= count; ++n) {
            std::vector<MonitorsService::Monitor> list;
            for (int i = 0; i < n; ++i) {
              list.push_back({std::to_string(i), i % 2 == 0, "Screen " + std::to_string(i), i % 3 == 0});
            }
            monitors.setMonitors(std::move(list));
          }
        } else if (verb == "exports") {
          exports.setRunning(words.value(1) == "1");
        } else if (verb == "live") {
          driveLiveStreams(liveStreams, words);
        }
        printEvent("done", {{"command", verb}});
      },
      [&] {
        link.shutdown();
        QCoreApplication::quit();
      });

  if (argc > 1) {
    link.setHostname(argv[1]);
  }
  const int result = QCoreApplication::exec();
  tasks.clear();
  return result;
}
