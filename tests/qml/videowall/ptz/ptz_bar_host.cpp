#include "videowall/stores/test_stores.h"
#include "support/test_paths.h"
#include "videowall/support/fake_user_settings_service.h"
#include "videowall/support/settings_saved_at_once.h"

#include <videowall/services/channel_ptz_service/channel_ptz_control.h>
#include <videowall/services/settings_service/settings_service_impl.h>
#include <videowall/stores/player/ptz_store_impl.h>

#include <SQLiteCpp/Database.h>
#include <boost/property_tree/ptree.hpp>

#include <QCoreApplication>
#include <QObject>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <qqml.h>

#include <bitset>
#include <map>
#include <memory>

namespace desktop::videowall::test {
namespace {

// A camera's PTZ control that only notes what it is asked.
class NotingPtzControl : public ChannelPtzControl {
public:
  explicit NotingPtzControl(QStringList* calls) : _calls(calls) {}

  void init(const std::string&, const std::string&, const std::string&, const QString&, bool, int) override {}
  void triggerAutoFocus() override { note("triggerAutoFocus"); }
  void removePreset(const QString& id, const QString&) override { note("removePreset " + id); }
  void addPreset(const QString& name) override { note("addPreset " + name); }
  void goToPreset(const QString& id, const QString&) override { note("goToPreset " + id); }
  void setPreset(const QString& id, const QString&) override { note("setPreset " + id); }
  void goHomePosition() override { note("goHomePosition"); }
  void setHomePosition() override { note("setHomePosition"); }
  void getPresets() override {}
  void pantilt(int x, int y) override { note(QStringLiteral("pantilt %1 %2").arg(x).arg(y)); }
  void zoom(int speed) override { note(QStringLiteral("zoom %1").arg(speed)); }
  void focus(int speed) override { note(QStringLiteral("focus %1").arg(speed)); }
  void stop() override { note("stop"); }

private:
  void note(const QString& call) { _calls->append(call); }

  QStringList* _calls;
};

// What a program printed, and whether it ran to a clean end.
struct Output {
  bool ok = false;
  QByteArray data;
};

// Runs a program with the given input: its standard output, or its error output when it fails.
Output run(const QString& program, const QStringList& arguments, const QByteArray& input = {}) {
  QProcess process;
  process.start(program, arguments);
  if (!process.waitForStarted(30000)) {
    return {false, program.toUtf8() + " did not start"};
  }
  process.write(input);
  process.closeWriteChannel();
  if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
    return {false, process.readAllStandardError()};
  }
  return {true, process.readAllStandardOutput()};
}

// A PTZ store on a settings database of its own, as one run of the program has them; `restart()`
// saves and starts a new run on the same database.
class PtzBarHost : public QObject {
  Q_OBJECT
  Q_PROPERTY(desktop::videowall::PtzStore* store READ store NOTIFY storeChanged)
  Q_PROPERTY(QStringList calls READ calls)

public:
  explicit PtzBarHost(QObject* parent = nullptr) : QObject(parent) { start(); }
  ~PtzBarHost() override { _settings->shutdown(); }

  PtzStore* store() const { return _store; }
  QStringList calls() const { return _calls; }

  Q_INVOKABLE void restart() {
    delete _store;
    _store = nullptr;
    _settings->shutdown();
    start();
    Q_EMIT storeChanged();
  }

  // The settings the last run saved, read by sqlcipher, unpacked by gzip and decoded by protoc.
  Q_INVOKABLE QString storedSettings() const {
    const Output hex = run(QStringLiteral("sqlcipher"),
                           {_folder.filePath(QStringLiteral("settings.db3")),
                            QStringLiteral("SELECT hex(data) FROM settings_service WHERE id='persisted_settings'")});
    if (!hex.ok) {
      return QStringLiteral("sqlcipher failed: ") + QString::fromUtf8(hex.data);
    }
    const Output raw = run(QStringLiteral("gzip"), {QStringLiteral("-dc")}, QByteArray::fromHex(hex.data.trimmed()));
    if (!raw.ok) {
      return QStringLiteral("gzip failed: ") + QString::fromUtf8(raw.data);
    }
    const Output text =
        run(QStringLiteral("protoc"),
            {QStringLiteral("--decode=orvo.desktop.videowall.v1.settings.PersistedSettings"),
             "-I" + mosaiq::test::sourcePath("proto"),
             QStringLiteral("orvo/desktop/videowall/v1/settings/settings.proto")},
            raw.data);
    return text.ok ? QString::fromUtf8(text.data) : QStringLiteral("protoc failed: ") + QString::fromUtf8(text.data);
  }

Q_SIGNALS:
  void storeChanged();

private:
  void start() {
    _database = test::openSettingsDatabase(_folder.filePath(QStringLiteral("settings.db3")).toStdString());
    _settings = test::settingsSavedAtOnce(_database);
    _store = new PtzStoreImpl(std::make_unique<NotingPtzControl>(&_calls), _settings.get(), kSteps, &_root);
    // Pan-tilt, zoom, focus and a home position; no presets, so nothing is left loading.
    _store->init("space-1", "edge-1", "channel-1", QStringLiteral("window-1"), std::bitset<6>("011110"), 10);
  }

  // The steps the program's factories give.
  inline static const std::map<int, int> kSteps{{3, 1250}, {6, 1750}, {8, 2000}, {10, 0}};

  QTemporaryDir _folder;
  QStringList _calls;
  FakeUserSettingsService _userSettings{nullptr};
  RootStore _root{std::make_shared<StoreContext>(&_userSettings, Application::kVideoWallApp)};
  std::shared_ptr<SQLite::Database> _database;
  std::unique_ptr<SettingsServiceImpl> _settings;
  PtzStoreImpl* _store = nullptr;
};

}  // namespace
}  // namespace desktop::videowall::test

static void registerPtzBarHost() {
  qmlRegisterType<desktop::videowall::test::PtzBarHost>("PtzBarTest", 1, 0, "PtzBarHost");
}

Q_COREAPP_STARTUP_FUNCTION(registerPtzBarHost)

#include "ptz_bar_host.moc"
