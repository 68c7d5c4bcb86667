/*
 * Checks the PTZ control from its calls to what the user sees: movement against recorded streams,
 * and preset, home and autofocus operations against a scripted cloud. The fixture joins a control
 * to a fake streaming service and to the real channel and push services, and its signal handlers
 * append to shared vectors that the tests compare in order. A test usually gives the service a
 * cloud channel, binds the control with init, calls an operation and then waits, because answers
 * come back asynchronously. Failures that the user is not shown are read from the captured
 * critical log lines.
 */
#include "recording_ptz_stream.h"
#include "support/test_paths.h"

#include <scripted_cloud_test.h>
#include <videowall/support/qt_message_capture.h>
#include <videowall/services/channel_ptz_service/channel_ptz_control_impl.h>
#include <videowall/services/channel_ptz_service/channel_ptz_service_impl.h>
#include <videowall/services/driftwing_service/driftwing_service.h>
#include <videowall/services/push_service/push_service.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <QTranslator>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace desktop::videowall {
namespace {

using test::RecordingPtzStream;
using test::ScriptedCloud;
using Preset = ChannelPtzControl::Preset;

// Hands out one recording stream per request and keeps the requests.
class FakeDriftwingService : public DriftwingService {
public:
  FakeDriftwingService() : DriftwingService(nullptr) {}

  void addStreamInterceptor(std::shared_ptr<StreamInterceptor>) override {}
  std::shared_ptr<Orvo::Driftwing::IStream> createStream(const Orvo::Driftwing::StreamRequestData& request) override {
    // Recorded before the shutDown check, so a refused request is kept too and requests can be
    // longer than streams.
    requests.push_back(request);
    if (shutDown) {
      return nullptr;
    }
    auto stream = std::make_shared<RecordingPtzStream>();
    streams.push_back(stream);
    return stream;
  }
  std::shared_ptr<Orvo::Driftwing::IStream> createStream(const Orvo::Driftwing::StreamRequestData& request,
                                                         Orvo::Driftwing::IStream::StreamCallbacks) override {
    return createStream(request);
  }

  std::vector<Orvo::Driftwing::StreamRequestData> requests;
  // Weak, so that only the control's handle keeps a stream alive. The movement test relies on this
  // to see a stream expire when it is replaced or when the control is destroyed.
  std::vector<std::weak_ptr<RecordingPtzStream>> streams;
  bool shutDown = false;
};

// The catalogue's texts of the ids that take an argument.
class IdTranslator : public QTranslator {
public:
  QString translate(const char*, const char* source, const char*, int) const override {
    const QByteArray id(source);
    if (id == "position_saved_notif") {
      return "Position saved to {0}";
    }
    if (id == "preset_deleted_notif") {
      return "{0} deleted";
    }
    if (id == "camera_moved_to_preset") {
      return "Camera moved to {0}";
    }
    if (id == "orvo_ptz_presets_limit_exceeded_descr") {
      return "At most {0} presets";
    }
    // A null string tells Qt that this translator has no text, and the id itself is then used.
    // That is why the expected notices hold raw ids such as preset_added_notif next to full
    // sentences such as "Door deleted".
    return {};
  }
  // No catalogue file is loaded, so the base class would report the translator as empty.
  bool isEmpty() const override { return false; }
};

// The schema's reading of recorded request bytes, by protoc.
QString decode(const QString& type, const QString& file, const QJsonObject& call) {
  QProcess protoc;
  protoc.start(QStringLiteral("protoc"),
               {QStringLiteral("--decode=") + type, "-I" + mosaiq::test::sourcePath("proto"), file});
  // The cloud records requests as hex text, while protoc reads the raw message bytes from its
  // standard input.
  protoc.write(QByteArray::fromHex(call.value("request").toString().toLatin1()));
  // protoc reads until its input ends. Without this it would keep waiting, and the ten-second
  // limit below would run out.
  protoc.closeWriteChannel();
  EXPECT_TRUE(protoc.waitForFinished(10000));
  EXPECT_EQ(protoc.exitCode(), 0) << protoc.readAllStandardError().toStdString();
  // protoc prints one field per line with indentation. simplified() turns each run of white space
  // into one space, so the expected text can be a single line such as space_id: "space"
  // video_edge_id: "edge".
  return QString::fromUtf8(protoc.readAllStandardOutput()).simplified();
}

class ChannelPtzControlImplTest : public test::ScriptedCloudTest {
protected:
  ChannelPtzControlImplTest() {
    QCoreApplication::installTranslator(&translator);
    watch(control.get());
    QObject::connect(&push, &IPushService::showSnackbar,
                     [this](QString title, QString subtitle, bool positive, QString window) {
      // One string per notice, so order and content are compared together. A snack bar without a
      // subtitle gives "snackbar|Door deleted||positive|window-1", where the empty part leaves two
      // bars side by side.
      notices << QStringList{"snackbar", title, subtitle, positive ? "positive" : "attention", window}.join('|');
    });
    QObject::connect(&push, &IPushService::showPopup,
                     [this](QString title, QString subtitle, bool positive, QString window) {
      notices << QStringList{"popup", title, subtitle, positive ? "positive" : "attention", window}.join('|');
    });
    // The build signals carry a key in place of title and subtitle, so their entries have four
    // parts instead of five.
    QObject::connect(&push, &IPushService::buildSnackbar, [this](QString key, bool positive, QString window) {
      notices << QStringList{"buildSnackbar", key, positive ? "positive" : "attention", window}.join('|');
    });
    QObject::connect(&push, &IPushService::buildPopup, [this](QString key, bool positive, QString window) {
      notices << QStringList{"buildPopup", key, positive ? "positive" : "attention", window}.join('|');
    });
  }
  // The translator is application-wide, so it is taken off again before the next test runs.
  ~ChannelPtzControlImplTest() override { QCoreApplication::removeTranslator(&translator); }

  // Also used for controls that a test makes itself. They all write to the same vectors, so a test
  // with several controls has to clear these between them.
  void watch(ChannelPtzControl* watched) {
    QObject::connect(watched, &ChannelPtzControl::presetsReady,
                     [this](const std::vector<Preset>& presets) { lists.push_back(presets); });
    QObject::connect(watched, &ChannelPtzControl::operationStatusChanged,
                     [this](bool inProgress) { busy.push_back(inProgress); });
  }

  // The 8 is the channel's preset maximum; it comes back to the user in the limit popup as "At
  // most 8 presets". The window name likewise ends up as the last part of each notice.
  void bind(ChannelPtzControl& bound, bool movable = false) {
    bound.init("space", "edge", "7", "window-1", movable, 8);
  }

  // Filters by severity and category, so log lines from other parts of the program cannot disturb
  // the counts and comparisons.
  QStringList criticalLines() const {
    QStringList lines;
    for (const auto& message : capture.messages()) {
      if (message.type == QtCriticalMsg && message.category == "channel_ptz_control") {
        lines << message.text;
      }
    }
    return lines;
  }

  IdTranslator translator;
  test::QtMessageCapture capture;
  FakeDriftwingService driftwing;
  ChannelPtzServiceImpl service{cloud.context(), nullptr};
  PushService push{nullptr};
  // Gets plain pointers to the three members above and does not own them. It must stay declared
  // after them: members are destroyed in reverse order, so the control goes first.
  std::unique_ptr<ChannelPtzControlImpl> control = std::make_unique<ChannelPtzControlImpl>(&driftwing, &service, &push);
  QStringList notices;
  std::vector<std::vector<Preset>> lists;
  std::vector<bool> busy;
};

// One control goes through its whole life here: no stream, a first stream, a kept stream, a
// replaced stream and destruction. The steps build on each other, so their order matters.
TEST_F(ChannelPtzControlImplTest, MovementGoesClampedToThePlayersLiveStreamOnlyOnceAMovableInitMadeOne) {
  // Before any init, and after one that cannot move, nothing has a stream to go on.
  control->pantilt(1, 0);
  bind(*control, false);
  control->zoom(1);
  control->focus(-1);
  control->stop();
  EXPECT_EQ(criticalLines(), (QStringList{"Invalid dcp use for pantilt", "Invalid dcp use for zoom",
                                          "Invalid dcp use for focus", "Invalid dcp use for stop"}));
  // An init that cannot move must not even ask for a stream; the refused commands above did not
  // ask for one either.
  EXPECT_TRUE(driftwing.requests.empty());

  bind(*control, true);
  ASSERT_EQ(driftwing.requests.size(), 1u);
  const auto& request = driftwing.requests.front();
  // The player's own stream id for the channel's live video, so its stream is shared.
  EXPECT_EQ(request.id, "edge_7-live-video");
  EXPECT_EQ(request.channelId, "7");
  EXPECT_EQ(request.videoEdgeId, "edge");
  EXPECT_EQ(request.spaceId, "space");
  EXPECT_EQ(request.streamType, 1);
  EXPECT_TRUE(request.live);
  EXPECT_TRUE(request.usePtz);
  // The request asks for PTZ control alone. No media is requested through this handle, although it
  // shares the id of the live video stream.
  EXPECT_FALSE(request.audio || request.video || request.microphone);
  EXPECT_EQ(request.metadata, 0u);
  EXPECT_TRUE(request.exportRanges.empty());

  // Each value is limited to the range -10 to 10 on its own: 25 becomes 10 while -40 becomes -10
  // in the same move. Values on the edge, such as zoom -10 and focus 10, pass unchanged.
  control->pantilt(25, -40);
  // Zero on both axes is a command like the others and must reach the stream as "move 0 0", not be
  // dropped as nothing to do.
  control->pantilt(0, 0);
  control->zoom(-10);
  control->zoom(11);
  control->focus(10);
  control->focus(-100);
  control->stop();
  auto first = driftwing.streams.front().lock();
  ASSERT_TRUE(first);
  EXPECT_EQ(first->commands, (QStringList{"move 10 -10", "move 0 0", "zoom -10", "zoom 10", "focus 10", "focus -10",
                                          "stop"}));

  // A later init that cannot move keeps the stream; a movable one replaces and releases it.
  first.reset();
  // The test's own strong handle had to go before this point. Held any longer, it would keep the
  // first stream alive, and the expired() check below would fail even though the control had
  // released it.
  bind(*control, false);
  control->zoom(1);
  EXPECT_EQ(driftwing.requests.size(), 1u);
  EXPECT_EQ(driftwing.streams.front().lock()->commands.last(), "zoom 1");
  bind(*control, true);
  EXPECT_EQ(driftwing.requests.size(), 2u);
  EXPECT_TRUE(driftwing.streams.front().expired());
  control->focus(1);
  EXPECT_EQ(driftwing.streams.back().lock()->commands, QStringList{"focus 1"});
  // Still just the four lines from the start: no command given since the first movable init was
  // refused.
  EXPECT_EQ(criticalLines().size(), 4);

  // The destructor lets go of the handle.
  control.reset();
  EXPECT_TRUE(driftwing.streams.back().expired());
}

// The service may refuse a stream by returning null. The control then has to act as it does before
// any movable init: log the critical line and go on without a crash.
TEST_F(ChannelPtzControlImplTest, AnEmptyHandleFromTheStreamingServiceLeavesTheControlWithoutAStream) {
  driftwing.shutDown = true;
  bind(*control, true);
  control->pantilt(1, 1);
  EXPECT_EQ(criticalLines(), QStringList{"Invalid dcp use for pantilt"});
}

TEST_F(ChannelPtzControlImplTest, EachOperationSendsItsRequestToItsOwnCloudMethod) {
  ScriptedCloud fake;
  service.setChannel(fake.channel());
  bind(*control);
  control->getPresets();
  control->addPreset("Gate");
  control->addPreset("");
  control->setPreset("p1", "Gate");
  control->removePreset("p2", "Yard");
  control->goToPreset("p3", "Door");
  control->setHomePosition();
  control->goHomePosition();
  control->triggerAutoFocus();
  // Nine calls come from eight operations, because addPreset is called twice. The total is awaited
  // first, since the calls travel asynchronously and the checks below read the finished record.
  ASSERT_TRUE(waitFor([&] { return fake.events("call").size() == 9; }));

  const QString ids = R"(space_id: "space" video_edge_id: "edge" channel_id: "7")";
  // The home requests keep the space inside a locator message, while the preset and autofocus
  // requests carry it as a plain field. The same identity therefore needs two expected texts.
  const QString homeIds = R"(space_locator { space_id: "space" } video_edge_id: "edge" channel_id: "7")";
  struct Row {
    QString service;
    std::vector<QString> expected;
  };
  const QString base = "systems.orvo.api.ecosystem.v3.hx27svc.service.";
  const std::vector<Row> rows = {
      {"get_video_edge_channel_ptz_presets.GetVideoEdgeChannelPtzPresetsService", {ids}},
      {"add_video_edge_channel_ptz_preset.AddVideoEdgeChannelPtzPresetService",
       // An empty name writes no field 4.
       {ids + R"( preset_name: "Gate")", ids}},
      // The name is never sent with set: no field 5.
      {"set_video_edge_channel_ptz_preset.SetVideoEdgeChannelPtzPresetService", {ids + R"( preset_id: "p1")"}},
      {"remove_video_edge_channel_ptz_preset.RemoveVideoEdgeChannelPtzPresetService",
       {ids + R"( preset_id: "p2")"}},
      {"go_to_video_edge_channel_ptz_preset.GoToVideoEdgeChannelPtzPresetService", {ids + R"( preset_id: "p3")"}},
      {"trigger_video_edge_channel_ptz_autofocus.TriggerVideoEdgeChannelPtzAutofocusService", {ids}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.service.toStdString());
    // The part before the dot is both the proto package and the directory name; the part after it
    // gives the message name. For example,
    // get_video_edge_channel_ptz_presets.GetVideoEdgeChannelPtzPresetsService leads to the message
    // GetVideoEdgeChannelPtzPresetsRequest in
    // v3/hx27svc/service/get_video_edge_channel_ptz_presets/request.proto.
    const QString package = row.service.section('.', 0, 0);
    const QString message = row.service.section('.', 1).replace("Service", "Request");
    const auto calls = fake.events("call", "/" + base + row.service + "/execute");
    // Calls in flight together may arrive in either order.
    QStringList decoded;
    for (const QJsonObject& call : calls) {
      decoded << decode(base + package + "." + message, "v3/hx27svc/service/" + package + "/request.proto", call);
    }
    QStringList expected(row.expected.begin(), row.expected.end());
    // Both sides are sorted, which makes the comparison independent of arrival order but still
    // sensitive to a missing or repeated call.
    decoded.sort();
    expected.sort();
    EXPECT_EQ(decoded.join('\n').toStdString(), expected.join('\n').toStdString());
  }
  // The home methods share one service in another package, and their request names do not follow
  // the pattern used above, so they are checked separately from the table.
  const QString home = "systems.orvo.api.desktop.v2.video.videoedge.channel.ptz.";
  const auto setHome = fake.events("call", "/" + home + "ChannelPtzService/setHome");
  const auto goHome = fake.events("call", "/" + home + "ChannelPtzService/goToHome");
  ASSERT_EQ(setHome.size(), 1u);
  ASSERT_EQ(goHome.size(), 1u);
  EXPECT_EQ(decode(home + "SetChannelPtzHomeRequest", "v2/video/videoedge/channel/ptz/set_ptz_home_request.proto",
                   setHome.front())
                .toStdString(),
            homeIds.toStdString());
  EXPECT_EQ(decode(home + "GoToChannelPtzHomeRequest", "v2/video/videoedge/channel/ptz/go_to_ptz_home_request.proto",
                   goHome.front())
                .toStdString(),
            homeIds.toStdString());
}

// One operation against one canned answer, and what the user and the preset store are given.
struct AnswerCase {
  std::string name;
  QString answer;
  std::function<void(ChannelPtzControl&)> call;
  QStringList notices;
  // {} expects that no list is delivered, while {{}} expects one delivered list that has no
  // presets in it. The difference matters, because an empty list is passed on to the preset store.
  std::vector<std::vector<Preset>> lists;
  std::vector<bool> busy;
};

TEST_F(ChannelPtzControlImplTest, AnswersBecomePresetListsNoticesAndTheBusyFlag) {
  const QString both =
      R"(presets { id: "a" name: "Gate" types: PTZ_PRESET_TYPE_TECHNICAL types: PTZ_PRESET_TYPE_AUTOFOCUS } )"
                       R"(presets { id: "b" name: "Yard" types: PTZ_PRESET_TYPE_UNSPECIFIED })";
  // The types of a preset are folded into one number: the two named types together give 3, and the
  // unspecified one adds nothing and gives 0.
  const std::vector<Preset> bothList = {{"a", "Gate", 3}, {"b", "Yard", 0}};
  const QString w = "window-1";
  // The rows fix these rules. Add, set, remove and set-home raise and end the busy flag even when
  // they fail; the other operations leave it alone. A bad request becomes a keyed snack bar marked
  // "attention". The preset limit becomes a popup with finished text, because it needs the
  // maximum. Other errors become a popup that carries their key, such as preset_not_found giving
  // kPresetNotFound, or ERROR_NOT_SET when the failure is empty.
  const std::vector<AnswerCase> table = {
      {"get lists both flags", "GetVideoEdgeChannelPtzPresetsService=success { " + both + " }",
       [](ChannelPtzControl& c) { c.getPresets(); }, {}, {bothList}, {}},
      {"an empty list is a list", "GetVideoEdgeChannelPtzPresetsService=success { }",
       [](ChannelPtzControl& c) { c.getPresets(); }, {}, {{}}, {}},
      {"add: list first, then the id as title", "AddVideoEdgeChannelPtzPresetService=success { " + both + " }",
       [](ChannelPtzControl& c) { c.addPreset("Gate"); }, {"snackbar|preset_added_notif||positive|" + w}, {bothList},
       {true, false}},
      {"set names the preset", "SetVideoEdgeChannelPtzPresetService=success { }",
       [](ChannelPtzControl& c) { c.setPreset("a", "Gate"); }, {"snackbar|Position saved to Gate||positive|" + w},
       {{}}, {true, false}},
      {"remove names the preset", "RemoveVideoEdgeChannelPtzPresetService=success { " + both + " }",
       [](ChannelPtzControl& c) { c.removePreset("c", "Door"); }, {"snackbar|Door deleted||positive|" + w},
       {bothList}, {true, false}},
      {"go-to names the preset, no list", "GoToVideoEdgeChannelPtzPresetService=success { }",
       [](ChannelPtzControl& c) { c.goToPreset("a", "Gate"); }, {"snackbar|Camera moved to Gate||positive|" + w}, {},
       {}},
      {"autofocus shows nothing", "TriggerVideoEdgeChannelPtzAutofocusService=success { }",
       [](ChannelPtzControl& c) { c.triggerAutoFocus(); }, {}, {}, {}},
      {"set home", "ChannelPtzService/setHome=success { }", [](ChannelPtzControl& c) { c.setHomePosition(); },
       {"snackbar|save_preset_title_home_aos||positive|" + w}, {}, {true, false}},
      {"go home shows nothing", "ChannelPtzService/goToHome=success { }",
       [](ChannelPtzControl& c) { c.goHomePosition(); }, {}, {}, {}},
      {"bad request is a negative snack bar", "SetVideoEdgeChannelPtzPresetService=failure { bad_request { } }",
       [](ChannelPtzControl& c) { c.setPreset("a", "Gate"); }, {"buildSnackbar|kBadRequest|attention|" + w}, {},
       {true, false}},
      {"the limit popup carries the channel's maximum",
       "AddVideoEdgeChannelPtzPresetService=failure { presets_limit_exceeded { } }",
       [](ChannelPtzControl& c) { c.addPreset("Gate"); },
       {"popup|ptz_presets_limit_exceeded|At most 8 presets|positive|" + w}, {}, {true, false}},
      {"another key is a keyed popup", "RemoveVideoEdgeChannelPtzPresetService=failure { preset_not_found { } }",
       [](ChannelPtzControl& c) { c.removePreset("a", "Gate"); }, {"buildPopup|kPresetNotFound|positive|" + w}, {},
       {true, false}},
      {"autofocus may name a preset", "TriggerVideoEdgeChannelPtzAutofocusService=failure { preset_not_found { } }",
       [](ChannelPtzControl& c) { c.triggerAutoFocus(); }, {"buildPopup|kPresetNotFound|positive|" + w}, {}, {}},
      {"a failure naming nothing", "GoToVideoEdgeChannelPtzPresetService=failure { }",
       [](ChannelPtzControl& c) { c.goToPreset("a", "Gate"); }, {"buildPopup|ERROR_NOT_SET|positive|" + w}, {}, {}},
      {"home refusals", "ChannelPtzService/goToHome=failure { video_edge_is_offline { } }",
       [](ChannelPtzControl& c) { c.goHomePosition(); }, {"buildPopup|kVideoEdgeIsOffline|positive|" + w}, {}, {}},
      {"home bad request", "ChannelPtzService/setHome=failure { bad_request { } }",
       [](ChannelPtzControl& c) { c.setHomePosition(); }, {"buildSnackbar|kBadRequest|attention|" + w}, {},
       {true, false}},
      {"an answer with neither is ignored", "AddVideoEdgeChannelPtzPresetService=",
       [](ChannelPtzControl& c) { c.addPreset("Gate"); }, {}, {}, {true, false}},
  };
  for (const AnswerCase& row : table) {
    SCOPED_TRACE(row.name);
    ScriptedCloud fake({"--answer", row.answer});
    service.setChannel(fake.channel());
    // A new control and a new cloud for each row, so that no state is carried over. The control is
    // declared after the cloud and is therefore destroyed before it.
    auto tested = std::make_unique<ChannelPtzControlImpl>(&driftwing, &service, &push);
    watch(tested.get());
    bind(*tested);
    // Cleared after the binding, so that only what the operation itself causes is compared.
    notices.clear();
    lists.clear();
    busy.clear();
    row.call(*tested);
    ASSERT_TRUE(waitFor([&] { return fake.events("call").size() == 1; }));
    // The answer is in when the busy flag is back and what is shown has arrived.
    spin(std::chrono::milliseconds(150));
    // Rows that expect nothing pass this wait at once, so for them the fixed pause before it is
    // what gives an unwanted notice time to appear. The >= lets the wait end when too much
    // arrives; the equality checks after the second pause then catch the surplus.
    EXPECT_TRUE(waitFor([&] {
      return notices.size() >= row.notices.size() && lists.size() >= row.lists.size() && busy.size() >= row.busy.size();
    }));
    spin(std::chrono::milliseconds(50));
    EXPECT_EQ(notices, row.notices);
    EXPECT_EQ(lists, row.lists);
    EXPECT_EQ(busy, row.busy);
  }
}

// The answer is given as raw bytes because the text form cannot name a field that the get schema
// lacks. Protobuf sets unknown fields aside, so the user gets the same popup as for a failure that
// names nothing.
TEST_F(ChannelPtzControlImplTest, AGetAnswerWithTheAddOnlyErrorReadsAsNoErrorSet) {
  // Field 10 of a get failure is unknown to the get schema, so the error reads as not set.
  // failure (2) holding an empty field 10.
  ScriptedCloud fake({"--answer", "GetVideoEdgeChannelPtzPresetsService=hex:12025200"});
  service.setChannel(fake.channel());
  bind(*control);
  control->getPresets();
  // If no notice comes in time, the captured critical lines are printed, since a failed call would
  // have left its reason there.
  ASSERT_TRUE(waitFor([&] { return !notices.isEmpty(); })) << criticalLines().join("\n").toStdString();
  EXPECT_EQ(notices, QStringList{"buildPopup|ERROR_NOT_SET|positive|window-1"});
  EXPECT_TRUE(lists.empty());
}

TEST_F(ChannelPtzControlImplTest, WithoutAChannelEachOperationLogsItsLineAndShowsNothing) {
  bind(*control);
  control->getPresets();
  control->addPreset("Gate");
  control->setPreset("a", "Gate");
  control->removePreset("a", "Gate");
  control->goToPreset("a", "Gate");
  control->setHomePosition();
  control->goHomePosition();
  control->triggerAutoFocus();
  // One line for each of the eight operations. The comparison below also fixes their order, which
  // is the order of the calls.
  ASSERT_TRUE(waitFor([&] { return criticalLines().size() == 8; }));
  const QStringList operations = {"getPresets",      "addPreset",       "setPreset",      "removePreset",
                                  "goToPreset",      "setHomePosition", "goHomePosition", "triggerAutoFocus"};
  QStringList expected;
  for (const QString& operation : operations) {
    expected << operation + " failed Channel is not set";
  }
  EXPECT_EQ(criticalLines(), expected);
  EXPECT_TRUE(notices.isEmpty());
  EXPECT_TRUE(lists.empty());
  // Add, set, remove and set-home each say busy and done.
  EXPECT_EQ(busy, (std::vector<bool>{true, false, true, false, true, false, true, false}));
}

// A gRPC status, unlike a failure inside an answer, is not shown to the user. It leaves one
// critical line, and the busy flag must still fall, or the window would stay busy for good.
TEST_F(ChannelPtzControlImplTest, AServerErrorIsLoggedAndTheBusyFlagStillEnds) {
  ScriptedCloud fake({"--answer", "RemoveVideoEdgeChannelPtzPresetService=status:UNAVAILABLE"});
  service.setChannel(fake.channel());
  bind(*control);
  control->removePreset("a", "Gate");
  ASSERT_TRUE(waitFor([&] { return busy.size() == 2; }));
  EXPECT_EQ(busy, (std::vector<bool>{true, false}));
  ASSERT_EQ(criticalLines().size(), 1);
  // Just the start of the line is fixed here, because the rest is the text of the error.
  EXPECT_TRUE(criticalLines().front().startsWith("removePreset failed ")) << criticalLines().front().toStdString();
  EXPECT_TRUE(notices.isEmpty());
}

// The 200 ms delay keeps the first call open while the second one starts, so the two really
// overlap.
TEST_F(ChannelPtzControlImplTest, OverlappingOperationsReportSeparately) {
  ScriptedCloud fake({"--answer", "SetVideoEdgeChannelPtzPresetService=success { }", "--delay",
                      "SetVideoEdgeChannelPtzPresetService=200"});
  service.setChannel(fake.channel());
  bind(*control);
  control->setPreset("a", "Gate");
  control->setPreset("b", "Yard");
  ASSERT_TRUE(waitFor([&] { return busy.size() == 4; }));
  // The busy signals are not merged: each operation reports its own start and its own end. A
  // listener that looks at the latest value alone would see false while the second call may still
  // be running.
  EXPECT_EQ(busy, (std::vector<bool>{true, true, false, false}));
  EXPECT_EQ(notices.size(), 2);
}

TEST_F(ChannelPtzControlImplTest, AControlDestroyedDuringItsCallReportsNothingAfterwards) {
  ScriptedCloud fake({"--answer", "AddVideoEdgeChannelPtzPresetService=success { presets { id: \"a\" } }",
                      "--delay", "AddVideoEdgeChannelPtzPresetService=300"});
  service.setChannel(fake.channel());
  bind(*control);
  control->addPreset("Gate");
  // Waits until the call has reached the cloud, so that the control is destroyed within the 300 ms
  // delay and not before anything was sent.
  ASSERT_TRUE(waitFor([&] { return fake.events("call").size() == 1; }));
  control.reset();
  // Long enough for the delayed answer to come back, so a late report from the destroyed control
  // would show up in the checks below.
  spin(std::chrono::milliseconds(800));
  // The start was reported before the destruction, and the matching false never follows. Whoever
  // replaces a control has to reset a busy display without waiting for it.
  EXPECT_EQ(busy, std::vector<bool>{true});
  EXPECT_TRUE(notices.isEmpty());
  EXPECT_TRUE(lists.empty());
}

}  // namespace
}  // namespace desktop::videowall
