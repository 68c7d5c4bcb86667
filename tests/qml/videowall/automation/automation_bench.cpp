/*
 * Lets QML tests operate the automation panel and read back the hub commands it causes. Space and
 * device data come from fixed in-memory sources, while the panel store, the valve stores and the
 * control service are real implementations. Commands leave through the hub service's channel to
 * the bench's own cloud, which logs the calls, and hubCommands decodes that log with protoc. The
 * ids in the sources have to agree with each other: hub "h1" and room "r1" appear in both the
 * space and the device data.
 */
#include "automation_bench.h"
#include "support/test_paths.h"

#include "videowall/stores/automation/automation_control_store_impl.h"
#include "videowall/stores/automation/valvora_store_impl.h"

#include <google/protobuf/text_format.h>

#include <QCoreApplication>
#include <QProcess>
#include <QQmlEngine>
#include <QThread>

namespace desktop::videowall::test {
namespace {

using CloudSpace = systems::orvo::api::desktop::v2::common::space::Space;

// The member may send set-state commands to hub h1's devices.
class SpaceSource : public SpaceSubscription {
public:
  // Written in protobuf text format. The permission names hub "h1" alone, so a device on another
  // hub would not be covered by it.
  SpaceSource() {
    google::protobuf::TextFormat::ParseFromString(
        R"(current_member { user_current_member {
             devices_permissions { hub_permissions { hub_id: "h1" hub_permissions: SET_STATE_COMMANDS } } } })",
        &m_space);
  }
  CloudSpace getSpace() override { return m_space; }
  // A room id other than "r1" gives a null string, which is also an empty one.
  QString getRoomName(const QString& roomId) const override { return roomId == "r1" ? "Kitchen" : QString(); }
  bool isLoading() override { return false; }

private:
  CloudSpace m_space;
};

// Valve D1 of hub h1, channel 1, off.
class DevicesSource : public LightHubDevicesSubscription {
public:
  DevicesSource() {
    LightHubDevice valve;
    valve.hubId = "h1";
    valve.type = LightHubDevice::Type::Valvora;
    valve.profile.id = "D1";
    valve.profile.name = "Main valve";
    valve.profile.roomId = "r1";
    valve.spreadProperties.emplace_back(ValvoraChannel{1, 2, false, {}, {}});
    m_devices = {valve};
  }
  QList<LightHubDevice> getHubDevices() const override { return m_devices; }
  // Hub and device id must both match, so "D1" on a hub other than "h1" is not found and gives
  // nullopt.
  std::optional<LightHubDevice> getHubDevice(const QString& hubId, const QString& deviceId) const override {
    for (const auto& device : m_devices) {
      if (device.hubId == hubId && device.profile.id == deviceId) {
        return device;
      }
    }
    return std::nullopt;
  }
  bool isLoading() const override { return false; }

private:
  QList<LightHubDevice> m_devices;
};

class Spaces : public SpaceService {
public:
  Spaces() : SpaceService(nullptr) {}
  // The space id is ignored and every subscriber shares one source, so any id a test passes leads
  // to the same space.
  std::shared_ptr<SpaceSubscription> subscribe(const QString&) override { return m_source; }

private:
  std::shared_ptr<SpaceSource> m_source = std::make_shared<SpaceSource>();
};

class Devices : public LightHubDevicesService {
public:
  Devices() : LightHubDevicesService(nullptr) {}
  // As with Spaces, the argument is ignored and the one source is shared, so the panel and the
  // valve stores see the same valve.
  std::shared_ptr<LightHubDevicesSubscription> subscribe(const QString&) override { return m_source; }

private:
  std::shared_ptr<DevicesSource> m_source = std::make_shared<DevicesSource>();
};

}  // namespace

AutomationBench::AutomationBench()
    : _qtContext(QThread::currentThread()),
      _spaces(std::make_unique<Spaces>()),
      _devices(std::make_unique<Devices>()),
      _automation(std::make_unique<AutomationControlServiceImpl>(*_spaces, *_devices, nullptr)),
      _context(std::make_shared<StoreContext>(&_settings, Application::kVideoWallApp)),
      _root(std::make_unique<AbstractStore>(_context)) {
  CloudService::Configuration configuration;
  // The address is read from the running cloud object, and the hub takes its channel only after
  // this configuration is set, so that its calls go to the bench's cloud.
  configuration.cloudHostname = _cloud.address();
  _cloudService.setConfiguration(configuration);
  _hub.setChannel(_cloudService.channel());
  // The type arguments after the store type must match the lambda's parameters after parent, in
  // order. The lambda captures this and uses the bench's services, so the context must not create
  // valve stores once the bench is gone.
  _context->registerFactory<ValvoraStore, QString, QString, QString>(
      [this](AbstractStore* parent, QString spaceId, QString hubId, QString deviceId) -> ValvoraStore* {
        return new ValvoraStoreImpl(*_spaces, *_devices, _hub, spaceId, hubId, deviceId, parent);
      });
}

AutomationBench::~AutomationBench() = default;

// Each call makes a new store and opens it at once, so QML receives a panel that is already open.
QObject* AutomationBench::openedPanel() {
  auto* store = new AutomationControlStoreImpl(*_automation, "s1", _root.get());
  store->openAutomationControl();
  return store;
}

// Decodes the whole log anew on each call, in the order the cloud returns it, with one protoc run
// per command. The list therefore keeps earlier commands as new ones are added.
QStringList AutomationBench::hubCommands() {
  QStringList decoded;
  for (const QJsonObject& call : _cloud.events("call", "HubService/sendHubCommand")) {
    QProcess protoc;
    protoc.start(MOSAIQ_PROTOC,
                 {"--proto_path=" + mosaiq::test::sourcePath("proto"),
                  "--decode=systems.orvo.hx27.grpc.v1.hub.main.HubCommand", "v1/hub/main/commands.proto"});
    // The log holds the request as hex text, and fromHex turns it back into the bytes sent: "0801"
    // becomes the two bytes 08 and 01.
    protoc.write(QByteArray::fromHex(call.value("request").toString().toLatin1()));
    // Ends protoc's input; without it the program would wait for more data until the 10 second
    // limit.
    protoc.closeWriteChannel();
    protoc.waitForFinished(10000);
    decoded << QString::fromUtf8(protoc.readAllStandardOutput());
  }
  return decoded;
}

}  // namespace desktop::videowall::test

namespace {

void registerBench() {
  using desktop::videowall::test::AutomationBench;
  // The engine creates the bench on first use and owns it, so engines do not share a command log.
  qmlRegisterSingletonType<AutomationBench>("AutomationTest", 1, 0, "AutomationBench",
                                            [](QQmlEngine*, QJSEngine*) -> QObject* { return new AutomationBench; });
}

}  // namespace

// Registers the type while the application object is being constructed, ahead of any QML import of
// it.
Q_COREAPP_STARTUP_FUNCTION(registerBench)
