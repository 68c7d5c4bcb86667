#pragma once

#include "videowall/services/automation_control_service/automation_control_service_impl.h"
#include "videowall/services/cloud_service/cloud_service_impl.h"
#include "videowall/services/hub_service/hub_service_impl.h"
#include "videowall/services/light_hub_devices_service/light_hub_devices_service.h"
#include "videowall/services/space_service/space_service.h"
#include "videowall/stores/framework/abstract_store.h"
#include "videowall/support/fake_user_settings_service.h"

#include <fake_cloud.h>
#include <qt_asio/execution_context.h>

#include <QObject>
#include <QStringList>

#include <memory>

namespace desktop::videowall::test {

// The automation panel's real stores for QML: the automation control store and the valve stores
// over a space whose member may switch hub h1's devices, one valve D1 on h1 (off), and the real hub
// command service talking to the fake cloud on loopback.
class AutomationBench : public QObject {
  Q_OBJECT

public:
  AutomationBench();
  ~AutomationBench() override;

  // The automation store of the space, opened.
  Q_INVOKABLE QObject* openedPanel();
  // The hub commands the fake cloud received, each as protoc reads its bytes with the schema.
  Q_INVOKABLE QStringList hubCommands();

private:
  // The services' asynchronous work runs on this thread's Qt event loop, as in the program.
  QtAsio::ExecutionContext _qtContext;
  FakeUserSettingsService _settings{nullptr};
  FakeCloud _cloud;
  CloudServiceImpl _cloudService{nullptr};
  HubServiceImpl _hub{_cloudService.context(), nullptr};
  std::unique_ptr<SpaceService> _spaces;
  std::unique_ptr<LightHubDevicesService> _devices;
  std::unique_ptr<AutomationControlServiceImpl> _automation;
  std::shared_ptr<StoreContext> _context;
  std::unique_ptr<AbstractStore> _root;
};

}  // namespace desktop::videowall::test
