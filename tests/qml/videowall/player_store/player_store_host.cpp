/*
 * Lets a QML document call a PlayerStore and then read which C++ overload each archive or calendar
 * call reached. The host owns a complete small store tree: settings, context, root and the player
 * under it. Its factories supply fake child stores, and the type is registered at application
 * start.
 */
#include "videowall/stores/fake_live_store.h"
#include "videowall/stores/idle_automation_control_store.h"
#include "videowall/stores/player/player_store.h"
#include "videowall/stores/recording_export_store.h"
#include "videowall/stores/test_stores.h"
#include "videowall/support/fake_user_settings_service.h"

#include <QCoreApplication>
#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <qqml.h>

#include <chrono>
#include <memory>

namespace desktop::videowall::test {
namespace {

// A player store that records which archive and calendar operation QML reached.
class OverloadRecordingPlayerStore : public PlayerStore {
  Q_OBJECT

public:
  using PlayerStore::PlayerStore;
  // The overrides do not call the base class, so nothing is opened. Each overload leaves a
  // different text: openArchive() and openArchive(5) can be told apart in the list.
  void openArchive() override { calls.append(QStringLiteral("openArchive()")); }
  void openArchive(long long mSecsTimestampUtc) override {
    calls.append(QStringLiteral("openArchive(%1)").arg(mSecsTimestampUtc));
  }
  void openCalendarPopup() override { calls.append(QStringLiteral("openCalendarPopup()")); }
  void openCalendarPopup(qlonglong utcTimeStamp, bool leftSideJump) override {
    calls.append(QStringLiteral("openCalendarPopup(%1,%2)").arg(utcTimeStamp).arg(leftSideJump ? "true" : "false"));
  }

  QStringList calls;
};

// A player store on a store tree of its own, for the test document.
class PlayerStoreHost : public QObject {
  Q_OBJECT
  Q_PROPERTY(desktop::videowall::IPlayerStore* player READ player CONSTANT)
  Q_PROPERTY(QStringList calls READ calls)

public:
  explicit PlayerStoreHost(QObject* parent = nullptr) : QObject(parent) {
    // Registered before the player is constructed, so the fakes are in place for whatever it asks
    // of the context.
    _context->registerFactory<LiveStore>(
        [](AbstractStore* parent) -> LiveStore* { return new FakeLiveStore(parent); });
    _context->registerFactory<AutomationControlStore, QString>(
        [](AbstractStore* parent, QString) -> AutomationControlStore* { return new IdleAutomationControlStore(parent); });
    _context->registerFactory<ExportStore>(
        [](AbstractStore* parent) -> ExportStore* { return new RecordingExportStore(parent); });
    // The player gets null for its eight leading arguments, so a test here must keep to calls that
    // do without them.
    _player = new OverloadRecordingPlayerStore(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                               std::chrono::milliseconds(30000), &_root);
  }

  IPlayerStore* player() const { return _player; }
  // The property has no change signal, so a binding would not update; the document has to read it
  // again after each call.
  QStringList calls() const { return _player->calls; }

private:
  // The order matters: the context uses the settings and the root uses the context, so the root is
  // destroyed first.
  FakeUserSettingsService _settings{nullptr};
  std::shared_ptr<StoreContext> _context = std::make_shared<StoreContext>(&_settings, Application::kVideoWallApp);
  RootStore _root{_context};
  OverloadRecordingPlayerStore* _player;
};

}  // namespace
}  // namespace desktop::videowall::test

static void registerPlayerStoreHost() {
  // Lower case is not the switch's "True".
  qputenv("VIDEOWALL_STATISTICS", "true");
  qmlRegisterType<desktop::videowall::test::PlayerStoreHost>("PlayerStoreTest", 1, 0, "PlayerStoreHost");
}

// Runs while the application object is being constructed, so the variable and the type are set
// before a document loads.
Q_COREAPP_STARTUP_FUNCTION(registerPlayerStoreHost)

#include "player_store_host.moc"
