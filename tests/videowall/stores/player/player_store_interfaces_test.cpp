#include "../archive/fake_simultaneous_playback.h"
#include "../archive/test_archive_store.h"
#include "../fake_third_party_player_stores.h"
#include "../recording_player_store.h"
#include "videowall/stores/framework/window_content_store.h"
#include "videowall/stores/player/figures_store.h"
#include "videowall/stores/player/request_access_in_space_store.h"
#include "videowall/support/fake_user_settings_service.h"

#include <QLocale>
#include <QMetaProperty>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlExpression>
#include <QSignalSpy>
#include <QVideoSink>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace desktop::videowall {
namespace {

using test::FakeRtspPlayerStore;
using test::FakeUserSettingsService;
using test::RecordingPlayerStore;

// Sets (or with nullopt removes) an environment variable for the test's lifetime.
// An access-request popup that does nothing: the player only holds it.
class IdleAccessRequestStore : public RequestAccessInSpaceStore {
public:
  using RequestAccessInSpaceStore::RequestAccessInSpaceStore;

  QAbstractItemModel* getChannels() override { return nullptr; }
  void init(const QString&, const std::string&, const QString&, const QString&) override {}
  int getSelectedCamerasAmount() const override { return 0; }
  bool compareSelectedCameras() const override { return false; }
  QVariantList getFullySelectedSections() const override { return {}; }
  void selectCamera(int) override {}
  void saveSelectedCameras() override {}
  void discardRecentlySelectedCameras() override {}
  void sectionCamerasSelection(const QString&, bool) override {}
  QObject* subscribeToPreview(QString, QString) const override { return nullptr; }
  void sendRequest() override {}
};

class ScopedEnvironment {
public:
  ScopedEnvironment(const char* name, std::optional<QByteArray> value)
      : _name(name), _previous(qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt) {
    set(value);
  }
  ~ScopedEnvironment() { set(_previous); }

private:
  void set(const std::optional<QByteArray>& value) {
    if (value) {
      qputenv(_name, *value);
    } else {
      qunsetenv(_name);
    }
  }

  const char* _name;
  std::optional<QByteArray> _previous;
};

class PlayerStoreInterfacesTest : public ::testing::Test {
protected:
  FakeUserSettingsService settings{nullptr};
  std::shared_ptr<StoreContext> context = std::make_shared<StoreContext>(&settings, Application::kVideoWallApp);
  WindowContentStore root{context};
};

// A value of the property's type that differs from current.
QVariant otherValue(const QMetaProperty& property, const QVariant& current, QObject* owner) {
  switch (property.metaType().id()) {
  case QMetaType::QString:
    return current.toString() + QStringLiteral("-changed");
  case QMetaType::Bool:
    return !current.toBool();
  case QMetaType::UInt:
    return QVariant::fromValue(current.toUInt() + 7u);
  case QMetaType::Int:
    return current.toInt() + 7;
  case QMetaType::QVariantList:
    return QVariantList{QVariantMap{{QStringLiteral("name"), QStringLiteral("Camera")}}};
  case QMetaType::QSize:
    return QSize(4, 3);
  case QMetaType::QLocale:
    return QVariant::fromValue(current.toLocale() == QLocale(QStringLiteral("de_DE")) ? QLocale(QStringLiteral("fr_FR"))
                                                                                       : QLocale(QStringLiteral("de_DE")));
  default:
    if (property.metaType() == QMetaType::fromType<QVideoSink*>()) {
      return QVariant::fromValue(new QVideoSink(owner));
    }
    if (property.metaType() == QMetaType::fromType<FiguresStore*>()) {
      return QVariant::fromValue(new FiguresStore(owner));
    }
    if (property.metaType() == QMetaType::fromType<ArchiveStore*>()) {
      static test::FakeSimultaneousPlayback service(nullptr);
      return QVariant::fromValue<ArchiveStore*>(
          new test::TestArchiveStore(qobject_cast<AbstractStore*>(owner), QSourceId(), true, service));
    }
    if (property.metaType() == QMetaType::fromType<RequestAccessInSpaceStore*>()) {
      return QVariant::fromValue(static_cast<RequestAccessInSpaceStore*>(
          new IdleAccessRequestStore(qobject_cast<AbstractStore*>(owner))));
    }
    ADD_FAILURE() << "No value for " << property.name() << " of type " << property.typeName();
    return {};
  }
}

// Every bindable property of a store: a new value is stored and announced once with that value, the
// same value again is not announced.
void expectBindablePropertiesAnnounceRealChanges(QObject& store, const QMetaObject& meta, int expectedCount) {
  int checked = 0;
  for (int i = meta.superClass()->propertyOffset(); i < meta.propertyCount(); ++i) {
    const QMetaProperty property = meta.property(i);
    if (!property.isBindable() || !property.isWritable()) {
      continue;
    }
    SCOPED_TRACE(property.name());
    ++checked;
    EXPECT_TRUE(property.isFinal());
    ASSERT_TRUE(property.hasNotifySignal());
    const QMetaMethod notify = property.notifySignal();
    ASSERT_EQ(notify.parameterCount(), 1);
    EXPECT_EQ(notify.parameterNames().at(0), QByteArray("value"));
    QSignalSpy spy(&store, notify);
    const QVariant value = otherValue(property, property.read(&store), &store);

    ASSERT_TRUE(property.write(&store, value));
    ASSERT_TRUE(property.write(&store, value));

    EXPECT_EQ(property.read(&store), value);
    ASSERT_EQ(spy.size(), 1);
    EXPECT_EQ(spy.at(0).at(0), value);
  }
  EXPECT_EQ(checked, expectedCount);
}

TEST_F(PlayerStoreInterfacesTest, PlayerStoreBindablePropertiesAnnounceRealChanges) {
  RecordingPlayerStore store(&root);
  expectBindablePropertiesAnnounceRealChanges(store, IPlayerStore::staticMetaObject, 62);
}

TEST_F(PlayerStoreInterfacesTest, PlayerStoreStartsLiveInLowQualityWindowed) {
  RecordingPlayerStore store(&root);
  EXPECT_EQ(store.mode(), QStringLiteral("live"));
  EXPECT_EQ(store.quality(), QStringLiteral("LQ"));
  EXPECT_EQ(store.visibility(), QStringLiteral("windowed"));
  EXPECT_EQ(store.videoSink(), nullptr);
  EXPECT_EQ(store.property("initialZoomLevel").toInt(), 3);
}

TEST_F(PlayerStoreInterfacesTest, PlainPropertiesAnnounceRealChanges) {
  RecordingPlayerStore store(&root);
  QSignalSpy codec(&store, &IPlayerStore::isCodecSupportedChanged);
  QSignalSpy frame(&store, &IPlayerStore::hasCurrentFrameChanged);
  QSignalSpy statistics(&store, &IPlayerStore::videoStatisticsChanged);
  QSignalSpy sourceType(&store, &IPlayerStore::sourceTypeChanged);
  const QStringList lines{QStringLiteral("fps 25"), QStringLiteral("1920x1080")};

  for (int i = 0; i < 2; ++i) {
    store.setProperty("isCodecSupported", true);
    store.setProperty("hasCurrentFrame", true);
    store.setProperty("videoStatistics", lines);
    store.setProperty("sourceType", QStringLiteral("nvr_source"));
  }

  ASSERT_EQ(codec.size(), 1);
  EXPECT_EQ(codec.at(0).at(0).toBool(), true);
  ASSERT_EQ(frame.size(), 1);
  EXPECT_EQ(frame.at(0).at(0).toBool(), true);
  ASSERT_EQ(statistics.size(), 1);
  EXPECT_EQ(statistics.at(0).at(0).toStringList(), lines);
  EXPECT_EQ(sourceType.size(), 1);
  EXPECT_EQ(store.getSourceType(), QStringLiteral("nvr_source"));
}

TEST_F(PlayerStoreInterfacesTest, QmlMayNotAssignTheMicrophoneMuteButItsOperationsChangeIt) {
  RecordingPlayerStore store(&root);
  QSignalSpy mutes(&store, &IPlayerStore::muteMicrophoneChanged);
  QQmlEngine engine;
  engine.rootContext()->setContextProperty(QStringLiteral("player"), &store);

  QQmlExpression assignment(engine.rootContext(), nullptr, QStringLiteral("player.muteMicrophone = true"));
  assignment.evaluate();
  EXPECT_TRUE(assignment.hasError());
  EXPECT_FALSE(store.muteMicrophone());

  QQmlExpression toggle(engine.rootContext(), nullptr, QStringLiteral("player.toggleMicro()"));
  toggle.evaluate();
  EXPECT_FALSE(toggle.hasError()) << toggle.error().toString().toStdString();
  EXPECT_TRUE(store.muteMicrophone());
  ASSERT_EQ(mutes.size(), 1);
  EXPECT_EQ(mutes.at(0).at(0).toBool(), true);
}

// The constants of a player come from the environment when it is made.
struct ConstantsCase {
  const char* name;
  std::optional<QByteArray> timeline, statistics, speeds, automation, tolerance;
  bool isTimelineDebugEnabled, isStatisticsEnabled, allPlaybackSpeedsEnabled, isAutomationControlEnabled;
  float aspectRatioTolerance;
};

void PrintTo(const ConstantsCase& c, std::ostream* os) {
  *os << c.name;
}

class PlayerStoreConstantsTest : public PlayerStoreInterfacesTest, public ::testing::WithParamInterface<ConstantsCase> {};

TEST_P(PlayerStoreConstantsTest, FollowTheSwitches) {
  const ConstantsCase& c = GetParam();
  ScopedEnvironment timeline("VIDEOWALL_DEBUG_TIMELINE", c.timeline);
  ScopedEnvironment statistics("VIDEOWALL_STATISTICS", c.statistics);
  ScopedEnvironment speeds("VIDEOWALL_EXTENDED_PLAYBACK_SPEEDS", c.speeds);
  ScopedEnvironment automation("automation_control_video_wall", c.automation);
  ScopedEnvironment tolerance("ASPECT_RATIO_TOLERANCE", c.tolerance);

  RecordingPlayerStore store(&root);
  FakeRtspPlayerStore rtsp(&root, QString());

  EXPECT_EQ(store.property("isTimelineDebugEnabled").toBool(), c.isTimelineDebugEnabled);
  EXPECT_EQ(store.property("isStatisticsEnabled").toBool(), c.isStatisticsEnabled);
  EXPECT_EQ(store.property("allPlaybackSpeedsEnabled").toBool(), c.allPlaybackSpeedsEnabled);
  EXPECT_EQ(store.property("isAutomationControlEnabled").toBool(), c.isAutomationControlEnabled);
  EXPECT_FLOAT_EQ(store.property("aspectRatioTolerance").toFloat(), c.aspectRatioTolerance);
  EXPECT_FLOAT_EQ(rtsp.aspectRatioTolerance(), c.aspectRatioTolerance);
}

INSTANTIATE_TEST_SUITE_P(
    Environment, PlayerStoreConstantsTest,
    ::testing::Values(ConstantsCase{"Unset", {}, {}, {}, {}, {}, false, false, false, true, 0.0f},
                      ConstantsCase{"AllOn", "True", "True", "True", "True", "5.0", true, true, true, true, 5.0f},
                      ConstantsCase{"NotExactlyTrue", "true", "1", "TRUE", "False", "wide", false, false, false, false,
                                    0.0f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayerStoreInterfacesTest, OutsideCameraPlayersAnnounceRealChanges) {
  FakeRtspPlayerStore store(&root, QString());
  EXPECT_EQ(store.aspectRatio(), QSize(14, 9));
  EXPECT_FALSE(store.isLoading());
  EXPECT_FALSE(store.isPlaying());
  EXPECT_FALSE(store.hasAudio());
  EXPECT_FALSE(store.isNativeRendering());
  EXPECT_FALSE(store.isMuted());
  EXPECT_EQ(store.videoSink(), nullptr);
  QSignalSpy sizes(&store, &ThirdPartyPlayerStore::aspectRatioChanged);
  QSignalSpy loading(&store, &ThirdPartyPlayerStore::isLoadingChanged);
  QSignalSpy playing(&store, &ThirdPartyPlayerStore::isPlayingChanged);
  QSignalSpy audio(&store, &ThirdPartyPlayerStore::hasAudioChanged);
  QSignalSpy native(&store, &ThirdPartyPlayerStore::isNativeRenderingChanged);

  for (int i = 0; i < 2; ++i) {
    store.setAspectRatio(QSize(16, 9));
    store.setLoading(true);
    store.setPlaying(true);
    store.setHasAudio(true);
    store.setIsNativeRendering(true);
  }

  ASSERT_EQ(sizes.size(), 1);
  EXPECT_EQ(sizes.at(0).at(0).toSize(), QSize(16, 9));
  for (QSignalSpy* spy : {&loading, &playing, &audio, &native}) {
    ASSERT_EQ(spy->size(), 1);
    EXPECT_EQ(spy->at(0).at(0).toBool(), true);
  }
  expectBindablePropertiesAnnounceRealChanges(store, RtspPlayerStore::staticMetaObject, 2);
}

}  // namespace
}  // namespace desktop::videowall
