/*
 * Runs a tab store against a cloud on loopback and checks what its views would see. Helpers build
 * the tab maps, turn cells into short texts and decode saved tabs; the fixture sends channel
 * records and removals and reads the cells back. Next to the store runs a second copy of its rows,
 * made from model signals, so a change announced wrongly shows up as a difference. Work proceeds
 * only while the event loop runs, so tests wait through the fixture's helpers. Members are built
 * from top to bottom, and the store and its observers are torn down before the services they use.
 */
#pragma once

#include "../archive/fake_simultaneous_playback.h"
#include "support/test_paths.h"
#include "fake_video_wall_cloud.h"
#include "../recording_player_store.h"
#include "../recording_tabs_service.h"
#include "../test_stores.h"
#include "video_wall_messages.h"
#include "videowall/support/fake_user_settings_service.h"

#include "videowall/services/cloud_service/cloud_service_impl.h"
#include "videowall/services/multi_space_videowall_service/multi_space_video_wall_service_impl.h"
#include "videowall/services/multi_space_videowall_service/multi_space_video_wall_stream_factory_impl.h"
#include "videowall/services/tabs_service/tabs_service.h"
#include "videowall/stores/cam_bar/space_channels_prefetcher.h"
#include "videowall/stores/wall/tab_store_multi_space.h"

#include "orvo/desktop/videowall/v1/types/tab.pb.h"

#include <qt_asio/execution_context.h>

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QDebug>
#include <QGuiApplication>
#include <QPointer>
#include <QProcess>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

// Readable failures.
inline void PrintTo(const QVariant& value, std::ostream* out) {
  QString text;
  // The temporary QDebug ends with this statement, so its text is complete before the next line
  // reads it.
  QDebug(&text).nospace() << value;
  *out << text.toStdString();
}

// Both overloads stand in the global namespace, beside QString and QVariant, because GoogleTest
// finds PrintTo by argument-dependent lookup. The quotes keep an empty string visible in a failure
// message.
inline void PrintTo(const QString& value, std::ostream* out) {
  *out << '"' << value.toStdString() << '"';
}

namespace desktop::videowall::test {

using orvo::desktop::videowall::v1::types::Cell;
using orvo::desktop::videowall::v1::types::Tab;

// Delivers the channels of a space when the test says so.
class FakePrefetcher : public SpaceChannelsPrefetcher {
  Q_OBJECT

public:
  // Only notes the request; the store sees no channels until the test calls deliver, so a test can
  // look at the state in between.
  void requestChannels(const QString& spaceId) override { requests.push_back(spaceId); }
  // Counts the call and leaves the recorded requests alone, so a test can still read what was
  // asked before a clear.
  void clear() override { ++clears; }
  void deliver(const QList<VideoWallCell>& cells) { Q_EMIT channelsPrefetched(cells); }

  std::vector<QString> requests;
  int clears = 0;
};

// The rows of a model as its views know them: rebuilt from its change signals alone.
class ModelMirror {
public:
  // Starts empty and does not read rows the model already has, so it must be attached before the
  // first rows arrive or be followed by a reset.
  explicit ModelMirror(QAbstractItemModel& model) : _model(model) {
    QObject::connect(&model, &QAbstractItemModel::modelReset, [this] {
      ++resets;
      _rows.clear();
      // A reset says nothing about what changed, so every row is read again.
      for (int i = 0; i < _model.rowCount(); ++i) {
        _rows.append(read(i));
      }
    });
    QObject::connect(&model, &QAbstractItemModel::rowsInserted, [this](const QModelIndex&, int first, int last) {
      // Both ends are inclusive. Going upwards puts each row at its final index: for first 2 and
      // last 3, row 2 is inserted before row 3 is placed behind it.
      for (int i = first; i <= last; ++i) {
        _rows.insert(i, read(i));
      }
    });
    QObject::connect(&model, &QAbstractItemModel::rowsRemoved, [this](const QModelIndex&, int first, int last) {
      _rows.remove(first, last - first + 1);
    });
    QObject::connect(&model, &QAbstractItemModel::rowsMoved,
                     [this](const QModelIndex&, int first, int last, const QModelIndex&, int row) {
                       const QList<QVariantMap> moved = _rows.mid(first, last - first + 1);
                       _rows.remove(first, last - first + 1);
                       // Qt gives the destination in positions from before the move, while the
                       // rows are already taken out here. Moving row 0 of a, b, c to row 2 gives 2
                       // - 1 = 1 and so b, a, c; moving row 2 to row 0 needs no correction and
                       // gives c, a, b.
                       const int to = row > first ? row - static_cast<int>(moved.size()) : row;
                       for (int i = 0; i < moved.size(); ++i) {
                         _rows.insert(to + i, moved[i]);
                       }
                     });
    QObject::connect(&model, &QAbstractItemModel::dataChanged,
                     [this](const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles) {
                       for (int i = topLeft.row(); i <= bottomRight.row(); ++i) {
                         const QVariantMap now = read(i);
                         // By Qt's convention an empty role list means that any role may have
                         // changed, so the whole row is taken over.
                         if (roles.isEmpty()) {
                           _rows[i] = now;
                         } else {
                           // Only the announced roles are copied. A role that changed without
                           // being named keeps its old value here, and the comparison with the
                           // store's cells then fails.
                           for (int role : roles) {
                             const QString name = QString::fromUtf8(_model.roleNames().value(role));
                             // A role whose value has become invalid is missing from the fresh
                             // map, so its old entry has to go as well.
                             if (now.contains(name)) {
                               _rows[i].insert(name, now.value(name));
                             } else {
                               _rows[i].remove(name);
                             }
                           }
                         }
                       }
                     });
  }

  QVariantList rows() const {
    QVariantList list;
    for (const QVariantMap& row : _rows) {
      list.append(row);
    }
    return list;
  }

  int resets = 0;

private:
  QVariantMap read(int row) const {
    QVariantMap map;
    const auto names = _model.roleNames();
    for (auto it = names.cbegin(); it != names.cend(); ++it) {
      const QVariant value = _model.data(_model.index(row, 0), it.key());
      // Roles without a value are left out instead of being stored as invalid variants, so the key
      // is absent when the row is compared.
      if (value.isValid()) {
        map.insert(QString::fromUtf8(it.value()), value);
      }
    }
    return map;
  }

  QAbstractItemModel& _model;
  QList<QVariantMap> _rows;
};

// A cell map of a tab, as the window store gives it.
inline QVariantMap cellMap(const QString& path = {}, int span = 1) {
  // The path reads "space/edge/channel": "s1/e1/c1" fills the three ids in that order. A part that
  // is not there becomes an empty string, because value() tolerates an index past the end, and an
  // empty path describes an empty cell.
  const QStringList ids = path.split(QLatin1Char('/'));
  return {{QStringLiteral("spaceID"), path.isEmpty() ? QString() : ids.value(0)},
          {QStringLiteral("videoEdgeID"), path.isEmpty() ? QString() : ids.value(1)},
          {QStringLiteral("channelGUID"), path.isEmpty() ? QString() : ids.value(2)},
          {QStringLiteral("rowSpan"), span},
          {QStringLiteral("columnSpan"), span}};
}

// The template is "custom" for every map made here; the overload for saved tabs overwrites it with
// the tab's own.
inline QVariantMap tabMap(const QString& id, int rows, int columns, const QVariantList& cells,
                          const QString& name = QStringLiteral("Tab")) {
  return {{QStringLiteral("id"), id},           {QStringLiteral("name"), name},
          {QStringLiteral("rows"), rows},       {QStringLiteral("columns"), columns},
          {QStringLiteral("template"), QStringLiteral("custom")}, {QStringLiteral("cells"), cells}};
}

// The map the window store makes of a saved tab.
inline QVariantMap tabMap(const Tab& tab) {
  QVariantList cells;
  for (const Cell& cell : tab.cells()) {
    cells.append(QVariantMap{{QStringLiteral("spaceID"), QString::fromStdString(cell.space_id())},
                             {QStringLiteral("videoEdgeID"), QString::fromStdString(cell.video_edge_id())},
                             {QStringLiteral("channelGUID"), QString::fromStdString(cell.channel_guid())},
                             {QStringLiteral("rowSpan"), cell.row_span()},
                             {QStringLiteral("columnSpan"), cell.column_span()}});
  }
  QVariantMap map = tabMap(QString::fromStdString(tab.id()), tab.rows(), tab.columns(), cells,
                           QString::fromStdString(tab.name()));
  // Replaces the "custom" that the other overload has just put in.
  map.insert(QStringLiteral("template"), QString::fromStdString(tab.template_name()));
  return map;
}

// "key:span" per cell, "-" for an empty cell.
inline std::vector<std::string> layoutOf(const QVariantList& cells) {
  std::vector<std::string> layout;
  for (const QVariant& item : cells) {
    const QVariantMap cell = item.toMap();
    const QString edge = cell.value(QStringLiteral("videoEdgeID")).toString();
    const QString channel = cell.value(QStringLiteral("channelGUID")).toString();
    // The video edge alone decides whether a cell counts as empty. Edge "e1", channel "c1" and row
    // span 2 give "e1_c1:2", and an empty cell of span 1 gives "-:1". The column span does not
    // appear in the text.
    layout.push_back((edge.isEmpty() ? std::string("-") : (edge + "_" + channel).toStdString()) + ":" +
                     std::to_string(cell.value(QStringLiteral("rowSpan")).toInt()));
  }
  return layout;
}

// The tab as protoc decodes it, independently of the code under test.
inline std::string decodedTab(const Tab& tab) {
  QProcess process;
  // The program is looked up on the search path, and the proto file is named relative to the -I
  // directory.
  process.start(QStringLiteral("protoc"), {QStringLiteral("--decode=orvo.desktop.videowall.v1.types.Tab"),
                                           "-I" + mosaiq::test::sourcePath("proto"),
                                           QStringLiteral("orvo/desktop/videowall/v1/types/tab.proto")});
  // Failures come back as text in angle brackets, so a comparison with the expected decoding fails
  // and shows the reason.
  if (!process.waitForStarted(30000)) {
    return "<protoc did not start>";
  }
  process.write(QByteArray::fromStdString(tab.SerializeAsString()));
  // protoc reads its input to the end; without closing the channel it would go on waiting and the
  // call below would time out.
  process.closeWriteChannel();
  if (!process.waitForFinished(60000) || process.exitCode() != 0) {
    return "<protoc failed: " + process.readAllStandardError().toStdString() + ">";
  }
  return process.readAllStandardOutput().toStdString();
}

// A tab store of window "w1" over the real multi-space video-wall service and its stream, talking
// to the Python fake cloud on loopback; player stores come from a counting factory.
class TabStoreTest : public ::testing::Test {
protected:
  TabStoreTest() {
    // Registered before the store is made, so the players it asks this context for are recording
    // ones that the test can inspect.
    registerStoreFactory<IPlayerStore>(*storeContext, [this](AbstractStore* parent) {
      auto* player = new RecordingPlayerStore(parent);
      players.emplace_back(player);
      return player;
    });
    CloudService::Configuration configuration;
    // The address has to be set before the channel is taken for the video-wall service two lines
    // below.
    configuration.cloudHostname = cloud.address();
    cloudService.setConfiguration(configuration);
    videoWall.setChannel(cloudService.channel());
    auto ownPrefetcher = std::make_unique<FakePrefetcher>();
    // The raw pointer is taken before ownership moves into the store. It is valid only as long as
    // the store keeps the prefetcher.
    prefetcher = ownPrefetcher.get();
    store = new TabStoreMultiSpace(&tabs, &settings, &playback, &videoWall, std::move(ownPrefetcher),
                                   QStringLiteral("w1"), &root);
    // Fatal mode ends the program at the first breach of the item model contract, right where it
    // happens.
    tester.emplace(store->getCells(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    // Built in place, because the mirror's signal handlers hold its address and it must not move
    // afterwards.
    mirror.emplace(*store->getCells());
  }

  ~TabStoreTest() override {
    // The mirror and the tester both refer to the store's model, so they go before the store.
    mirror.reset();
    tester.reset();
    delete store;
    // No event loop runs any more, so objects waiting for deleteLater are deleted here, while the
    // application and the services still exist.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  // Runs the event loop for the whole time, whatever happens; of use where a test must show that
  // nothing more arrives.
  static void spin(std::chrono::milliseconds duration = std::chrono::milliseconds(20)) { QTest::qWait(duration); }

  // Keeps handling events while it polls, so replies from the cloud can arrive. Returns false if
  // the predicate is still false after five seconds.
  template <typename Predicate>
  static bool waitFor(Predicate predicate) {
    return QTest::qWaitFor(predicate, std::chrono::seconds(5));
  }

  QVariantList storage() const { return store->getCellsStorage().toList(); }
  // An index past the end gives an empty map, so the accessors below then yield an empty id, a
  // zero type and a null player instead of failing.
  QVariantMap cell(int index) const { return storage().value(index).toMap(); }
  QString cellId(int index) const { return cell(index).value(QStringLiteral("id")).toString(); }
  GridCellType::Type cellType(int index) const {
    return cell(index).value(QStringLiteral("type")).value<GridCellType::Type>();
  }
  IPlayerStore* cellStore(int index) const { return cell(index).value(QStringLiteral("playerStore")).value<IPlayerStore*>(); }

  // The model's rows equal the mirror rebuilt from its signals.
  void expectMirrored() const { EXPECT_EQ(mirror->rows(), storage()); }

  // Waits until the stream asked the cloud for every path, then sends their records.
  void loadChannels(const std::vector<std::string>& paths) {
    multispace::VideoWall videoWallMessage;
    for (const std::string& path : paths) {
      *videoWallMessage.add_channels() = channelRecord(path, path);
    }
    cloud.send(subscribeResponse(videoWallMessage));
  }

  // Sends records for the paths once the cloud was asked for them all, and waits until the cells show
  // them loaded.
  void subscribedThenLoaded(const std::vector<std::string>& paths) {
    // On a timeout the assertion leaves only this helper: no records are sent, and the calling
    // test continues with a failure recorded.
    ASSERT_TRUE(waitFor([&] { return subscribedPaths().size() >= paths.size(); })) << subscribedPaths().size();
    loadChannels(paths);
  }

  // The cloud tells the stream that the channel at the path ("space/edge/channel") is gone.
  void removeChannel(const std::string& path) {
    multispace::Update removed;
    *removed.mutable_channel_removed()->mutable_channel_reference() = reference(path).channel_reference();
    // The update is addressed to the space, which is the path up to its first slash: "s1" for
    // "s1/e1/c1".
    cloud.send(updatesResponse(path.substr(0, path.find('/')), {removed}));
  }

  // Replays the requests of the latest call in order, adding subscribed paths and taking out
  // unsubscribed ones. Subscribing to a and b and then unsubscribing from a leaves b. Earlier
  // calls do not count, since a new call starts with no subscriptions; without any call the set is
  // empty.
  std::set<std::string> subscribedPaths() {
    std::set<std::string> paths;
    if (cloud.callCount() == 0) {
      return paths;
    }
    for (const auto& request : cloud.requests(static_cast<int>(cloud.callCount()) - 1)) {
      if (request.has_subscribe_request()) {
        for (const auto& reference : request.subscribe_request().channel_space_references()) {
          paths.insert(pathOf(reference));
        }
      }
      if (request.has_unsubscribe_request()) {
        for (const auto& reference : request.unsubscribe_request().channel_space_references()) {
          paths.erase(pathOf(reference));
        }
      }
    }
    return paths;
  }

  int initCount() const {
    int count = 0;
    for (const auto& player : players) {
      // Players that were deleted have become null and drop out, so the sum covers living players
      // only. One that was initialised twice counts twice.
      if (player) {
        for (const std::string& call : player->calls) {
          count += call == "init" ? 1 : 0;
        }
      }
    }
    return count;
  }

  // The application outlives everything the test makes; each test has its own, as the program has one.
  int argc = 1;
  char name[5] = "test";
  char* argv[2] = {name, nullptr};
  // Qt keeps a reference to argc and uses argv as long as the application lives, so both are
  // members declared ahead of it.
  QGuiApplication application{argc, argv};
  // The main thread's execution context, as the program has it, before anything that posts to it.
  std::optional<QtAsio::ExecutionContext> context{std::in_place, QThread::currentThread()};
  FakeVideoWallCloud cloud;
  CloudServiceImpl cloudService{nullptr};
  // Takes the context of the cloud service while being built, so it must be declared after that
  // service; it is also destroyed before it.
  MultiSpaceVideoWallServiceImpl videoWall{cloudService.context(),
                                           std::make_unique<MultiSpaceVideoWallStreamFactoryImpl>(), &cloudService,
                                           nullptr};
  FakeUserSettingsService settings{nullptr};
  std::shared_ptr<StoreContext> storeContext = std::make_shared<StoreContext>(&settings, Application::kVideoWallApp);
  RootStore root{storeContext};
  RecordingTabsService tabs{nullptr};
  FakeSimultaneousPlayback playback{nullptr};
  FakePrefetcher* prefetcher = nullptr;
  // Guarded pointers: the stores belong to their parents, and an entry turns null when its player
  // is deleted.
  std::vector<QPointer<RecordingPlayerStore>> players;
  TabStoreMultiSpace* store = nullptr;
  // Optional, because the model to watch exists only once the constructor has made the store.
  std::optional<QAbstractItemModelTester> tester;
  std::optional<ModelMirror> mirror;
};

}  // namespace desktop::videowall::test
