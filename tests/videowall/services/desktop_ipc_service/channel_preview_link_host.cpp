// Runs the desktop link with the channel-preview proxy over the real channel preview service (an
// in-memory table, no refresh of its own), pointed at the address given as the only argument. Lines
// on stdin hand the service previews as live captures would:
//   preview SPACE EDGE CHANNEL SECONDS NANOS DATA
// End of input shuts the link down and ends the program.

#include "videowall/support/stdin_lines.h"
#include "recording_services.h"

#include "videowall/configuration/configuration.h"
#include "videowall/services/channel_preview_service/channel_preview_service_impl.h"
#include "videowall/services/desktop_ipc_service/channel_preview_service_proxy.h"
#include "videowall/services/desktop_ipc_service/desktop_ipc_service_impl.h"

#include <qt_asio/execution_context.h>

#include <SQLiteCpp/Database.h>
#include <boost/property_tree/ptree.hpp>

#include <QCoreApplication>
#include <QThread>

#include <string>

using namespace desktop::videowall;
using namespace desktop::videowall::test;

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QtAsio::ExecutionContext context(QThread::currentThread());

  auto database = std::make_shared<SQLite::Database>(":memory:", SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
  ChannelPreviewServiceImpl previews(nullptr, nullptr, database, nullptr, nullptr);
  boost::property_tree::ptree settings;
  settings.put("channel_preview_service.remove_preview_interval", 3600);
  settings.put("channel_preview_service.delete_old_previews_duration", 2419200);
  settings.put("channel_preview_service.live_update_interval_seconds", 600);
  settings.put("channel_preview_service.update_interval", 0);
  previews.init(settings);

  DesktopIpcServiceImpl link(nullptr);
  link.addProxy(new ChannelPreviewServiceProxy(&previews, &link));
  link.init(configuration::load());
  QObject::connect(&link, &DesktopIpcService::connectedChanged,
                   [](bool connected) { printEvent("connected", {{"value", connected}}); });

  const test::StdinLines input(
      [&](const std::string& line) {
        const QStringList words = QString::fromStdString(line).split(' ', Qt::SkipEmptyParts);
        if (words.size() == 7 && words[0] == "preview") {
          ChannelPreviewService::Preview preview;
          preview.timestamp.set_seconds(words[4].toLongLong());
          preview.timestamp.set_nanos(words[5].toInt());
          preview.thumbnail.set_format(orvo::video::v1::metadata::Thumbnail::JPEG);
          preview.thumbnail.set_data(words[6].toStdString());
          previews.updatePreview(words[1], words[2], words[3], std::move(preview));
        }
        printEvent("done", {{"command", words.value(0)}});
      },
      [&] {
        link.shutdown();
        QCoreApplication::quit();
      });

  if (argc > 1) {
    link.setHostname(argv[1]);
  }
  return QCoreApplication::exec();
}
