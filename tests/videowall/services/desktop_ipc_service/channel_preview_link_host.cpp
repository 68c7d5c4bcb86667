// Runs the desktop link with the channel-preview proxy over the real channel preview service (an
// in-memory table, no refresh of its own), pointed at the address given as the only argument. Lines
// on stdin hand the service previews as live captures would:
//   preview SPACE EDGE CHANNEL SECONDS NANOS DATA
// End of input shuts the link down and ends the program.

#include "recording_services.h"

#include "videowall/configuration/configuration.h"
#include "videowall/services/channel_preview_service/channel_preview_service_impl.h"
#include "videowall/services/desktop_ipc_service/channel_preview_service_proxy.h"
#include "videowall/services/desktop_ipc_service/desktop_ipc_service_impl.h"

#include <qt_asio/execution_context.h>

#include <SQLiteCpp/Database.h>
#include <boost/property_tree/ptree.hpp>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QThread>

#include <unistd.h>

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

  std::string pending;
  QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
  QObject::connect(&input, &QSocketNotifier::activated, [&] {
    char buffer[4096];
    const ssize_t size = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (size <= 0) {
      input.setEnabled(false);
      link.shutdown();
      QCoreApplication::quit();
      return;
    }
    pending.append(buffer, static_cast<size_t>(size));
    for (auto end = pending.find('\n'); end != std::string::npos; end = pending.find('\n')) {
      const QStringList words = QString::fromStdString(pending.substr(0, end)).split(' ', Qt::SkipEmptyParts);
      pending.erase(0, end + 1);
      if (words.size() == 7 && words[0] == "preview") {
        ChannelPreviewService::Preview preview;
        preview.timestamp.set_seconds(words[4].toLongLong());
        preview.timestamp.set_nanos(words[5].toInt());
        preview.thumbnail.set_format(orvo::video::v1::metadata::Thumbnail::JPEG);
        preview.thumbnail.set_data(words[6].toStdString());
        previews.updatePreview(words[1], words[2], words[3], std::move(preview));
      }
      printEvent("done", {{"command", words.value(0)}});
    }
  });

  if (argc > 1) {
    link.setHostname(argv[1]);
  }
  return QCoreApplication::exec();
}
