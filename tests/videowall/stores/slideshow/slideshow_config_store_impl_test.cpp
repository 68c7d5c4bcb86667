/*
 * Drives SlideshowConfigStoreImpl through its public interface, with fakes for the tabs,
 * slideshows, previews, spaces and camera bars. A test loads frames with edit(), hands over camera
 * bar snapshots with deliver(), and reads the outcome from the frame rows, the channel picker and
 * the signals. Frame spaces are subscribed by timers, so settle() must run before their bars can
 * deliver, while selectSpace() subscribes during the call. The last test replaces the slideshow
 * fake with the real service over an SQLite file and reads a saved slideshow back.
 */
#include "../slideshow_fakes.h"
#include "../window_store_fakes.h"

#include "videowall/services/settings_service/settings_service_impl.h"
#include "videowall/services/slideshow_service/slideshow_service_impl.h"
#include "videowall/stores/slideshow/slideshow_config_store_impl.h"
#include "videowall/support/fake_user_settings_service.h"

#include "orvo/desktop/videowall/v1/settings/settings.pb.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPersistentModelIndex>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <SQLiteCpp/Database.h>

#include <boost/property_tree/ptree.hpp>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace desktop::videowall {
namespace {

using namespace std::chrono_literals;
using orvo::desktop::videowall::v1::types::Tab;
using test::channelTab;

Cambar::Source source(const QString& edge, const QString& channel, Cambar::SourceKind kind, const QString& type = {},
                      const QString& color = {}) {
  Cambar::Source value;
  value.videoEdgeId = edge;
  value.channelId = channel;
  value.kind = kind;
  value.type = type;
  value.color = color;
  return value;
}

Cambar::Channel channel(const QString& id, const QString& name, std::vector<Cambar::Source> sources,
                        const QString& room = {}, bool zombie = false) {
  Cambar::Channel value;
  value.id = id;
  value.name = name;
  value.sources = std::move(sources);
  value.roomId = room;
  value.zombie = zombie;
  return value;
}

Cambar::VideoEdge edge(const QString& id, const QString& name, std::vector<Cambar::Channel> channels) {
  Cambar::VideoEdge value;
  value.id = id;
  value.name = name;
  value.channels = std::move(channels);
  return value;
}

// Channels of single-channel edges, each its own primary source.
Cambar simpleBar(const QString& spaceName, const std::vector<std::pair<QString, QString>>& channels,
                 const QSet<QString>& zombies = {}) {
  Cambar cambar;
  cambar.spaceName = spaceName;
  // The pair {"e1", "c1"} becomes the edge "Edge e1" with the channel "Cam c1". Tests look for
  // that generated title to tell a name taken from the snapshot from one stored in the frame.
  for (const auto& [edgeId, guid] : channels) {
    cambar.videoEdges.push_back(edge(edgeId, "Edge " + edgeId,
                                     {channel(guid, "Cam " + guid, {source(edgeId, guid, Cambar::Primary)}, {},
                                              zombies.contains(guid))}));
  }
  return cambar;
}

SlideshowTab channelFrame(const std::string& space, const std::string& edgeId, const std::string& guid,
                          const std::string& name, const QString& spaceName = "Space") {
  // The first argument joins edge, guid and space, as in "e1c1s1", while the store's rows put the
  // guid first, "c1e1s1". A test that expects the second form therefore shows that the store
  // builds row ids itself.
  Tab tab = channelTab(edgeId + guid + space, {{space, edgeId, guid}});
  tab.set_name(name);
  return SlideshowTab{"channel", tab, spaceName};
}

SlideshowTab layoutFrame(const std::string& id, const std::string& name = {}) {
  Tab tab;
  tab.set_id(id);
  tab.set_name(name);
  return SlideshowTab{"layout", tab, {}};
}

QVariantMap layoutRow(const QString& id) {
  // A row as QML passes it to addTab(): the role names of the frame model except "spaceName". The
  // title repeats the id.
  return {{"id", id}, {"title", id}, {"type", "layout"}, {"template", "channel"}, {"channelsCount", 1},
          {"edgeId", ""}, {"channelGuid", ""}, {"subtitle", ""}};
}

QStringList ids(const QVariantList& rows) {
  // Keeps the order of the rows, so comparing the result checks the sequence as well as the
  // content.
  QStringList values;
  for (const QVariant& row : rows) {
    values << row.toMap().value("id").toString();
  }
  return values;
}

class SlideshowEditorTest : public ::testing::Test {
protected:
  SlideshowEditorTest() {
    // Registered before make() is called, because the store's constructor asks the context for
    // this factory. The fake belongs to the parent it is given; "spaces" merely observes it and
    // must not be used once the editor is gone.
    context->registerFactory<ISpacesCamBarStore>([this](AbstractStore* parent) -> ISpacesCamBarStore* {
      spaces = new test::FakeSpacesStore(parent);
      return spaces;
    });
  }

  void make(std::chrono::milliseconds delay = 300ms) {
    // The slideshow service is read from the pointer at this moment, so a test that wants another
    // one has to redirect slideshowService first.
    editor = std::make_unique<SlideshowConfigStoreImpl>(&tabs, slideshowService, &camBars, &previews, delay, &root);
  }

  void edit(QList<SlideshowTab> frames, const QString& id = "{s}") {
    // An existing editor is reused. A test that needs another filter delay, or spies in place
    // before the frames arrive, calls make() beforehand.
    if (!editor) {
      make();
    }
    editor->setSlideshow({id, "Show", std::move(frames)});
  }

  // The cast is unchecked and relies on the store handing out a QSListModel; it gives tests
  // storage(), move() and setProperty().
  QSListModel* frames() { return static_cast<QSListModel*>(editor->getSlideshowData()); }
  QVariantList rows() { return frames()->storage(); }
  QVariantList picker() { return static_cast<QSListModel*>(editor->getChannelsToSelect())->storage(); }

  // Lets the staggered frame-space timers run.
  void settle(int spaces) {
    // Counts subscription attempts, refused ones included, and accepts more than asked for. A
    // failed ASSERT leaves just this helper, so the calling test continues after it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return camBars.calls.size() >= spaces; }, 2000));
  }

  // QCoreApplication keeps a reference to argc and uses argv for its whole life, so these three
  // members come before it and outlive it.
  int argc = 1;
  char name[16] = "test";
  char* argv[2] = {name, nullptr};
  // Stands ahead of the stores and services because their timers need an application object, and
  // is destroyed after them.
  QCoreApplication application{argc, argv};
  test::FakeUserSettingsService userSettings{nullptr};
  std::shared_ptr<StoreContext> context = std::make_shared<StoreContext>(&userSettings, Application::kVideoWallApp);
  AbstractStore root{context};
  test::FakeTabsService tabs{nullptr};
  test::FakeSlideshowService slideshows{nullptr};
  // The fake by default; the database test points it at a real service before it makes the editor.
  SlideshowService* slideshowService = &slideshows;
  test::ScriptedCamBarService camBars{nullptr};
  test::RecordingPreviewService previews{nullptr};
  test::FakeSpacesStore* spaces = nullptr;
  // Last member, so it is destroyed first, while the root store and the services it was given are
  // still alive.
  std::unique_ptr<SlideshowConfigStoreImpl> editor;
};

TEST_F(SlideshowEditorTest, ConstructionLoadsTheFirstPageOfSpacesAndNamesTheFrameRoles) {
  make();
  ASSERT_NE(spaces, nullptr);
  EXPECT_EQ(editor->getSpacesStore(), spaces);
  EXPECT_EQ(spaces->parent(), editor.get());
  // One load with an empty search text comes from the constructor itself, without any call by the
  // test.
  EXPECT_EQ(spaces->loads, QStringList{""});
  const QHash<int, QByteArray> roles = editor->getSlideshowData()->roleNames();
  const QList<QByteArray> expected{"id",      "title",       "type",     "template", "channelsCount",
                                   "edgeId",  "channelGuid", "subtitle", "spaceName"};
  // Role numbers follow the list: "id" is Qt::UserRole and "spaceName", the ninth, is Qt::UserRole
  // + 8. Inserting a role in the middle shifts those after it.
  for (int i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(roles.value(Qt::UserRole + i), expected[i]) << i;
  }
  EXPECT_STREQ(editor->metaObject()->className(), "desktop::videowall::SlideshowConfigStoreImpl");

  // Without a spaces store factory no editor is made.
  auto bare = std::make_shared<StoreContext>(&userSettings, Application::kVideoWallApp);
  // This context never had registerFactory() called on it, so the constructor finds no spaces
  // store and throws.
  AbstractStore bareRoot{bare};
  EXPECT_THROW(SlideshowConfigStoreImpl(&tabs, &slideshows, &camBars, &previews, 300ms, &bareRoot),
               std::runtime_error);
}

TEST_F(SlideshowEditorTest, QmlReachesTheSixteenInvokablesOfTheImplementation) {
  make();
  const QMetaObject* meta = editor->metaObject();
  QStringList own;
  // Starting at methodOffset() skips inherited methods. The rest come in declaration order, so
  // adding, renaming or moving an invokable in the class changes this list.
  for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
    own << QString::fromLatin1(meta->method(i).name());
  }
  EXPECT_EQ(own, (QStringList{"addTab", "removeTab", "applyTabs", "discardTabChanges", "discardChannelsChanges",
                              "setLayoutsFilter", "setChannelsFilter", "setSpacesFilter", "saveSlideshow",
                              "tabsHasChanges", "subscribeToPreview", "channelsInSpace", "isSectionFullyChecked",
                              "toggleSectionSelection", "toggleChannelSelection", "selectSpace"}));
  // Equal numbers mean that the class declares no property of its own; those used from QML are
  // inherited.
  EXPECT_EQ(meta->propertyCount(), meta->propertyOffset());
}

TEST_F(SlideshowEditorTest, QmlEditsTheFrames) {
  tabs.tabs = {test::manyChannelsTab("t1", 1)};
  edit({layoutFrame("a")});
  QQmlEngine engine;
  engine.rootContext()->setContextProperty("editor", editor.get());
  const auto run = [&](const QString& code) {
    // Evaluated in the root context, where "editor" was set. A script error is reported with its
    // source text but does not stop the test.
    QQmlExpression expression(engine.rootContext(), nullptr, code);
    const QVariant result = expression.evaluate();
    EXPECT_FALSE(expression.hasError()) << code.toStdString() << ": " << expression.error().toString().toStdString();
    return result;
  };
  run("editor.addTab({id: 't1', title: 'T', type: 'layout', template: 'channel', channelsCount: 1, edgeId: '', "
      "channelGuid: '', subtitle: ''})");
  EXPECT_EQ(run("editor.slideshowData.count").toInt(), 2);
  // The invokable of the same name shadows the property in QML: views call it.
  EXPECT_EQ(run("typeof editor.tabsHasChanges").toString(), "function");
  EXPECT_TRUE(run("editor.tabsHasChanges()").toBool());
  EXPECT_EQ(run("editor.layoutsToSelect[0].isChecked").toBool(), true);
  // The frame "a" that was loaded and the "t1" just added.
  EXPECT_EQ(run("editor.layoutsSelected").toInt(), 2);
  run("editor.removeTab('t1')");
  EXPECT_FALSE(run("editor.tabsHasChanges()").toBool());
  // The property is compared as a plain QObject pointer, the type in which both sides can be held
  // by a QVariant.
  EXPECT_EQ(run("editor.spacesStore"), QVariant::fromValue<QObject*>(spaces));
  EXPECT_EQ(run("editor.channelsToSelect.count").toInt(), 0);
}

TEST_F(SlideshowEditorTest, FramesBecomeRows) {
  Tab lobby = test::manyChannelsTab("t1", 2);
  lobby.set_name("Lobby");
  lobby.set_template_name("template_4");
  // Added to the two cells with channels, so that the expected count of 2 shows that a cell
  // without a channel is not counted.
  lobby.add_cells()->set_space_id("s");  // no channel
  SlideshowTab noCells{"channel", Tab{}, "Nowhere"};
  noCells.tab.set_name("Lost");
  edit({SlideshowTab{"layout", lobby, {}}, channelFrame("s1", "e1", "c1", "Door", "HQ"), noCells});

  const QVariantList all = rows();
  ASSERT_EQ(all.size(), 3);
  const QVariantMap layout = all[0].toMap();
  EXPECT_EQ(layout.value("id"), "t1");
  EXPECT_EQ(layout.value("title"), "Lobby");
  EXPECT_EQ(layout.value("template"), "template_4");
  EXPECT_EQ(layout.value("channelsCount").toLongLong(), 2);
  // toLongLong() would also convert an int, so the stored type is checked separately from the
  // value.
  EXPECT_EQ(layout.value("channelsCount").typeId(), QMetaType::LongLong);
  EXPECT_EQ(layout.value("type"), "layout");
  // Layout rows carry this fixed word in place of a space name.
  EXPECT_EQ(layout.value("spaceName"), "layout");

  const QVariantMap door = all[1].toMap();
  // Built from the frame's cell as guid, edge and space: "c1" + "e1" + "s1".
  EXPECT_EQ(door.value("id"), "c1e1s1");
  EXPECT_EQ(door.value("channelGuid"), "c1");
  EXPECT_EQ(door.value("edgeId"), "e1");
  EXPECT_EQ(door.value("spaceId"), "s1");
  EXPECT_EQ(door.value("title"), "Door");
  EXPECT_EQ(door.value("type"), "channel");
  // Its space has no snapshot yet.
  EXPECT_EQ(door.value("template"), "removed");
  EXPECT_EQ(door.value("channelsCount").toInt(), 1);
  EXPECT_EQ(door.value("spaceName"), "HQ");

  // A channel frame without cells is read no further than its cell list.
  const QVariantMap lost = all[2].toMap();
  EXPECT_EQ(lost.value("id"), "");
  EXPECT_EQ(lost.value("edgeId"), "");
  EXPECT_EQ(lost.value("title"), "Lost");

  EXPECT_EQ(editor->layoutsSelected(), 1);
  EXPECT_EQ(editor->channelsSelected(), 2);
  // Loading sets the state that later edits are compared with, so it is not a change itself.
  EXPECT_FALSE(editor->tabsHasChanges());
  EXPECT_EQ(editor->slideshowId(), "{s}");
}

TEST_F(SlideshowEditorTest, FrameSpacesAreSubscribedTwentyMillisecondsApart) {
  make();
  // Started before the timers are set, so a recorded time can be later than the timer's offset but
  // not earlier.
  camBars.clock.start();
  // Five frames name three different spaces: the layout has none and "s1" occurs twice. The
  // offsets are thus 0, 20 and 40 ms, in order of first appearance.
  edit({channelFrame("s1", "e", "a", "A"), channelFrame("s2", "e", "b", "B"), layoutFrame("t"),
        channelFrame("s1", "e", "c", "C"), channelFrame("s3", "e", "d", "D")});
  // Even the first waits for the event loop.
  EXPECT_TRUE(camBars.calls.isEmpty());
  settle(3);
  // Leaves time for a surplus subscription, such as a second one for "s1", to show up in the count
  // below.
  QTest::qWait(100);
  ASSERT_EQ(camBars.calls.size(), 3);
  EXPECT_EQ(camBars.calls[0].spaceId, "s1");
  EXPECT_EQ(camBars.calls[1].spaceId, "s2");
  EXPECT_EQ(camBars.calls[2].spaceId, "s3");
  // Never earlier than their offsets.
  EXPECT_GE(camBars.calls[1].atMs, 20);
  EXPECT_GE(camBars.calls[2].atMs, 40);
  EXPECT_LE(camBars.calls[0].atMs, camBars.calls[1].atMs);
}

TEST_F(SlideshowEditorTest, ChannelFramesTakeNamesAndMarksFromTheirSnapshots) {
  make();
  // Aborts the test when the model's signals and its content disagree, which covers the row
  // updates below.
  QAbstractItemModelTester tester(frames(), QAbstractItemModelTester::FailureReportingMode::Fatal);
  edit({channelFrame("s1", "e1", "c1", "Old"), layoutFrame("t"), channelFrame("s2", "e2", "gone", "Gone")});
  settle(2);
  // The persistent index and the reset spy together show that a snapshot changes the rows in
  // place: a reset would invalidate the index and drop the state of a view.
  const QPersistentModelIndex first(frames()->index(0));
  QSignalSpy resets(frames(), &QAbstractItemModel::modelReset);

  camBars.bars["s1"]->deliver(simpleBar("HQ", {{"e1", "c1"}}));
  // Until every frame space has its snapshot the rows stay as they are.
  EXPECT_EQ(rows()[0].toMap().value("template"), "removed");
  EXPECT_EQ(rows()[0].toMap().value("title"), "Old");

  // The channel "gone" is in this snapshot but marked as a zombie, so its row stays "removed"
  // while the one of "c1" becomes "channel".
  camBars.bars["s2"]->deliver(simpleBar("Annex", {{"e2", "gone"}}, {"gone"}));
  const QVariantMap alive = rows()[0].toMap();
  EXPECT_EQ(alive.value("template").toString(), "channel");
  EXPECT_EQ(alive.value("title").toString(), "Cam c1");
  EXPECT_EQ(alive.value("spaceName").toString(), "HQ");
  EXPECT_EQ(rows()[2].toMap().value("template").toString(), "removed");
  EXPECT_EQ(first.row(), 0);
  EXPECT_EQ(resets.count(), 0);
  // The title went from "Old" to "Cam c1", yet names taken from a snapshot do not count as an
  // edit.
  EXPECT_FALSE(editor->tabsHasChanges());
}

TEST_F(SlideshowEditorTest, AFrameSpaceWithoutCameraBarKeepsItsFramesRemoved) {
  // Has to be set before the frames are loaded, since their timers subscribe soon after.
  camBars.refused = {"s3"};
  edit({channelFrame("s1", "e1", "c1", "Old"), channelFrame("s3", "e3", "c3", "Refused")});
  settle(2);
  camBars.bars["s1"]->deliver(simpleBar("HQ", {{"e1", "c1"}}));
  // "s1" did deliver, but the rows wait for the snapshots of all frame spaces and "s3" will never
  // have one, so this frame stays marked too.
  EXPECT_EQ(rows()[0].toMap().value("template").toString(), "removed");
  EXPECT_EQ(rows()[1].toMap().value("template").toString(), "removed");
}

// Space s1: a recorder with a camera, the camera's own edge, a standalone camera, an edge whose own
// channel is a recorder, and channels that are never offered.
Cambar siteBar() {
  Cambar cambar;
  cambar.spaceName = "Site";
  // Only "r1" is known here. The channel in "r9" therefore gets an empty room name.
  cambar.rooms = {{"r1", "Hall"}};
  // Ids in the picker come from the primary source: "n-a" on the recorder is offered as "a" +
  // "cam1" + "s1". The edge "cam1" holds the same camera again, which must not give a second row.
  // "s" has no recorder and goes under "Standalone", while "x", whose own source is a "SmartNvr",
  // goes under its edge name "alpha". The zombie and the channel without sources are left out, so
  // four rows remain.
  cambar.videoEdges = {
      edge("nvr1", "Recorder",
           {channel("n-a", "Gate", {source("cam1", "a", Cambar::Primary, "IPC", "WHITE"),
                                     source("nvr1", "n-a", Cambar::Nvr)},
                    "r1"),
            channel("n-b", "Yard", {source("cam2", "b", Cambar::Primary), source("nvr1", "n-b", Cambar::Nvr)})}),
      edge("cam1", "Gate edge",
           {channel("a", "Gate", {source("cam1", "a", Cambar::Primary), source("nvr1", "n-a", Cambar::Nvr)})}),
      edge("solo", "solo box",
           {channel("s", "Shed", {source("solo", "s", Cambar::Primary, "Camera", "BLACK")}, "r9"),
            channel("z", "Zombie", {source("solo", "z", Cambar::Primary)}, {}, true),
            channel("none", "No sources", {})}),
      edge("box2", "alpha", {channel("x", "Box", {source("box2", "x", Cambar::Primary, "SmartNvr")})}),
  };
  return cambar;
}

TEST_F(SlideshowEditorTest, ChannelsAreOfferedInSectionsByRecorder) {
  edit({});
  QAbstractItemModelTester tester(editor->getChannelsToSelect(), QAbstractItemModelTester::FailureReportingMode::Fatal);
  QSignalSpy loaded(editor.get(), &SlideshowConfigStore::channelsLoadedChanged);
  // Subscribes during the call, unlike the frame spaces, so the bar of "s1" can deliver without
  // settle().
  editor->selectSpace("s1");
  // Still loading: nothing is offered.
  EXPECT_TRUE(picker().isEmpty());
  EXPECT_EQ(editor->channelsLoaded(), 0);
  camBars.bars["s1"]->deliver(siteBar());
  EXPECT_EQ(editor->channelsLoaded(), 1);

  const QVariantList offered = picker();
  // "Recorder" < "Standalone" < "alpha": upper case before lower case.
  EXPECT_EQ(ids(offered), (QStringList{"acam1s1", "bcam2s1", "ssolos1", "xbox2s1"}));
  QStringList groups;
  for (const QVariant& row : offered) {
    groups << row.toMap().value("groupName").toString();
  }
  EXPECT_EQ(groups, (QStringList{"Recorder", "Recorder", "Standalone", "alpha"}));
  const QVariantMap gate = offered[0].toMap();
  EXPECT_EQ(gate.value("title"), "Gate");
  EXPECT_EQ(gate.value("edgeType"), "IPC");
  EXPECT_EQ(gate.value("edgeColor"), "WHITE");
  EXPECT_EQ(gate.value("roomName"), "Hall");
  EXPECT_EQ(gate.value("spaceName"), "Site");
  EXPECT_EQ(gate.value("spaceId"), "s1");
  EXPECT_EQ(gate.value("type"), "channel");
  EXPECT_EQ(gate.value("isChecked"), false);
  EXPECT_EQ(gate.value("hasAccessToLive"), true);
  // The shed names the room "r9", which the snapshot does not list.
  EXPECT_EQ(offered[2].toMap().value("roomName"), "");

  // A new space that still loads clears the list.
  editor->selectSpace("s2");
  EXPECT_TRUE(picker().isEmpty());
}

TEST_F(SlideshowEditorTest, PickingChannelsAndSections) {
  edit({layoutFrame("t")});
  editor->selectSpace("s1");
  camBars.bars["s1"]->deliver(siteBar());
  picker();
  QSignalSpy inSpace(editor.get(), &SlideshowConfigStore::channelsInSpaceChanged);
  QSignalSpy sections(editor.get(), &SlideshowConfigStore::sectionSelectionChanged);

  // One toggle adds the frame at the end and emits one signal for the space and one for the
  // section of the channel.
  editor->toggleChannelSelection("acam1s1", "s1");
  EXPECT_EQ(ids(rows()), (QStringList{"t", "acam1s1"}));
  EXPECT_EQ(inSpace.count(), 1);
  ASSERT_EQ(sections.count(), 1);
  EXPECT_EQ(sections.at(0).at(0).toString(), "Recorder");
  EXPECT_EQ(editor->activeSpaceChannelsSelected(), 1);
  EXPECT_EQ(editor->channelsInSpace("s1"), 1);
  // The empty space id matches no frame; the layout "t" is not counted under it.
  EXPECT_EQ(editor->channelsInSpace(""), 0);
  EXPECT_EQ(picker()[0].toMap().value("isChecked"), true);
  EXPECT_FALSE(editor->isSectionFullyChecked("Recorder"));
  // A name without rows counts as fully checked, so true does not prove that the section exists.
  EXPECT_TRUE(editor->isSectionFullyChecked("No such section"));

  // Completing a section adds only what is missing.
  editor->toggleSectionSelection("Recorder", "s1");
  EXPECT_EQ(ids(rows()), (QStringList{"t", "acam1s1", "bcam2s1"}));
  EXPECT_TRUE(editor->isSectionFullyChecked("Recorder"));
  EXPECT_EQ(editor->channelsSelected(), 2);
  // A full section is emptied.
  editor->toggleSectionSelection("Recorder", "s1");
  EXPECT_EQ(ids(rows()), (QStringList{"t"}));
  EXPECT_EQ(editor->activeSpaceChannelsSelected(), 0);
  // The frames are back to just "t", the sequence that was loaded, so the detour leaves no change
  // behind.
  EXPECT_TRUE(editor->tabsHasChanges() == false);
}

TEST_F(SlideshowEditorTest, SelectingSpaces) {
  edit({});
  editor->selectSpace("s1");
  camBars.bars["s1"]->deliver(siteBar());
  ASSERT_EQ(picker().size(), 4);
  QSignalSpy inSpace(editor.get(), &SlideshowConfigStore::channelsInSpaceChanged);
  QSignalSpy loaded(editor.get(), &SlideshowConfigStore::channelsLoadedChanged);

  // The same space again only clears the channel filter.
  editor->setChannelsFilter("ga");
  // The text takes effect after the filter delay, hence the wait.
  ASSERT_TRUE(QTest::qWaitFor([&] { return editor->channelsFilter() == "ga"; }, 2000));
  // Of Gate, Yard, Shed and Box only "Gate" contains "ga"; case is ignored.
  EXPECT_EQ(picker().size(), 1);
  editor->selectSpace("s1");
  // Cleared within the call, without the delay that typed text goes through.
  EXPECT_EQ(editor->channelsFilter(), "");
  EXPECT_EQ(inSpace.count(), 0);
  EXPECT_EQ(loaded.count(), 0);

  editor->selectSpace("");
  ASSERT_EQ(inSpace.count(), 1);
  // The signal carries the space that is now selected, here the empty one.
  EXPECT_EQ(inSpace.at(0).at(0).toString(), "");
  EXPECT_TRUE(picker().isEmpty());
  EXPECT_EQ(editor->channelsLoaded(), 0);

  // A space without a camera bar offers nothing and never loads.
  camBars.refused = {"s9"};
  editor->selectSpace("s9");
  EXPECT_TRUE(picker().isEmpty());
  EXPECT_EQ(editor->channelsLoaded(), 0);
}

TEST_F(SlideshowEditorTest, EachFilterKeepsItsOwnTextAfterItsOwnDelay) {
  edit({});
  QSignalSpy layouts(editor.get(), &SlideshowConfigStore::layoutsFilterChanged);
  QSignalSpy channels(editor.get(), &SlideshowConfigStore::channelsFilterChanged);
  QElapsedTimer clock;
  clock.start();
  // Typed into all three fields within one delay; each keeps the last text typed into it.
  editor->setLayoutsFilter("lo");
  editor->setLayoutsFilter("lob");
  editor->setChannelsFilter("gate");
  editor->setSpacesFilter("North");
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        return editor->layoutsFilter() == "lob" && editor->channelsFilter() == "gate" &&
               spaces->getSearchPhrase() == "North";
      },
      5000));
  // A coarse timer may end up to 5 % early, and the timer's clock and this one each keep whole milliseconds.
  EXPECT_GE(clock.elapsed(), 283);
  EXPECT_EQ(editor->spacesFilter(), "North");
  // "lo" was replaced by "lob" before its delay ended, so it never became the filter and sent no
  // signal.
  EXPECT_EQ(layouts.count(), 1);
  EXPECT_EQ(channels.count(), 1);
}

TEST_F(SlideshowEditorTest, LayoutsToPickMatchTheFilterByName) {
  Tab lobby = test::manyChannelsTab("t1", 2);
  lobby.set_name("Lobby");
  Tab unnamed;
  unnamed.set_id("t2");
  tabs.tabs = {lobby, unnamed};
  // Called before edit(), which would otherwise make an editor with the 300 ms delay.
  make(1ms);
  edit({layoutFrame("t1")});
  QVariantList offered = editor->getLayoutsToSelect();
  ASSERT_EQ(offered.size(), 2);
  // Checked because a frame with the same id is in the slideshow; the frame's own name, empty
  // here, plays no part.
  EXPECT_EQ(offered[0].toMap().value("isChecked"), true);
  EXPECT_EQ(offered[0].toMap().value("channelsCount").toLongLong(), 2);
  EXPECT_EQ(offered[0].toMap().value("spaceName"), "layout");
  // A tab without a name is offered under its id.
  EXPECT_EQ(offered[1].toMap().value("title"), "t2");
  EXPECT_EQ(offered[1].toMap().value("isChecked"), false);

  QSignalSpy changed(editor.get(), &SlideshowConfigStore::layoutsToSelectChanged);
  // Matches "Lobby" whatever the case; "t2" has no such text and drops out.
  editor->setLayoutsFilter("LOB");
  ASSERT_TRUE(changed.wait(2000));
  offered = editor->getLayoutsToSelect();
  EXPECT_EQ(ids(offered), QStringList{"t1"});
}

TEST_F(SlideshowEditorTest, TabsHasChangesFollowsTheSequenceOfFrames) {
  edit({layoutFrame("a"), layoutFrame("b")});
  QAbstractItemModelTester tester(frames(), QAbstractItemModelTester::FailureReportingMode::Fatal);
  QSignalSpy changes(editor.get(), &SlideshowConfigStore::tabsHasChangesChanged);

  // An unknown id leaves the rows alone and sends no signal.
  editor->removeTab("nothing");
  EXPECT_FALSE(editor->tabsHasChanges());
  EXPECT_EQ(changes.count(), 0);

  editor->addTab(layoutRow("c"));
  EXPECT_TRUE(editor->tabsHasChanges());
  EXPECT_EQ(editor->layoutsSelected(), 3);
  editor->removeTab("c");
  EXPECT_FALSE(editor->tabsHasChanges());
  // One signal when the flag became true and one when it became false again.
  EXPECT_EQ(changes.count(), 2);

  // A drag in QML moves the row and says so.
  frames()->move(1, 0);
  Q_EMIT editor->slideshowDataChanged();
  EXPECT_TRUE(editor->tabsHasChanges());
  // With two rows, moving row 1 to 0 a second time restores the loaded order.
  frames()->move(1, 0);
  Q_EMIT editor->slideshowDataChanged();
  EXPECT_FALSE(editor->tabsHasChanges());

  // A title is no change.
  frames()->setProperty(0, "title", "Renamed");
  Q_EMIT editor->slideshowDataChanged();
  EXPECT_FALSE(editor->tabsHasChanges());
}

TEST_F(SlideshowEditorTest, ApplyAndDiscard) {
  edit({layoutFrame("a")});
  // Discarding straight after applying returns to the same rows.
  editor->applyTabs();
  editor->discardTabChanges();
  EXPECT_EQ(ids(rows()), QStringList{"a"});

  // Marks the rows that discardTabChanges() goes back to. They are [a] here and [b] after the two
  // edits, so the discard has to undo both an addition and a removal.
  editor->applyTabs();
  editor->addTab(layoutRow("b"));
  editor->removeTab("a");
  editor->discardTabChanges();
  EXPECT_EQ(ids(rows()), QStringList{"a"});
  EXPECT_FALSE(editor->tabsHasChanges());

  // The channel step returns to the rows of the moment its space was selected.
  editor->selectSpace("s1");
  camBars.bars["s1"]->deliver(simpleBar("One", {{"e1", "c1"}}));
  picker();
  editor->toggleChannelSelection("c1e1s1", "s1");
  // Selecting "s2" moves the restore point: it now holds "a" and "c1e1s1", so the discard below
  // takes away the channel of "s2" and keeps the one picked in "s1".
  editor->selectSpace("s2");
  camBars.bars["s2"]->deliver(simpleBar("Two", {{"e2", "c2"}}));
  picker();
  editor->toggleChannelSelection("c2e2s2", "s2");
  EXPECT_EQ(ids(rows()), (QStringList{"a", "c1e1s1", "c2e2s2"}));
  QSignalSpy inSpace(editor.get(), &SlideshowConfigStore::channelsInSpaceChanged);
  editor->discardChannelsChanges();
  EXPECT_EQ(ids(rows()), (QStringList{"a", "c1e1s1"}));
  ASSERT_EQ(inSpace.count(), 1);
  // The active space is named, not the one selected earlier.
  EXPECT_EQ(inSpace.at(0).at(0).toString(), "s2");
}

TEST_F(SlideshowEditorTest, ARemovedChannelRestoredByDiscardIsNotLostAtTheNextRefresh) {
  edit({layoutFrame("a"), channelFrame("s1", "e1", "c1", "Door")});
  settle(1);
  editor->applyTabs();
  // Removal concerns the frame behind the row as well as the row. The discard has to bring both
  // back, or the refresh below, which works from the frames, would drop the row again.
  editor->removeTab("c1e1s1");
  editor->addTab(layoutRow("b"));
  editor->discardTabChanges();
  EXPECT_EQ(ids(rows()), (QStringList{"a", "c1e1s1"}));

  // The snapshot arrives and the rows are refreshed from the frames.
  camBars.bars["s1"]->deliver(simpleBar("HQ", {{"e1", "c1"}}));
  // Emitted by hand on the fake to make the store refresh its rows.
  Q_EMIT slideshows.slideshowsUpdated();
  EXPECT_EQ(ids(rows()), (QStringList{"a", "c1e1s1"}));
  EXPECT_EQ(rows()[1].toMap().value("template"), "channel");

  editor->saveSlideshow({{"name", "Kept"}});
  ASSERT_EQ(slideshows.saved.size(), 1u);
  ASSERT_EQ(slideshows.saved[0].tabs.size(), 2);
  // The saved cell still names the channel, so the restored frame is complete and not just a
  // visible row.
  EXPECT_EQ(slideshows.saved[0].tabs[1].tab.cells(0).channel_guid(), "c1");
}

TEST_F(SlideshowEditorTest, SavingWritesTheRowsInOrder) {
  edit({layoutFrame("a", "Alpha"), channelFrame("s1", "e1", "c1", "Door", "HQ")});
  // Puts the channel first, so the saved order must follow the rows and not the order of loading.
  frames()->move(1, 0);
  Q_EMIT editor->slideshowDataChanged();
  EXPECT_EQ(editor->saveSlideshow({{"name", "Evening"}}), "{s}");
  ASSERT_EQ(slideshows.saved.size(), 1u);
  const SlideshowService::Slideshow& saved = slideshows.saved[0];
  EXPECT_EQ(saved.id, "{s}");
  EXPECT_EQ(saved.name, "Evening");
  ASSERT_EQ(saved.tabs.size(), 2);
  const SlideshowTab& door = saved.tabs[0];
  EXPECT_EQ(door.type, "channel");
  EXPECT_EQ(door.tab.id(), "c1e1s1");
  EXPECT_EQ(door.tab.name(), "Door");
  // A channel is saved as a tab of one row and one column with a single cell, filled from the ids
  // in its row.
  EXPECT_EQ(door.tab.template_name(), "template_1");
  EXPECT_EQ(door.tab.rows(), 1);
  EXPECT_EQ(door.tab.columns(), 1);
  ASSERT_EQ(door.tab.cells_size(), 1);
  EXPECT_EQ(door.tab.cells(0).space_id(), "s1");
  EXPECT_EQ(door.tab.cells(0).video_edge_id(), "e1");
  EXPECT_EQ(door.tab.cells(0).channel_guid(), "c1");
  EXPECT_EQ(door.spaceName, "HQ");
  const SlideshowTab& alpha = saved.tabs[1];
  EXPECT_EQ(alpha.type, "layout");
  EXPECT_EQ(alpha.tab.id(), "a");
  // Layouts are written by id alone: the name "Alpha" is dropped and no cells are stored.
  EXPECT_EQ(alpha.tab.name(), "");
  EXPECT_EQ(alpha.tab.cells_size(), 0);
  EXPECT_EQ(alpha.spaceName, "");

  // Without frames nothing is saved.
  editor->removeTab("a");
  editor->removeTab("c1e1s1");
  // The empty result tells the caller that nothing was saved; a successful save returns the
  // slideshow's id.
  EXPECT_EQ(editor->saveSlideshow({}), "");
}

TEST_F(SlideshowEditorTest, PreviewsBelongToQml) {
  make();
  // The object has no parent, so whoever receives it must delete it: the QML engine in the
  // application, the unique_ptr here.
  std::unique_ptr<QObject> preview(editor->subscribeToPreview("e1", "c1", "s1"));
  ASSERT_NE(preview, nullptr);
  EXPECT_EQ(preview->parent(), nullptr);
  // The store takes edge, channel, space but passes the space on first; three strings in the wrong
  // order would still compile.
  EXPECT_EQ(previews.calls, QStringList{"s1|e1|c1"});
}

TEST_F(SlideshowEditorTest, ASavedSlideshowReadsBackFromTheSettingsDatabase) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const std::string path = folder.filePath("videowall_settings.db3").toStdString();
  Tab lobby = test::manyChannelsTab("t1", 1);
  lobby.set_name("Lobby");
  tabs.tabs = {lobby};
  orvo::desktop::videowall::v1::types::SessionContext user;
  user.set_user_id("u1");
  user.mutable_user_context();
  boost::property_tree::ptree configuration;
  configuration.put("settings_service.save_timeout_seconds", 0);

  // A service of a user whose stored list exists (and is empty), so nothing is migrated.
  const auto openService = [&](std::shared_ptr<SQLite::Database>& db, std::unique_ptr<SettingsServiceImpl>& settings,
                               std::unique_ptr<SlideshowServiceImpl>& service) {
    // Opens the same path on both calls and creates the file on the first.
    db = std::make_shared<SQLite::Database>(path, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    settings = std::make_unique<SettingsServiceImpl>(db, nullptr);
    settings->init(configuration);
    // True on the first opening only. On the second the entry is already in the database, and
    // another one would stand beside the stored slideshow's.
    if (settings->persistedSettings()->slideshows().user_slideshows_size() == 0) {
      settings->persistedSettings()->mutable_slideshows()->add_user_slideshows()->set_user_id("u1");
    }
    service = std::make_unique<SlideshowServiceImpl>(nullptr, settings.get(), &tabs, nullptr);
    service->setContext(user);
  };

  QString id;
  {
    std::shared_ptr<SQLite::Database> db;
    std::unique_ptr<SettingsServiceImpl> settings;
    std::unique_ptr<SlideshowServiceImpl> service;
    openService(db, settings, service);
    // Redirected before make(), which hands the pointer to the editor.
    slideshowService = service.get();
    make();
    // The empty id stands for a slideshow not saved yet, so saveSlideshow() has to supply one.
    edit({}, "");
    editor->selectSpace("s1");
    camBars.bars["s1"]->deliver(simpleBar("HQ", {{"e1", "c1"}}));
    picker();
    editor->toggleChannelSelection("c1e1s1", "s1");
    editor->addTab(layoutRow("t1"));
    id = editor->saveSlideshow({{"name", "Night"}});
    EXPECT_EQ(id.size(), 38);
    // The editor holds a pointer to the service of this block and must go before it. The settings
    // are then shut down while their database is still open.
    editor.reset();
    settings->shutdown();
  }

  std::shared_ptr<SQLite::Database> db;
  std::unique_ptr<SettingsServiceImpl> settings;
  std::unique_ptr<SlideshowServiceImpl> service;
  openService(db, settings, service);
  const std::vector<SlideshowService::Slideshow> stored = service->getSlideshows();
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].id, id);
  EXPECT_EQ(stored[0].name, "Night");
  // In the order of picking: the channel was toggled first and the layout added after it.
  ASSERT_EQ(stored[0].tabs.size(), 2);
  EXPECT_EQ(stored[0].tabs[0].type, "channel");
  // The service names its channel tabs edge first.
  EXPECT_EQ(stored[0].tabs[0].tab.id(), "e1c1s1");
  // The title that the picker took from the snapshot was saved with the frame; this part of the
  // test delivers no camera bar.
  EXPECT_EQ(stored[0].tabs[0].tab.name(), "Cam c1");
  EXPECT_EQ(stored[0].tabs[0].spaceName, "HQ");
  EXPECT_EQ(stored[0].tabs[1].type, "layout");
  // The added row was titled "t1" and layouts are saved without a name, so "Lobby" is looked up in
  // the tabs service by id when the slideshow is read.
  EXPECT_EQ(stored[0].tabs[1].tab.name(), "Lobby");
}

}  // namespace
}  // namespace desktop::videowall
