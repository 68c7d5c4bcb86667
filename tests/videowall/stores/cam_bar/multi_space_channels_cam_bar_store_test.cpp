/*
 * Checks how a MultiSpaceChannelsCamBarStore turns a Cambar snapshot into list rows. The tests
 * feed it snapshots with update, change the grouping mode, filter, grid marks, hidden sections or
 * zombie view, and read the rows back by id. One shared snapshot supplies a recorder, two cameras
 * recorded by it and a standalone camera; several tests edit a copy by index, so its order is part
 * of the expectations. Permissions are delivered by hand through a fake service, and a model
 * tester aborts on inconsistent model signals. The program has its own main, which registers a
 * global environment before the tests run.
 */
#include "videowall/stores/cam_bar/multi_space_channels_cam_bar_store.h"
#include "videowall/stores/cam_bar_fakes.h"
#include "videowall/support/fake_user_settings_service.h"
#include "videowall/support/gui_application_environment.h"
#include "videowall/support/model_change_spies.h"
#include "videowall/support/qt_message_capture.h"

#include "orvo/desktop/videowall/v1/settings/settings.pb.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QCursor>
#include <QGuiApplication>
#include <QPersistentModelIndex>
#include <QSignalSpy>

namespace desktop::videowall {
namespace {

using GroupingMode = ChannelsGroupingModeClass::GroupingMode;
using Settings = orvo::desktop::videowall::v1::settings::PersistedSettings;

class Root : public AbstractStore {
public:
  using AbstractStore::AbstractStore;
};

// The parameters take type before color, but the initializer stores color before type. A call with
// "Bullet", "White" must therefore end as edgeType Bullet and edgeColor White.
Cambar::Source primary(QString edge, QString channel, QString type = {}, QString color = {}) {
  return {edge, channel, color, type, Cambar::Primary, 0};
}

Cambar::Source recorded(QString edge, QString channel) {
  return {edge, channel, {}, {}, Cambar::Nvr, 0};
}

// Live access is granted to the channels built here, and the zombie mark is left at its default,
// so a caller that wants a zombie sets it afterwards.
Cambar::Channel channel(QString id, QString name, QString room, QString group, std::vector<Cambar::Source> sources,
                        bool online = true) {
  Cambar::Channel c;
  c.id = id;
  c.name = name;
  c.roomId = room;
  c.groupId = group;
  c.hasLiveAccess = true;
  c.isOnline = online;
  c.sources = std::move(sources);
  return c;
}

// A recorder whose cameras A and B are also edges of their own, an analog recorder channel that
// marks the edge as a recorder, a later channel of that edge on its own source, a recorder
// channel without any camera, a standalone camera with a zombie beside it; group-mode security;
// a room and a group without names.
Cambar fixture() {
  Cambar cambar;
  cambar.spaceName = "Home";
  // Mode 2 makes Groups one of the offered grouping modes; the tests that need it absent overwrite
  // this with 1.
  cambar.securityMode = 2;
  cambar.rooms = {{"r1", "Hall"}, {"r2", "Garage"}, {"r3", ""}};
  cambar.groups = {{"g1", "Perimeter"}, {"g2", ""}};
  Cambar::VideoEdge recorder{"nvr", "Recorder", {}, false, std::nullopt, Cambar::Online};
  // Tests reach into this list by position: index 1 is c3 and index 2 is c5. The ids are
  // deliberately not in name order, so the expected rows also prove the sorting.
  recorder.channels = {
      channel("c1", "Cam A", "r1", "g1", {primary("camA", "ch0", "Bullet", "White"), recorded("nvr", "c1")}),
      channel("c3", "Analog", "r1", "g1", {primary("nvr", "c3", "Nvr8", "Black")}),
      channel("c5", "Aux", "r2", "g1", {primary("nvr", "c5", "Dome")}),
      channel("c2", "Cam B", "r2", "g2", {primary("camB", "ch0", "Turret"), recorded("nvr", "c2")}),
      channel("c4", "Lobby", "r2", "g1", {recorded("nvr", "c4")}),
  };
  Cambar::VideoEdge cameraA{"camA", "Front door", {}, true, std::nullopt, Cambar::Online};
  cameraA.channels = {
      channel("ch0", "Cam A", "r1", "g1", {primary("camA", "ch0", "Bullet", "White"), recorded("nvr", "c1")})};
  Cambar::VideoEdge cameraB{"camB", "Backyard", {}, true, std::nullopt, Cambar::Offline};
  cameraB.channels = {channel("ch0", "Cam B", "r2", "g2", {primary("camB", "ch0", "Turret"), recorded("nvr", "c2")})};
  Cambar::VideoEdge mono{"mono", "Alley", {}, true, std::nullopt, Cambar::Online};
  Cambar::Channel zombie = channel("z1", "Old cam", "r2", "g1", {});
  zombie.zombie = true;
  mono.channels = {channel("ch0", "Channel 1", "r3", "g1", {primary("mono", "ch0", "Dome", "Grey")}), zombie};
  // The positions are fixed for the tests as well: 0 is the recorder, 1 camera A, 2 camera B and 3
  // the standalone camera.
  cambar.videoEdges = {recorder, cameraA, cameraB, mono};
  return cambar;
}

systems::orvo::api::desktop::v2::common::space::Space spaceWithZombieRight(bool granted) {
  namespace member = systems::orvo::api::desktop::v2::common::space::member;
  systems::orvo::api::desktop::v2::common::space::Space space;
  space.set_id("s1");
  auto* permissions = space.mutable_current_member()->mutable_user_current_member()->mutable_space_permissions();
  // When the right is not granted, a different permission is added instead of leaving the list
  // empty, so the store has to look for the particular right and not just for some permission.
  permissions->add_permissions(granted ? member::PRIVACY_SETTINGS_ACCESS : member::ARM);
  return space;
}

class ChannelsStoreTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Player settings are matched by edge and channel id. The first entry is complete and gives
    // camera A the ratio 1920 by 1080; the second lacks a height, so the standalone camera has to
    // fall back to 14 by 9.
    auto* first = settings.mutable_ui()->add_player_settings();
    first->set_video_edge_id("camA");
    first->set_channel_id("ch0");
    first->set_main_stream_width(1920);
    first->set_main_stream_height(1080);
    auto* noHeight = settings.mutable_ui()->add_player_settings();
    noHeight->set_video_edge_id("mono");
    noHeight->set_channel_id("ch0");
    noHeight->set_main_stream_width(1920);
    // Set before the first update, since the rows and the cells built from them carry this id.
    store.setSpaceId("s1");
  }

  // Keeps the order of the rows, so comparing with a list checks sorting as well as content.
  QStringList ids() const {
    QStringList result;
    for (const QVariant& row : channels()->storage()) {
      result << row.toMap().value("id").toString();
    }
    return result;
  }

  // Returns an empty map when no row has the id, so a lookup in it yields an invalid variant
  // rather than a crash.
  QVariantMap row(const QString& id) const {
    for (const QVariant& row : channels()->storage()) {
      if (row.toMap().value("id") == id) {
        return row.toMap();
      }
    }
    return {};
  }

  // getChannels is not const, hence the const_cast; the downcast gives access to storage(), which
  // the returned base type lacks.
  QSListModel* channels() const { return static_cast<QSListModel*>(const_cast<MultiSpaceChannelsCamBarStore&>(store).getChannels()); }

  test::FakeUserSettingsService userSettings{nullptr};
  std::shared_ptr<StoreContext> context = std::make_shared<StoreContext>(&userSettings, Application::kVideoWallApp);
  Root root{context};
  Settings settings;
  test::FakeSpaceService spaces;
  // The store receives pointers to settings, spaces and root, so it is declared after them and
  // destroyed before them. The tester comes last because it needs the finished model.
  MultiSpaceChannelsCamBarStore store{nullptr, &settings, &spaces, &root};
  QAbstractItemModelTester tester{store.getChannels(), QAbstractItemModelTester::FailureReportingMode::Fatal};
};

struct ModeCase {
  const char* name;
  GroupingMode mode;
  bool zombies;
  QString filter;
  QStringList expected;
};

class ChannelsStoreModeTest : public ChannelsStoreTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(ChannelsStoreModeTest, RowsFollowTheGroupingMode) {
  const ModeCase& c = GetParam();
  // The right has to arrive before toggleZombies, which has no effect without it.
  spaces.subscription->deliver(spaceWithZombieRight(true));
  store.update(fixture());
  store.setGroupingMode(c.mode);
  if (c.zombies) {
    store.toggleZombies();
  }
  store.setFilter(c.filter);
  EXPECT_EQ(ids(), c.expected);
  // The not-found flag must agree with the row list in each case, whether a filter or the zombie
  // view emptied it.
  EXPECT_EQ(store.isChannelsNotFound(), c.expected.isEmpty());
}

// In Rooms the sections sort by name: the unnamed room, then Garage with Aux and Cam B, then Hall
// with Analog and Cam A. Lobby appears in Nvr alone, as it has no camera of its own. In Nvr the
// recorded cameras appear under the recorder's ids, such as nvr_c1 for camA_ch0. The standalone
// camera sorts by its channel name, "Channel 1", and so follows Cam A in Groups, although it shows
// "Alley". Filters ignore case: "AL" finds Alley and Analog.
INSTANTIATE_TEST_SUITE_P(
    Fixture, ChannelsStoreModeTest,
    ::testing::Values(
        ModeCase{"Rooms", GroupingMode::Rooms, false, "", {"mono_ch0", "nvr_c5", "camB_ch0", "nvr_c3", "camA_ch0"}},
        ModeCase{"Groups", GroupingMode::Groups, false, "", {"camB_ch0", "nvr_c3", "nvr_c5", "camA_ch0", "mono_ch0"}},
        ModeCase{"Nvr", GroupingMode::Nvr, false, "", {"nvr_c3", "nvr_c5", "nvr_c1", "nvr_c2", "nvr_c4", "mono_ch0"}},
        ModeCase{"None", GroupingMode::None, false, "", {"nvr_c3", "nvr_c5", "camA_ch0", "camB_ch0", "mono_ch0"}},
        // A standalone camera is matched by its edge's name, which it shows.
        ModeCase{"RoomsFiltered", GroupingMode::Rooms, false, "AL", {"mono_ch0", "nvr_c3"}},
        ModeCase{"NvrFiltered", GroupingMode::Nvr, false, "cam", {"nvr_c1", "nvr_c2"}},
        ModeCase{"NothingMatches", GroupingMode::Nvr, false, "zzz", {}},
        // Zombies are listed alone, grouped by recorder whatever the mode chosen.
        ModeCase{"ZombiesInRooms", GroupingMode::Rooms, true, "", {"mono_z1"}},
        ModeCase{"ZombiesFiltered", GroupingMode::Groups, true, "new", {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ChannelsStoreTest, RowFieldsOfARecorderChannelAndOfAStandaloneCamera) {
  // The marks are set before any row exists, so the store has to keep them and apply them when
  // update builds the rows.
  store.setChannelsInGrid({"camA_ch0"});
  store.update(fixture());
  store.setGroupingMode(GroupingMode::Nvr);
  const QVariantMap recorderRow = row("nvr_c1");
  // Guards the row's shape: the 16 fields checked below plus the id. A field added to the row has
  // to be counted here.
  EXPECT_EQ(recorderRow.size(), 17);
  EXPECT_EQ(recorderRow.value("spaceId"), "s1");
  EXPECT_EQ(recorderRow.value("primaryEdgeId"), "camA");
  EXPECT_EQ(recorderRow.value("primaryChannelGuid"), "ch0");
  EXPECT_EQ(recorderRow.value("channelName"), "Cam A");
  EXPECT_EQ(recorderRow.value("roomName"), "Hall");
  EXPECT_EQ(recorderRow.value("groupName"), "Perimeter");
  EXPECT_EQ(recorderRow.value("isMonoChannel"), false);
  EXPECT_EQ(recorderRow.value("isZombie"), false);
  EXPECT_EQ(recorderRow.value("isOnline"), true);
  EXPECT_EQ(recorderRow.value("isUpdating"), false);
  // The mark was given as camA_ch0, yet it shows on nvr_c1, because the match uses the primary
  // source and not the row's own id.
  EXPECT_EQ(recorderRow.value("isAddedToWall"), true);
  EXPECT_EQ(recorderRow.value("hasAccessToLive"), true);
  EXPECT_EQ(recorderRow.value("edgeColor"), "White");
  EXPECT_EQ(recorderRow.value("edgeType"), "Bullet");
  EXPECT_EQ(recorderRow.value("aspectRatio").toSize(), QSize(1920, 1080));
  EXPECT_EQ(recorderRow.value("groupingProperty"), "Recorder");
  const QVariantMap mono = row("mono_ch0");
  EXPECT_EQ(mono.value("channelName"), "Alley");
  EXPECT_EQ(mono.value("isMonoChannel"), true);
  EXPECT_EQ(mono.value("roomName"), "");
  EXPECT_EQ(mono.value("isAddedToWall"), false);
  EXPECT_EQ(mono.value("aspectRatio").toSize(), QSize(14, 9));  // a stored width without a height
  // Cameras outside a recorder share this section name, which sorts behind "Recorder".
  EXPECT_EQ(mono.value("groupingProperty"), "z_primary_source");
  // Sticky recorder mark: a later channel of the recorder on its own source is no standalone camera.
  EXPECT_EQ(row("nvr_c5").value("isMonoChannel"), false);
  EXPECT_EQ(row("nvr_c5").value("channelName"), "Aux");
  // A recorder channel without a camera of its own keeps its row, with empty ids.
  EXPECT_EQ(row("nvr_c4").value("primaryEdgeId"), "");
  // The ids camA_ch0 and camB_ch0 exist as rows in this mode; under Nvr the same cameras were
  // nvr_c1 and nvr_c2.
  store.setGroupingMode(GroupingMode::Rooms);
  EXPECT_EQ(row("camB_ch0").value("isOnline"), false);  // the edge is offline
  EXPECT_EQ(row("camA_ch0").value("isAddedToWall"), true);
  EXPECT_EQ(row("camA_ch0").value("groupingProperty"), "Hall");
}

TEST_F(ChannelsStoreTest, OneChangedChannelChangesOnlyItsRow) {
  store.update(fixture());
  // Persistent indexes follow their rows through moves and become invalid on removal or reset, so
  // they reveal a rebuilt list that plain row numbers would hide.
  QList<QPersistentModelIndex> kept;
  for (int r = 0; r < store.getChannels()->rowCount(); ++r) {
    kept << QPersistentModelIndex(store.getChannels()->index(r, 0));
  }
  QSignalSpy inserted(store.getChannels(), &QAbstractItemModel::rowsInserted);
  QSignalSpy removed(store.getChannels(), &QAbstractItemModel::rowsRemoved);
  QSignalSpy moved(store.getChannels(), &QAbstractItemModel::rowsMoved);
  QSignalSpy changed(store.getChannels(), &QAbstractItemModel::dataChanged);
  Cambar next = fixture();
  next.videoEdges[2].connectionState = Cambar::Online;  // camera B comes online
  store.update(next);
  EXPECT_EQ(inserted.count(), 0);
  EXPECT_EQ(removed.count(), 0);
  EXPECT_EQ(moved.count(), 0);
  ASSERT_EQ(changed.count(), 1);
  // Row 2 is camB_ch0 in the default Rooms order: mono_ch0, nvr_c5, camB_ch0, nvr_c3, camA_ch0.
  EXPECT_EQ(changed[0][0].toModelIndex().row(), 2);
  for (int r = 0; r < kept.size(); ++r) {
    EXPECT_EQ(kept[r].row(), r);
  }
  // A renamed camera moves to its new place: only that row moves.
  next.videoEdges[0].channels[1].name = "Zulu";  // nvr_c3, first of Hall
  // Hall held Analog at row 3 and Cam A at row 4. With the new name Zulu, nvr_c3 sorts after Cam A
  // and the two rows swap, so the index kept for row 3 must now read 4.
  store.update(next);
  EXPECT_EQ(ids(), (QStringList{"mono_ch0", "nvr_c5", "camB_ch0", "camA_ch0", "nvr_c3"}));
  EXPECT_EQ(inserted.count(), 0);
  EXPECT_EQ(removed.count(), 0);
  EXPECT_EQ(kept[0].row(), 0);
  EXPECT_EQ(kept[3].row(), 4);
  EXPECT_EQ(kept[4].row(), 3);
}

TEST_F(ChannelsStoreTest, AChannelIdListedTwiceByOneEdgeGivesOneRowThatAnUnchangedRebuildKeeps) {
  // Capturing starts before the first update, because that is the one expected to warn.
  test::QtMessageCapture capture;
  Cambar cambar = fixture();
  // Camera A lists its channel again, in another room: the first entry is the one shown.
  cambar.videoEdges[1].channels.push_back(
      channel("ch0", "Cam A again", "r2", "g1", {primary("camA", "ch0", "Bullet", "White")}));
  store.update(cambar);
  EXPECT_EQ(ids(), (QStringList{"mono_ch0", "nvr_c5", "camB_ch0", "nvr_c3", "camA_ch0"}));
  // The repeated entry names room r2, so a store that let the last entry win would show "Garage"
  // here.
  EXPECT_EQ(row("camA_ch0").value("roomName"), "Hall");
  const auto warnings = [&] {
    int count = 0;
    for (const auto& message : capture.messages()) {
      count += message.type == QtWarningMsg && message.text.contains("camA_ch0") ? 1 : 0;
    }
    return count;
  };
  EXPECT_EQ(warnings(), 1);

  // The spies start after the first build, so the zeros below speak for the two unchanged updates
  // alone.
  test::ModelChangeSpies spies(store.getChannels());
  store.update(cambar);
  store.update(cambar);
  EXPECT_EQ(spies.counts(), "inserted 0 removed 0 moved 0 changed 0 reset 0 layout 0");
  // Told once, not at every rebuild.
  EXPECT_EQ(warnings(), 1);
}

TEST_F(ChannelsStoreTest, FilterAndGridMarks) {
  store.update(fixture());
  QSignalSpy filterChanged(&store, &ChannelsCamBarStore::filterChanged);
  store.setFilter("front");
  // Repeating the same filter gives no signal, so the count stays at 1.
  store.setFilter("front");
  EXPECT_EQ(filterChanged.count(), 1);
  store.setFilter("");
  EXPECT_EQ(filterChanged.count(), 2);
  store.setChannelsInGrid({"camB_ch0"});
  EXPECT_EQ(row("camB_ch0").value("isAddedToWall"), true);
  // The new list replaces the old one, so the mark from the previous call disappears unless this
  // id matches too.
  store.setChannelsInGrid({"CAMB_ch0"});  // exact, case-sensitive
  EXPECT_EQ(row("camB_ch0").value("isAddedToWall"), false);
}

TEST_F(ChannelsStoreTest, GroupingModesFollowTheSecurityMode) {
  Cambar regular = fixture();
  regular.securityMode = 1;
  store.update(regular);
  EXPECT_EQ(store.availableGroupingModes(), (QList<GroupingMode>{GroupingMode::Rooms, GroupingMode::Nvr}));
  // Written while not offered: accepted.
  store.setGroupingMode(GroupingMode::Groups);
  EXPECT_EQ(store.groupingMode(), GroupingMode::Groups);
  store.update(fixture());
  EXPECT_EQ(store.availableGroupingModes(),
            (QList<GroupingMode>{GroupingMode::Rooms, GroupingMode::Nvr, GroupingMode::Groups}));
  EXPECT_EQ(store.groupingMode(), GroupingMode::Groups);
  // The space leaves group mode while Groups is in use.
  QSignalSpy modeChanged(&store, &ChannelsCamBarStore::groupingModeChanged);
  // Mode 1 withdraws Groups, and since it is in use the store falls back to Rooms and reports the
  // change once.
  store.update(regular);
  EXPECT_EQ(store.groupingMode(), GroupingMode::Rooms);
  EXPECT_EQ(modeChanged.count(), 1);
}

TEST_F(ChannelsStoreTest, ZombiesNeedThePrivacyRight) {
  store.update(fixture());
  EXPECT_EQ(spaces.subscribed, QStringList{"s1"});
  EXPECT_FALSE(store.zombiesAvailable());  // the space is still loading
  // Without the right the call is ignored, not remembered: the grant that arrives later does not
  // switch the view by itself.
  store.toggleZombies();
  EXPECT_FALSE(store.showingZombies());
  spaces.subscription->deliver(spaceWithZombieRight(false));
  EXPECT_FALSE(store.zombiesAvailable());
  spaces.subscription->deliver(spaceWithZombieRight(true));
  EXPECT_TRUE(store.zombiesAvailable());
  store.toggleZombies();
  EXPECT_TRUE(store.showingZombies());
  // Showing zombies puts the store into Nvr grouping, and groupingMode reports that rather than
  // the Rooms used before.
  EXPECT_EQ(store.groupingMode(), GroupingMode::Nvr);
  EXPECT_EQ(ids(), QStringList{"mono_z1"});
  // A zombie is grouped under the name of its edge, even for the standalone camera, whose live row
  // has the section z_primary_source.
  EXPECT_EQ(row("mono_z1").value("groupingProperty"), "Alley");
  // The right goes: back to the live channels.
  spaces.subscription->deliver(spaceWithZombieRight(false));
  EXPECT_FALSE(store.showingZombies());
  EXPECT_EQ(store.groupingMode(), GroupingMode::Rooms);
  EXPECT_EQ(ids().size(), 5);
  store.update(fixture());
  // A second update for the same space must not subscribe again.
  EXPECT_EQ(spaces.subscribed, QStringList{"s1"});  // the space's subscription is kept
}

TEST_F(ChannelsStoreTest, SectionsCollapseExpandAndPrune) {
  store.update(fixture());
  QSignalSpy hidden(&store, &ChannelsCamBarStore::hiddenSectionsChanged);
  store.setSectionState("Garage", true);
  store.setSectionState("Garage", true);
  EXPECT_EQ(hidden.count(), 1);
  // A name without rows is accepted at first; the cleanup happens in update and not here.
  store.setSectionState("Nowhere", true);
  EXPECT_EQ(store.hiddenSections(), (QSet<QString>{"Garage", "Nowhere"}));
  // The next update forgets the section no row carries.
  store.update(fixture());
  EXPECT_EQ(store.hiddenSections(), QSet<QString>{"Garage"});
  // The garage loses its cameras: its name goes too.
  Cambar withoutGarage = fixture();
  // These two channels, c5 and the one of camera B, are the rows that made up Garage. The
  // recorder's c2 and c4 still name r2, but they have no row in Rooms mode, so they do not keep
  // the section.
  withoutGarage.videoEdges[0].channels[2].roomId = "r1";
  withoutGarage.videoEdges[2].channels[0].roomId = "r1";
  store.update(withoutGarage);
  EXPECT_TRUE(store.hiddenSections().isEmpty());
  store.collapseAllSections();
  // The empty name is a section of its own: it belongs to the standalone camera, whose room r3 has
  // no name.
  EXPECT_EQ(store.hiddenSections(), (QSet<QString>{"", "Hall"}));
  store.setSectionState("Hall", false);
  EXPECT_EQ(store.hiddenSections(), QSet<QString>{""});
  // A mode change starts with every section open.
  store.collapseAllSections();
  store.setGroupingMode(GroupingMode::None);
  EXPECT_TRUE(store.hiddenSections().isEmpty());
  store.collapseAllSections();
  // Without grouping the rows share the one section with an empty name, so collapsing hides just
  // that.
  EXPECT_EQ(store.hiddenSections(), QSet<QString>{""});
  store.setSectionState("Gone", true);
  store.update(fixture());  // nothing is pruned without sections
  EXPECT_EQ(store.hiddenSections(), (QSet<QString>{"", "Gone"}));
  // Writing the mode in use again keeps them.
  store.setGroupingMode(GroupingMode::None);
  EXPECT_EQ(store.hiddenSections(), (QSet<QString>{"", "Gone"}));
  store.expandAllSections();
  EXPECT_TRUE(store.hiddenSections().isEmpty());
}

TEST_F(ChannelsStoreTest, AddSectionToGridSendsTheSectionsCellsWithACameraOfTheirOwn) {
  store.update(fixture());
  store.setGroupingMode(GroupingMode::Nvr);
  QSignalSpy requested(&store, &ChannelsCamBarStore::addSectionToWallRequested);
  store.addSectionToGrid("Recorder");
  store.addSectionToGrid("z_primary_source");
  store.addSectionToGrid("Unknown");
  store.setGroupingMode(GroupingMode::None);
  store.addSectionToGrid("");
  // Four calls give four signals, because the unknown section also emits, with an empty list.
  ASSERT_EQ(requested.count(), 4);
  // The recorder channel without a camera (Lobby) is left out.
  EXPECT_EQ(requested[0][0].value<QList<VideoWallCell>>(),
            (QList<VideoWallCell>{{"nvr", "c3", "s1"}, {"nvr", "c5", "s1"}, {"camA", "ch0", "s1"}, {"camB", "ch0", "s1"}}));
  // Cells carry the primary source rather than the row id: nvr_c1 above went out as camA and ch0,
  // not as nvr and c1.
  EXPECT_EQ(requested[1][0].value<QList<VideoWallCell>>(), (QList<VideoWallCell>{{"mono", "ch0", "s1"}}));
  EXPECT_TRUE(requested[2][0].value<QList<VideoWallCell>>().isEmpty());
  EXPECT_EQ(requested[3][0].value<QList<VideoWallCell>>().size(), 5);
}

TEST_F(ChannelsStoreTest, SpaceNameAndIdSignals) {
  QSignalSpy name(&store, &ChannelsCamBarStore::spaceNameChanged);
  QSignalSpy id(&store, &ChannelsCamBarStore::spaceIdChanged);
  // The second update brings the same name and must not signal again. Likewise "s1" was already
  // set in SetUp, so "s2" is the first id change the spy sees.
  store.update(fixture());
  store.update(fixture());
  store.setSpaceId("s1");
  store.setSpaceId("s2");
  ASSERT_EQ(name.count(), 1);
  EXPECT_EQ(name[0][0], "Home");
  ASSERT_EQ(id.count(), 1);
  EXPECT_EQ(id[0][0], "s2");
  EXPECT_EQ(store.createPlayerStore("camA", "ch0"), nullptr);
}

TEST_F(ChannelsStoreTest, DeletingTheStoreMidDragRestoresTheCursor) {
  auto* dragged = new MultiSpaceChannelsCamBarStore(nullptr, &settings, &spaces, &root);
  // Two presses and one release leave one override in place, which the destructor then has to
  // remove. Otherwise the closed hand would stay for the whole application.
  dragged->setDragCursor(true);
  dragged->setDragCursor(true);
  dragged->setDragCursor(false);
  ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::ClosedHandCursor);
  delete dragged;
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  // An unpaired release pops nothing, not even a cursor someone else set.
  QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
  store.setDragCursor(false);
  ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
  // The cursor stack belongs to the application and outlives the test, so the cursor set here has
  // to be popped again.
  QGuiApplication::restoreOverrideCursor();
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

}  // namespace
}  // namespace desktop::videowall

// The environment has to be registered before RUN_ALL_TESTS, which is why the program does not use
// the stock main. GoogleTest takes ownership of the object, so it is not deleted here.
int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::AddGlobalTestEnvironment(new desktop::videowall::test::GuiApplicationEnvironment);
  return RUN_ALL_TESTS();
}
