/*
 * Exercises PtzStoreImpl against a recording control instead of a camera. The fixture wires the
 * store to a real settings service on a temporary SQLite database, and keeps a raw pointer to the
 * control it has handed over. Tests call the store and compare the text lines the control
 * recorded, or emit the control's signals and read the store's flags and preset model back.
 * Speed-up tests run in real time and need the Qt event loop, so they wait with QTest rather than
 * sleep. The last test also needs the sqlcipher, gzip and protoc programs to be installed.
 */
#include "../test_stores.h"
#include "support/test_paths.h"

#include <videowall/services/settings_service/settings_service_impl.h>
#include <videowall/stores/player/ptz_store_impl.h>
#include <videowall/support/fake_user_settings_service.h>

#include <orvo/desktop/videowall/v1/settings/settings.pb.h>

#include <SQLiteCpp/Database.h>
#include <boost/property_tree/ptree.hpp>
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>

#include <memory>

namespace desktop::videowall {
namespace {

using Preset = ChannelPtzControl::Preset;

// Runs a program on the input and gives what it printed, or a marker when it failed.
QByteArray runTool(const QString& program, const QStringList& arguments, const QByteArray& input = {}) {
  QProcess process;
  process.start(program, arguments);
  process.write(input);
  // Closing the input lets a program that reads to the end of its input, such as gzip, finish.
  // Without it the wait below would run to its limit of 60 seconds.
  process.closeWriteChannel();
  if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
    // The marker carries the program's error output, so a failed comparison in a test shows why
    // the tool failed. A program that could not be started ends up here too.
    return "<" + program.toUtf8() + " failed: " + process.readAllStandardError() + ">";
  }
  return process.readAllStandardOutput();
}

// Records each call with the milliseconds since the control was made.
class RecordingPtzControl : public ChannelPtzControl {
public:
  // The clock has to run before the first call is recorded, as elapsed() is undefined on a timer
  // that was never started.
  RecordingPtzControl() { clock.start(); }

  void init(const std::string& spaceId, const std::string& videoEdgeId, const std::string& channelId,
            const QString& windowId, bool movable, int maxPresets) override {
    // The five strings fill %1 to %5 in one step, and the number then takes the remaining %6,
    // giving for example "init space edge 7 window-1 movable 16".
    record(QStringLiteral("init %1 %2 %3 %4 %5 %6")
               .arg(QString::fromStdString(spaceId), QString::fromStdString(videoEdgeId),
                    QString::fromStdString(channelId), windowId, movable ? "movable" : "fixed")
               .arg(maxPresets));
  }
  void triggerAutoFocus() override { record("triggerAutoFocus"); }
  void removePreset(const QString& id, const QString& name) override { record("removePreset " + id + " " + name); }
  // The brackets make leading or trailing blanks in the name visible in the recorded line.
  void addPreset(const QString& name) override { record("addPreset [" + name + "]"); }
  void goToPreset(const QString& id, const QString& name) override { record("goToPreset " + id + " " + name); }
  void setPreset(const QString& id, const QString& name) override { record("setPreset " + id + " " + name); }
  void goHomePosition() override { record("goHomePosition"); }
  void setHomePosition() override { record("setHomePosition"); }
  void getPresets() override { record("getPresets"); }
  void pantilt(int x, int y) override { record(QStringLiteral("pantilt %1 %2").arg(x).arg(y)); }
  void zoom(int speed) override { record(QStringLiteral("zoom %1").arg(speed)); }
  void focus(int speed) override { record(QStringLiteral("focus %1").arg(speed)); }
  void stop() override { record("stop"); }

  // Adds one entry to both lists, so calls[i] happened at times[i]. That pairing ends once a test
  // clears only calls, so a test that measures intervals must not do so.
  void record(const QString& call) {
    calls << call;
    times.push_back(clock.elapsed());
  }

  QElapsedTimer clock;
  QStringList calls;
  std::vector<qint64> times;
};

// Supplies a known pattern for one source text, so the expected preset name does not depend on
// real translation files. For other texts the null string tells Qt that this translator has no
// translation.
class PresetNumberTranslator : public QTranslator {
public:
  QString translate(const char*, const char* source, const char*, int) const override {
    return QByteArray(source) == "preset_number" ? QStringLiteral("Preset {0} ({0})") : QString();
  }
  // The base class counts as empty while no translation file is loaded, and Qt reports installing
  // an empty translator as failed.
  bool isEmpty() const override { return false; }
};

// The steps the program's factories give.
const std::map<int, int> kSteps{{3, 1250}, {6, 1750}, {8, 2000}, {10, 0}};

class PtzStoreImplTest : public ::testing::Test {
protected:
  PtzStoreImplTest() {
    settings.init(configuration());
    auto owned = std::make_unique<RecordingPtzControl>();
    // The pointer is taken before the move, which leaves the unique_ptr empty. The store owns the
    // control from then on, so this pointer is valid only as long as the store lives.
    control = owned.get();
    store = new PtzStoreImpl(std::move(owned), &settings, kSteps, &root);
  }

  static boost::property_tree::ptree configuration() {
    boost::property_tree::ptree tree;
    // The dotted path creates a nested node, settings_service with save_timeout_seconds inside it.
    tree.put("settings_service.save_timeout_seconds", 0);
    return tree;
  }

  // Names in the model's order.
  QStringList shownNames() const {
    QStringList names;
    QAbstractListModel* model = store->getPresets();
    // Looks the role number up by its name, so the tests depend on the role names and not on the
    // numbers behind them.
    const int role = model->roleNames().key("presetName");
    for (int row = 0; row < model->rowCount(); ++row) {
      names << model->data(model->index(row), role).toString();
    }
    return names;
  }

  int argc = 1;
  char name[16] = "ptz_store_test";
  char* argv[2] = {name, nullptr};
  // QCoreApplication keeps references to argc and argv, so these are declared first and outlive
  // it. The order matters below as well: the database file lies in the folder, settings uses the
  // database, and destruction runs the other way round.
  QCoreApplication application{argc, argv};
  QTemporaryDir folder;
  std::shared_ptr<SQLite::Database> database = std::make_shared<SQLite::Database>(
      folder.filePath("settings.db3").toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
  SettingsServiceImpl settings{database, nullptr};
  test::FakeUserSettingsService userSettings{nullptr};
  test::RootStore root{std::make_shared<StoreContext>(&userSettings, Application::kVideoWallApp)};
  RecordingPtzControl* control = nullptr;
  PtzStoreImpl* store = nullptr;
};

TEST_F(PtzStoreImplTest, CapabilityBitsSetTheFlagsAndThePresetsAreAskedFor) {
  QSignalSpy loading(store, &PtzStore::arePresetsLoadingChanged);
  // Counted from the right, bits 1, 2 and 5 are set. Together they give zoom, pan/tilt and
  // presets, while focus, home position and iris stay off.
  store->init("space", "edge", "7", "window-1", std::bitset<6>(0b100110), 16);
  EXPECT_TRUE(store->canZoom());
  EXPECT_TRUE(store->canPantilt());
  EXPECT_TRUE(store->havePresets());
  EXPECT_FALSE(store->canFocus());
  EXPECT_FALSE(store->haveHomePosition());
  EXPECT_FALSE(store->canIris());
  EXPECT_TRUE(store->arePresetsLoading());
  EXPECT_EQ(control->calls, (QStringList{"init space edge 7 window-1 movable 16", "getPresets"}));

  Q_EMIT control->presetsReady({{"a", "Gate", Preset::kTechnical}});
  EXPECT_FALSE(store->arePresetsLoading());
  // One change came from init, which turned loading on, and one from the arrival of the presets,
  // which turned it off.
  EXPECT_EQ(loading.count(), 2);

  // Presets and home only: nothing moves, and without presets none are asked for.
  control->calls.clear();
  store->init("space", "edge", "8", "window-1", std::bitset<6>(0b010000), 0);
  EXPECT_FALSE(store->canZoom() || store->canPantilt() || store->havePresets() || store->arePresetsLoading());
  EXPECT_TRUE(store->haveHomePosition());
  EXPECT_EQ(control->calls, QStringList{"init space edge 8 window-1 fixed 0"});
  // Bits 0 and 3 bring focus without zoom or pan/tilt, and that alone makes the control movable.
  store->init("space", "edge", "9", "w", std::bitset<6>(0b001001), 0);
  EXPECT_TRUE(store->canFocus());
  EXPECT_EQ(control->calls.last(), "init space edge 9 w movable 0");
}

TEST_F(PtzStoreImplTest, AHeldPantiltSpeedsUpInStepsAndThenStays) {
  // The direction is multiplied by the speed of the current step, and each step's interval is the
  // wait before the next one. So 3 is sent at once, 6 after 1250 ms, 8 after 3000 ms and 10 after
  // 5000 ms, where the interval 0 ends the climb.
  store->pantilt(1, 0);
  // An assertion that ends the test, since the loop below reads times up to index 3.
  ASSERT_TRUE(QTest::qWaitFor([&] { return control->calls.size() == 4; }, std::chrono::seconds(10)));
  // Long enough for a fifth call to show up if there were one.
  QTest::qWait(1500);
  EXPECT_EQ(control->calls, (QStringList{"pantilt 3 0", "pantilt 6 0", "pantilt 8 0", "pantilt 10 0"}));
  // Each step is timed from the one before, since a late step delays the rest. A precise timer never
  // fires early; a busy machine can make it late, so lateness is allowed up to less than the smallest
  // difference between two steps' intervals (250 ms), which keeps the steps told apart.
  const std::vector<qint64> intervals{1250, 1750, 2000};
  for (size_t i = 0; i < intervals.size(); ++i) {
    const qint64 measured = control->times[i + 1] - control->times[i];
    // Times are cut to whole milliseconds, so a difference can come out slightly short. With both
    // limits the accepted ranges are 1245 to 1450, 1745 to 1950 and 1995 to 2200 ms, which do not
    // overlap.
    EXPECT_GE(measured, intervals[i] - 5) << i;
    EXPECT_LE(measured, intervals[i] + 200) << i;
  }
}

TEST_F(PtzStoreImplTest, StopEndsTheMovementInProgressOrStopsTheCamera) {
  store->zoom(-1);
  store->stop();
  // Stopping a running movement sends that movement's own call with speed 0. Only when nothing is
  // moving, as in the second stop, does the general "stop" go out.
  EXPECT_EQ(control->calls, (QStringList{"zoom -3", "zoom 0"}));
  store->stop();
  EXPECT_EQ(control->calls.last(), "stop");
  // After a stop the next movement starts again at the first step; focus has its own speed 0.
  store->focus(1);
  store->pantilt(-1, 1);
  store->stop();
  // Skips the three calls checked above. The pan/tilt takes over from the focus with no "focus 0"
  // in between, and the stop then applies to the pan/tilt alone.
  EXPECT_EQ(control->calls.mid(3), (QStringList{"focus 3", "pantilt -3 3", "pantilt 0 0"}));
  // A stopped movement sends nothing more later.
  QTest::qWait(1400);
  EXPECT_EQ(control->calls.size(), 6);
}

TEST_F(PtzStoreImplTest, TheFilterKeepsMatchingPresetsWithoutRegardToCase) {
  Q_EMIT control->presetsReady({{"1", "Gate", 0}, {"2", "garage door", 0}, {"3", "Yard", 0}});
  EXPECT_EQ(shownNames(), (QStringList{"Gate", "garage door", "Yard"}));
  QSignalSpy changed(store, &PtzStore::filterChanged);
  store->setFilter("GA");
  store->setFilter("GA");
  // Setting the same filter again is no change and gives no second signal.
  EXPECT_EQ(changed.count(), 1);
  EXPECT_EQ(shownNames(), (QStringList{"Gate", "garage door"}));
  const int idRole = store->getPresets()->roleNames().key("presetId");
  // Rows are counted after filtering: row 1 is the second match, and its id has to belong to the
  // same preset as its name.
  EXPECT_EQ(store->getPresets()->data(store->getPresets()->index(1), idRole).toString(), "2");
  // A new list passes the same filter.
  Q_EMIT control->presetsReady({{"3", "Yard", 0}, {"4", "Garden", 0}});
  EXPECT_EQ(shownNames(), QStringList{"Garden"});
  store->setFilter(QString());
  // Yard was hidden when the list arrived and still comes back, so the store keeps the full list
  // and filters only what it shows.
  EXPECT_EQ(shownNames(), (QStringList{"Yard", "Garden"}));
}

TEST_F(PtzStoreImplTest, AutofocusIsOfferedOnlyWithAnAutofocusPreset) {
  store->triggerAutoFocus();
  Q_EMIT control->presetsReady({{"1", "Gate", Preset::kTechnical}});
  store->triggerAutoFocus();
  // Neither call reached the control: the first came before any presets, the second with a preset
  // that has only the technical flag.
  EXPECT_TRUE(control->calls.isEmpty());
  // Also when the filter hides that preset.
  store->setFilter("Gate");
  // Flags are combined as bits, so the autofocus flag must be found beside others. Yard does not
  // match the filter "Gate" and still counts.
  Q_EMIT control->presetsReady({{"1", "Gate", 0}, {"2", "Yard", Preset::kAutofocus | Preset::kTechnical}});
  EXPECT_TRUE(store->canAutoFocus());
  store->triggerAutoFocus();
  EXPECT_EQ(control->calls, QStringList{"triggerAutoFocus"});
}

TEST_F(PtzStoreImplTest, PresetNamesCountEveryPresetAndNewNamesAreSimplified) {
  PresetNumberTranslator translator;
  QCoreApplication::installTranslator(&translator);
  Q_EMIT control->presetsReady({{"1", "Gate", 0}, {"2", "garage door", 0}, {"3", "Yard", 0}, {"4", "Pool", 0}});
  store->setFilter("ga");
  // Four presets exist and two are shown. The number is 4 + 1 = 5, not 3, and it replaces both
  // places in the pattern.
  EXPECT_EQ(store->createPresetName(), "Preset 5 (5)");
  QCoreApplication::removeTranslator(&translator);

  store->addPreset("  North   gate ");
  store->savePreset("1", "Gate");
  store->removePreset("2", "garage door");
  store->goToPreset("3", "Yard");
  store->goHome();
  store->saveHome();
  // Only the new name was changed: its outer blanks are gone and the inner run became one blank.
  // Ids and existing names pass through as given.
  EXPECT_EQ(control->calls, (QStringList{"addPreset [North gate]", "setPreset 1 Gate", "removePreset 2 garage door",
                                         "goToPreset 3 Yard", "goHomePosition", "setHomePosition"}));
}

TEST_F(PtzStoreImplTest, TheBusyFlagFollowsTheControl) {
  Q_EMIT control->operationStatusChanged(true);
  EXPECT_TRUE(store->isOperationInProgress());
  Q_EMIT control->operationStatusChanged(false);
  EXPECT_FALSE(store->isOperationInProgress());
}

TEST_F(PtzStoreImplTest, TheOnboardingIsShownOnceAlsoAcrossRestarts) {
  EXPECT_FALSE(store->hideOnboarding());
  // The call returns the value from before and sets the flag, so the first answer is false and
  // later ones are true.
  EXPECT_TRUE(store->hideOnboarding());
  EXPECT_TRUE(settings.persistedSettings()->ui().ptz().hide_onboarding());
  settings.shutdown();

  // The stored settings as sqlcipher, gzip and protoc read them, apart from the code under test.
  const QByteArray blob = QByteArray::fromHex(
      runTool("sqlcipher", {folder.filePath("settings.db3"),
                            "SELECT hex(data) FROM settings_service WHERE id='persisted_settings'"})
          .trimmed());
  const QByteArray decoded =
      runTool("protoc", {"--decode=orvo.desktop.videowall.v1.settings.PersistedSettings",
                         "-I" + mosaiq::test::sourcePath("proto"),
                         "orvo/desktop/videowall/v1/settings/settings.proto"},
              runTool("gzip", {"-dc"}, blob));
  // protoc prints the message over several indented lines, which simplified() joins with single
  // blanks. Comparing the whole text also shows that no other field was stored.
  EXPECT_EQ(decoded.simplified().toStdString(), "ui { ptz { hide_onboarding: true } }");

  // A new service on the same database has to get the flag from the stored data, as does the new
  // store built on it.
  SettingsServiceImpl restarted(database, nullptr);
  restarted.init(configuration());
  PtzStoreImpl again(std::make_unique<RecordingPtzControl>(), &restarted, kSteps, &root);
  EXPECT_TRUE(again.hideOnboarding());
}

}  // namespace
}  // namespace desktop::videowall
