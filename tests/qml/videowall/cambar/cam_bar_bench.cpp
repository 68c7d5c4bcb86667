/*
 * Puts real camera-bar and tab stores over in-process fakes and hands them to QML through a
 * singleton. The constructor installs factories in the shared store context; the stores themselves
 * are made when QML calls camBar(), channelsStore() or tabStore(), each under the one root store.
 * A spaces list asks for pages by signal, and the handler here logs the request, works out the
 * index range and answers from a later turn of the event loop. The log and the row peak sit in
 * public members that QML reads as properties.
 */
#include "cam_bar_bench.h"

#include "videowall/stores/cam_bar/multi_space_cam_bar_store_impl.h"
#include "videowall/stores/cam_bar/multi_space_channels_cam_bar_store.h"
#include "videowall/stores/cam_bar/spaces_cam_bar_store.h"
#include "videowall/stores/recording_player_store.h"
#include "videowall/stores/wall/tab_store_multi_space.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QTimer>
#include <QVariantMap>

#include <algorithm>

namespace desktop::videowall::test {
namespace {

// Padded to four digits: token(7) is "t0007". The pagination handler drops the first letter and
// reads the rest as the space's index, so the two must change together.
QString token(int n) {
  return QString("t%1").arg(n, 4, 10, QChar('0'));
}

// The id is padded but the name is not: space(7) is "space0007", shown as "Space 7".
CambarSpace space(int n) {
  return {QString("space%1").arg(n, 4, 10, QChar('0')), QString("Space %1").arg(n), "hub", "", "", token(n), 1};
}

// camA is alone in Hall, camB and camC share Garage. Only camA follows firstOnline, so two calls
// with different arguments differ in that one channel state.
Cambar camerasInTwoRooms(bool firstOnline) {
  Cambar cambar;
  cambar.spaceName = "Home";
  cambar.rooms = {{"r1", "Hall"}, {"r2", "Garage"}};
  for (const auto& [edge, room] : {std::pair{"camA", "r1"}, std::pair{"camB", "r2"}, std::pair{"camC", "r2"}}) {
    Cambar::VideoEdge e{edge, QString("Camera ") + edge, {}, true, std::nullopt, Cambar::Online};
    Cambar::Channel channel{"ch0", "", room, QString("Camera ") + edge, true, true, false,
                            {{edge, "ch0", {}, {}, Cambar::Primary, 0}}};
    if (QString(edge) == "camA") {
      channel.isOnline = firstOnline;
    }
    e.channels = {channel};
    cambar.videoEdges.push_back(e);
  }
  return cambar;
}

}  // namespace

CamBarBench::CamBarBench()
    : _context(std::make_shared<StoreContext>(&_settings, Application::kVideoWallApp)),
      _root(std::make_unique<AbstractStore>(_context)) {
  registerStoreFactory<ISpacesCamBarStore>(*_context, [this](AbstractStore* parent) -> ISpacesCamBarStore* {
    auto* store = new SpacesCamBarStore(parent);
    // The store is also the connection's context, so the handler goes away with it.
    connect(store, &SpacesCamBarStore::newDataRequested, store, [this, store](const SpacesCamBarStore::Pagination& p) {
      int first = 0;
      int last = 0;  // exclusive
      const bool forward = p.has_forward_inclusive_pagination_token();
      if (forward) {
        requests << "forward:" + QString::fromStdString(p.forward_inclusive_pagination_token());
        // An empty forward token asks for the start of the list. Otherwise the page begins with
        // the token's own space: "t0091" gives first 91 and last 182, so spaces 91 to 181.
        first = p.forward_inclusive_pagination_token().empty()
                    ? 0
                    : QString::fromStdString(p.forward_inclusive_pagination_token()).mid(1).toInt();
        last = first + 91;
      } else if (p.has_backward_inclusive_pagination_token()) {
        requests << "backward:" + QString::fromStdString(p.backward_inclusive_pagination_token());
        // The token's space is the last of the page, hence the + 1 on an exclusive end: "t0181"
        // gives last 182 and first 91.
        last = QString::fromStdString(p.backward_inclusive_pagination_token()).mid(1).toInt() + 1;
        first = last - 91;
      } else {
        requests << "around:" + QString::fromStdString(p.neighborhood_pagination_token());
        // 45 spaces on either side of the token's own: "t0100" gives 55 to 145.
        first = QString::fromStdString(p.neighborhood_pagination_token()).mid(1).toInt() - 45;
        last = first + 91;
      }
      std::vector<CambarSpace> page;
      // Clamps the range to the spaces that exist: around "t0010" the range -35 to 56 becomes 0 to
      // 55. A range wholly outside leaves the page empty, and the empty page is still delivered.
      for (int n = std::max(first, 0); n < std::min(last, spaceCount); ++n) {
        page.push_back(space(n));
      }
      Q_EMIT requestsChanged();
      // The page is captured by value because the answer runs after this handler has returned.
      // With the store as context, an answer to a destroyed store is dropped.
      QTimer::singleShot(0, store, [this, store, page, forward] {
        store->updateSpaceItems(page, 91, forward);
        // Keeps the highest row count seen after an update, not the current one.
        maxRows = std::max(maxRows, store->size());
        Q_EMIT requestsChanged();
      });
    });
    return store;
  });
  registerStoreFactory<IPlayerStore>(*_context, [](AbstractStore* parent) -> IPlayerStore* {
    return new RecordingPlayerStore(parent);
  });
  registerStoreFactory<MultiSpaceCamBarStore>(
      *_context, [](AbstractStore* parent) -> MultiSpaceCamBarStore* { return new MultiSpaceCamBarStoreImpl(parent); });
  registerStoreFactory<SearchCamBarStore>(*_context, [](AbstractStore* parent) { return new SearchCamBarStore(parent); });
  registerStoreFactory<ChannelsCamBarStore>(*_context, [this](AbstractStore* parent) -> ChannelsCamBarStore* {
    auto* store = new MultiSpaceChannelsCamBarStore(nullptr, &_persisted, &_spaces, parent);
    // Connected at creation, before channelsStore() sets the id, so that the id change fills the
    // list, with camA offline.
    connect(store, &ChannelsCamBarStore::spaceIdChanged, store, [store] { store->update(camerasInTwoRooms(false)); });
    return store;
  });
}

CamBarBench::~CamBarBench() = default;

QObject* CamBarBench::camBar() {
  return _context->createStore<MultiSpaceCamBarStore>(_root.get());
}

QObject* CamBarBench::channelsStore() {
  auto* store = _context->createStore<ChannelsCamBarStore>(_root.get());
  store->setSpaceId("s1");
  return store;
}

void CamBarBench::bringFirstCameraOnline(QObject* store) {
  // The cast is unchecked: store must come from channelsStore(). The whole space is sent again,
  // with camA online.
  static_cast<MultiSpaceChannelsCamBarStore*>(store)->update(camerasInTwoRooms(true));
}

QObject* CamBarBench::tabStore() {
  auto* store = new TabStoreMultiSpace(&_tabs, &_settings, &_playback, &_videoWall, nullptr, QStringLiteral("w1"),
                                       _root.get());
  const QVariantMap empty{{"spaceID", ""}, {"videoEdgeID", ""}, {"channelGUID", ""}, {"rowSpan", 1}, {"columnSpan", 1}};
  store->setData({{"id", "tab-1"}, {"name", "Tab"}, {"rows", 1}, {"columns", 2}, {"template", "custom"},
                  {"cells", QVariantList{empty, empty}}});
  QQmlEngine::setObjectOwnership(store, QQmlEngine::JavaScriptOwnership);
  return store;
}

void CamBarBench::setChannelState(const QString& spaceId, const QString& edgeId, const QString& channelId,
                                  int state) {
  // Only a subscribed channel has an entry; for another one the call does nothing, so a state set
  // before the subscription is lost.
  const auto found = _videoWall.subscriptions.find({spaceId, edgeId, channelId});
  if (found != _videoWall.subscriptions.end()) {
    found->second->setState(static_cast<PlayerStateClass::PlayerState>(state));
  }
}

QObject* CamBarBench::cellPlayer(QObject* tabStore, int index) const {
  // An index out of range gives an invalid value, then an empty map, then a null player.
  const QVariantMap cell = static_cast<ITabStore*>(tabStore)->getCellsStorage().toList().value(index).toMap();
  return cell.value(QStringLiteral("playerStore")).value<IPlayerStore*>();
}

QStringList CamBarBench::playerCalls(QObject* player) const {
  QStringList calls;
  if (auto* recording = qobject_cast<RecordingPlayerStore*>(player)) {
    for (const std::string& call : recording->calls) {
      calls << QString::fromStdString(call);
    }
  }
  return calls;
}

bool CamBarBench::overrideCursorActive() const {
  return QGuiApplication::overrideCursor() != nullptr;
}

void CamBarBench::captureMessages() {
  // The old capture must end before the new one begins; plain assignment would construct the
  // second while the first still existed.
  _messages.reset();
  _messages = std::make_unique<QtMessageCapture>();
}

QVariantList CamBarBench::takeMessages() {
  QVariantList taken;
  if (!_messages) {
    return taken;
  }
  for (const QtMessageCapture::Message& message : _messages->messages()) {
    const char* type = message.type == QtCriticalMsg  ? "critical"
                       : message.type == QtWarningMsg ? "warning"
                       : message.type == QtInfoMsg    ? "info"
                       : message.type == QtFatalMsg   ? "fatal"
                                                      : "debug";
    taken << QVariantMap{{"type", QString::fromLatin1(type)}, {"text", message.text}};
  }
  // Released only after the loop has copied the texts; a second call without a new capture returns
  // an empty list.
  _messages.reset();
  return taken;
}

}  // namespace desktop::videowall::test

namespace {

void registerBench() {
  using desktop::videowall::test::CamBarBench;
  qmlRegisterSingletonType<CamBarBench>("CamBarTest", 1, 0, "CamBarBench",
                                        [](QQmlEngine*, QJSEngine*) -> QObject* { return new CamBarBench; });
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(registerBench)
