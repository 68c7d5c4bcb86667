// A window's toolbar store over the real desktop link, pointed at the address given as the only
// argument, so that a fake desktop application receives what its camera-settings button sends. Each
// line on stdin is a JSON array of the three texts (space, video edge, channel) handed to
// openCameraSettingsPopup; end of input shuts the link down and ends the program.

#include "videowall/configuration/configuration.h"
#include "videowall/services/desktop_ipc_service/desktop_ipc_service_impl.h"
#include "videowall/stores/wall/toolbar_store.h"
#include "videowall/support/fake_user_settings_service.h"
#include "videowall/support/stdin_lines.h"

#include <qt_asio/execution_context.h>

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QThread>

#include <iostream>
#include <memory>
#include <string>

using namespace desktop::videowall;

namespace {

class Root : public AbstractStore {
public:
  using AbstractStore::AbstractStore;
};

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QtAsio::ExecutionContext context(QThread::currentThread());

  DesktopIpcServiceImpl link(nullptr);
  link.init(configuration::load());
  test::FakeUserSettingsService userSettings(nullptr);
  Root root(std::make_shared<StoreContext>(&userSettings, Application::kVideoWallApp));
  ToolbarStore toolbar(&link, &root);

  const test::StdinLines input(
      [&](const std::string& line) {
        const QJsonArray ids = QJsonDocument::fromJson(QByteArray::fromStdString(line)).array();
        toolbar.openCameraSettingsPopup(ids.at(0).toString(), ids.at(1).toString(), ids.at(2).toString());
        std::cout << "EVENT {\"event\":\"done\"}" << std::endl;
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
