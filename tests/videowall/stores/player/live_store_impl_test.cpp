/*
 * Runs a live store against a recording streaming service and checks which requests it makes, what
 * it tells its stream handles and what it emits. play() creates an audio handle and then a video
 * handle, property changes turn into mute calls or request updates on them, and stop() keeps the
 * handles while reset() lets them go. Stream callbacks may come from any thread; the store posts
 * them to the main thread and tests its conditions again there, so the tests call runPosted()
 * before they look. A clock set by the test decides which frames pass after a start or a switch.
 */
#include "videowall/stores/player/live_store_impl.h"

#include "videowall/stores/gui_application.h"
#include "videowall/support/stream_test_kit.h"

#include <QCoreApplication>
#include <QMetaMethod>
#include <QMetaProperty>
#include <QSignalSpy>
#include <QTimer>

#include <gtest/gtest.h>

extern "C" {
#include <libavutil/frame.h>
}

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace desktop::videowall {
namespace {

using Orvo::Driftwing::FramePointer;
using Orvo::Driftwing::StreamRequestData;
using test::RecordingDriftwingService;
using test::RecordingStream;
using test::StreamCall;
using Kind = StreamCall::Kind;

// Every field of a request, so that a difference in any of them shows.
std::string describe(const StreamRequestData& request) {
  // Comparing text makes a failed check print both requests in full. Export ranges are compared by
  // their number alone.
  std::ostringstream text;
  text << "id=" << request.id << " numericId=" << request.numericId << " channel=" << request.channelId
       << " mediaDevice=" << request.mediaDeviceGuid << " edge=" << request.videoEdgeId << " space=" << request.spaceId
       << " tag=" << request.requestId << " streamType=" << request.streamType << " audio=" << request.audio
       << " video=" << request.video << " statistics=" << request.statistics << " metadata=" << request.metadata
       << " live=" << request.live << " microphone=" << request.microphone << " ptz=" << request.usePtz
       << " from=" << request.archiveFrom << " to=" << request.archiveTo << " group=" << request.groupId
       << " interval=" << request.positionUpdateInterval << " exportRanges=" << request.exportRanges.size();
  return text.str();
}

FramePointer newFrame() {
  // The frame has no picture data, because these tests look only at which frame arrives; the
  // deleter returns it to libavutil with the last reference.
  return FramePointer(av_frame_alloc(), [](AVFrame* frame) { av_frame_free(&frame); });
}

// The frames a store emits, with their main flags.
struct FrameLog {
  // The connection lasts as long as the store and its lambda points to this log, so the store must
  // not emit a frame after the log is gone.
  explicit FrameLog(LiveStore& store) {
    QObject::connect(&store, &LiveStore::videoFrame, &store, [this](FramePointer frame, std::optional<bool> main) {
      frames.push_back(frame);
      mains.push_back(main);
    });
  }
  std::vector<FramePointer> frames;
  std::vector<std::optional<bool>> mains;
};

// Counts the calls posted to an object's thread for it.
struct PostedCalls : QObject {
  // Returning false lets the event go on to its receiver, so counting does not change what the
  // store does. Queued calls arrive as MetaCall events.
  bool eventFilter(QObject*, QEvent* event) override {
    count += event->type() == QEvent::MetaCall ? 1 : 0;
    return false;
  }
  int count = 0;
};

// The second round picks up calls that were posted while the first one ran.
void runPosted() {
  QCoreApplication::processEvents();
  QCoreApplication::processEvents();
}

class LiveStoreImplTest : public ::testing::Test {
protected:
  LiveStoreImplTest() : service(nullptr) { makeStore(); }

  void makeStore() {
    // The third argument is the store's clock in milliseconds, read from the test's own value. The
    // new store is built before the assignment destroys the old one.
    store = std::make_unique<LiveStoreImpl>(service, nullptr, [this] { return now.load(); });
  }
  // The empty last argument means that no media device is named.
  void play() { store->play("space-1", "edge-1", "channel-1", ""); }
  // The service keeps no handle alive, so this gives null once the store has let go. A test that
  // needs the stream for longer must hold the returned pointer.
  std::shared_ptr<RecordingStream> video() const { return service.newest("-live-video"); }
  std::shared_ptr<RecordingStream> audio() const { return service.newest("-live-audio"); }

  RecordingDriftwingService service;
  // Atomic, since one test moves the clock while another thread is delivering frames.
  std::atomic<qint64> now{0};
  // Declared last, so it is destroyed before the service and the clock that it refers to.
  std::unique_ptr<LiveStoreImpl> store;
};

TEST_F(LiveStoreImplTest, PropertiesStartAtTheirDefaults) {
  EXPECT_EQ(store->quality(), QString());
  EXPECT_TRUE(store->mutePirMotion());
  EXPECT_TRUE(store->muteRadarMotion());
  for (bool value : {store->muteAudio(), store->muteMicrophone(), store->muteVideo(), store->muteFigures(),
                     store->hasAudio(), store->hasMicrophone(), store->hasObjectDetection(), store->hasStatistics(),
                     store->hasAccessToSound(), store->isPlaying(), store->isConnecting()}) {
    EXPECT_FALSE(value);
  }
  QSignalSpy changed(store.get(), &LiveStore::muteAudioChanged);
  store->setMuteAudio(true);
  // Setting the same value again must not notify, so one signal is expected in all.
  store->setMuteAudio(true);
  ASSERT_EQ(changed.count(), 1);
  EXPECT_EQ(changed.at(0).at(0).toBool(), true);
}

// What QML sees: twelve bindable read-write properties, each announcing its new value, then the
// output signals, in this order.
TEST_F(LiveStoreImplTest, MetaObjectIsTheLiveStoresInterface) {
  const QMetaObject& meta = LiveStore::staticMetaObject;
  const std::vector<std::pair<const char*, const char*>> properties = {
      {"quality", "QString"},         {"muteAudio", "bool"},         {"muteMicrophone", "bool"},
      {"muteVideo", "bool"},          {"muteFigures", "bool"},       {"mutePirMotion", "bool"},
      {"muteRadarMotion", "bool"},    {"hasAudio", "bool"},          {"hasMicrophone", "bool"},
      {"hasObjectDetection", "bool"}, {"hasStatistics", "bool"},     {"hasAccessToSound", "bool"}};
  // Subtracting the offset leaves out what the base classes declare.
  ASSERT_EQ(meta.propertyCount() - meta.propertyOffset(), static_cast<int>(properties.size()));
  std::vector<std::string> signatures;
  for (size_t i = 0; i < properties.size(); ++i) {
    const QMetaProperty property = meta.property(meta.propertyOffset() + static_cast<int>(i));
    SCOPED_TRACE(properties[i].first);
    EXPECT_STREQ(property.name(), properties[i].first);
    EXPECT_STREQ(property.typeName(), properties[i].second);
    EXPECT_TRUE(property.isBindable());
    EXPECT_TRUE(property.isWritable());
    EXPECT_TRUE(property.isFinal());
    // The signal carries the new value as its argument, for example muteAudioChanged(bool).
    EXPECT_EQ(property.notifySignal().methodSignature(),
              QByteArray(properties[i].first) + "Changed(" + properties[i].second + ")");
    // Collected in property order first, since the notify signals are expected ahead of the output
    // signals added below.
    signatures.push_back(property.notifySignal().methodSignature().toStdString());
  }
  for (const char* signal :
       {"videoFrame(Orvo::Driftwing::FramePointer,std::optional<bool>)", "thumbnailFrame(QImage)",
        "figuresData(orvo::video::v1::metadata::Figures)", "clearFigures()",
        "pirMotionData(orvo::video::v1::metadata::PirMotion)", "radarMotionData(orvo::video::v1::metadata::RadarMotion)",
        "statisticsChanged(std::string,std::string,int,bool)", "codecSupportChanged(Orvo::Driftwing::CodecSupport)"}) {
    signatures.push_back(signal);
  }
  std::vector<std::string> declared;
  for (int i = meta.methodOffset(); i < meta.methodCount(); ++i) {
    if (meta.method(i).methodType() == QMetaMethod::Signal) {
      declared.push_back(meta.method(i).methodSignature().toStdString());
    }
  }
  // Comparing whole vectors checks the order as well as the names, and a surplus signal fails too.
  EXPECT_EQ(declared, signatures);
  // The implementation adds nothing that QML could see.
  EXPECT_EQ(LiveStoreImpl::staticMetaObject.methodCount(), meta.methodCount());
  EXPECT_EQ(LiveStoreImpl::staticMetaObject.propertyCount(), meta.propertyCount());
}

struct RequestCase {
  const char* name;
  // Run on a fresh store before play(), so the values reach the streams through the first requests
  // and not through updates.
  std::function<void(LiveStore&)> setUp;
  QString mediaDevice;
  int32_t streamType;
  bool withAudio;
  bool withMicrophone;
  uint32_t metadata;
  bool withStatistics;
};

// The request for a live stream of edge-1/channel-1 in space-1 as the table of requests fills it.
StreamRequestData expectedLive(const RequestCase& c, bool audio) {
  // Fields not set here keep their defaults and are compared as well, so a request that fills an
  // extra field fails.
  StreamRequestData request;
  request.id = audio ? "edge-1_channel-1-live-audio" : "edge-1_channel-1-live-video";
  request.videoEdgeId = "edge-1";
  request.channelId = "channel-1";
  request.mediaDeviceGuid = c.mediaDevice.toStdString();
  request.spaceId = "space-1";
  request.streamType = c.streamType;
  request.live = true;
  // The audio request carries sound and microphone, the video request picture, metadata and
  // statistics; neither asks for the other's share.
  request.audio = audio && c.withAudio;
  request.microphone = audio && c.withMicrophone;
  request.video = !audio;
  request.metadata = audio ? 0 : c.metadata;
  request.statistics = !audio && c.withStatistics;
  return request;
}

// The stop request: no space, no media device, nothing wanted.
StreamRequestData expectedStop(const RequestCase& c, bool audio) {
  // The stream type stays as it was before the stop, and the identifiers still name the same
  // stream.
  StreamRequestData request;
  request.id = audio ? "edge-1_channel-1-live-audio" : "edge-1_channel-1-live-video";
  request.videoEdgeId = "edge-1";
  request.channelId = "channel-1";
  request.streamType = c.streamType;
  request.live = true;
  return request;
}

TEST_F(LiveStoreImplTest, RequestsFollowTheTable) {
  // Sound needs both the device's audio and the right to hear it; the cases further down leave out
  // one of them in turn.
  const auto sound = [](LiveStore& s) {
    s.setHasAudio(true);
    s.setHasAccessToSound(true);
  };
  // The metadata value is a sum: 4 for unmuted object detection, 8 for PIR motion and 16 for radar
  // motion, so 28 with the three together. Muting the microphone does not change the request,
  // while muting audio does. Quality names are case-sensitive, so "hq" is treated like the default
  // and gets stream type 2.
  const std::vector<RequestCase> cases = {
      {"defaults", [](LiveStore&) {}, "", 2, false, false, 0, false},
      {"LQ", [](LiveStore& s) { s.setQuality("LQ"); }, "", 2, false, false, 0, false},
      {"HQ", [](LiveStore& s) { s.setQuality("HQ"); }, "", 1, false, false, 0, false},
      {"AQ", [](LiveStore& s) { s.setQuality("AQ"); }, "", 1, false, false, 0, false},
      {"lower-case hq", [](LiveStore& s) { s.setQuality("hq"); }, "", 2, false, false, 0, false},
      {"media device", [](LiveStore&) {}, "device-7", 2, false, false, 0, false},
      {"audio", sound, "", 2, true, false, 0, false},
      {"audio muted",
       [&](LiveStore& s) {
         sound(s);
         s.setMuteAudio(true);
       },
       "", 2, false, false, 0, false},
      {"audio without access", [](LiveStore& s) { s.setHasAudio(true); }, "", 2, false, false, 0, false},
      {"no audio with access", [](LiveStore& s) { s.setHasAccessToSound(true); }, "", 2, false, false, 0, false},
      {"microphone",
       [](LiveStore& s) {
         s.setHasMicrophone(true);
         s.setHasAccessToSound(true);
       },
       "", 2, false, true, 0, false},
      {"microphone muted counts",
       [](LiveStore& s) {
         s.setHasMicrophone(true);
         s.setHasAccessToSound(true);
         s.setMuteMicrophone(true);
       },
       "", 2, false, true, 0, false},
      {"microphone without access", [](LiveStore& s) { s.setHasMicrophone(true); }, "", 2, false, false, 0, false},
      {"object detection", [](LiveStore& s) { s.setHasObjectDetection(true); }, "", 2, false, false, 4, false},
      {"object detection, figures muted",
       [](LiveStore& s) {
         s.setHasObjectDetection(true);
         s.setMuteFigures(true);
       },
       "", 2, false, false, 0, false},
      {"PIR motion", [](LiveStore& s) { s.setMutePirMotion(false); }, "", 2, false, false, 8, false},
      {"radar motion", [](LiveStore& s) { s.setMuteRadarMotion(false); }, "", 2, false, false, 16, false},
      {"all metadata",
       [](LiveStore& s) {
         s.setHasObjectDetection(true);
         s.setMutePirMotion(false);
         s.setMuteRadarMotion(false);
       },
       "", 2, false, false, 28, false},
      {"statistics", [](LiveStore& s) { s.setHasStatistics(true); }, "", 2, false, false, 0, true},
  };
  for (const RequestCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A service for each case, so that its requests and streams count from 0.
    RecordingDriftwingService streams(nullptr);
    LiveStoreImpl live(streams, nullptr);
    c.setUp(live);
    live.play("space-1", "edge-1", "channel-1", c.mediaDevice);
    // Audio is requested first and video second, which the indexes below rely on.
    ASSERT_EQ(streams.requests.size(), 2u);
    EXPECT_EQ(describe(streams.requests[0]), describe(expectedLive(c, true)));
    EXPECT_EQ(describe(streams.requests[1]), describe(expectedLive(c, false)));

    live.stop();
    auto audioStream = streams.stream(0);
    auto videoStream = streams.stream(1);
    // Exactly one update for each stream shows that stop() changes the running streams and does
    // not ask for new ones.
    ASSERT_EQ(videoStream->updates().size(), 1u);
    EXPECT_EQ(describe(videoStream->updates()[0]), describe(expectedStop(c, false)));
    ASSERT_EQ(audioStream->updates().size(), 1u);
    EXPECT_EQ(describe(audioStream->updates()[0]), describe(expectedStop(c, true)));
  }
}

TEST_F(LiveStoreImplTest, FiguresToggleChangesTheMaskOnlyWithObjectDetection) {
  for (bool detection : {true, false}) {
    SCOPED_TRACE(detection);
    RecordingDriftwingService streams(nullptr);
    LiveStoreImpl live(streams, nullptr);
    live.setHasObjectDetection(detection);
    live.setMutePirMotion(false);
    live.play("space-1", "edge-1", "channel-1", "");
    // Index 1, because the video handle is created after the audio handle.
    auto videoStream = streams.stream(1);
    live.setMuteFigures(true);
    live.setMuteFigures(false);
    const auto updates = videoStream->updates();
    // Both toggles send an update, even when the mask stays the same.
    ASSERT_EQ(updates.size(), 2u);
    EXPECT_EQ(updates[0].metadata, 8u);
    // With detection, unmuting adds 4 to the 8 of PIR motion and gives 12; without it, the figures
    // setting has nothing to add.
    EXPECT_EQ(updates[1].metadata, detection ? 12u : 8u);
    EXPECT_TRUE(updates[1].video);
    EXPECT_EQ(updates[1].spaceId, "space-1");
  }
}

TEST_F(LiveStoreImplTest, PlayMutesTheNewStreamsAndForcesTheVideoRequest) {
  // Set before there is a stream, so play() itself has to pass the mute state on to the new
  // handles.
  store->setMuteAudio(true);
  store->setMuteVideo(true);
  QSignalSpy cleared(store.get(), &LiveStore::clearFigures);
  play();
  EXPECT_TRUE(store->isPlaying());
  EXPECT_TRUE(store->isConnecting());
  // Figures left from an earlier playback are cleared once at the start.
  EXPECT_EQ(cleared.count(), 1);
  using Calls = std::vector<std::pair<Kind, bool>>;
  const auto kinds = [](const std::vector<StreamCall>& calls) {
    Calls result;
    for (const auto& call : calls) {
      result.emplace_back(call.kind, call.muted);
    }
    return result;
  };
  EXPECT_EQ(kinds(audio()->calls()), (Calls{{Kind::kMuteAudio, true}}));
  // The video handle is told about audio too. The exact list also shows that the forced request
  // has not been made yet: it is posted and appears only after the event loop has run.
  EXPECT_EQ(kinds(video()->calls()), (Calls{{Kind::kMuteAudio, true}, {Kind::kMuteVideo, true}}));
  runPosted();
  EXPECT_EQ(video()->count(Kind::kForceRequest), 1);
  // Only the video stream is made to send its request at once.
  EXPECT_EQ(audio()->count(Kind::kForceRequest), 0);
}

TEST_F(LiveStoreImplTest, PlayIgnoresRepeatsAndEmptyIdentifiersUntilStopped) {
  QSignalSpy cleared(store.get(), &LiveStore::clearFigures);
  // Without a video edge or a channel there is nothing to play, so no request is made and the
  // state stays stopped.
  store->play("space-1", "", "channel-1", "");
  store->play("space-1", "edge-1", "", "");
  EXPECT_TRUE(service.requests.empty());
  EXPECT_FALSE(store->isPlaying());
  play();
  play();
  // The second play() names what is already playing and must neither ask again nor clear the
  // figures again.
  EXPECT_EQ(service.requests.size(), 2u);
  EXPECT_EQ(cleared.count(), 1);

  // This extra reference keeps the handle reachable across the stop; it is given up below, because
  // the later check for a released handle would fail while it is held.
  auto oldVideo = video();
  store->stop();
  EXPECT_FALSE(store->isPlaying());
  // Kept while stopped: muting still reaches it.
  store->setMuteVideo(true);
  const auto calls = oldVideo->calls();
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.back().kind, Kind::kMuteVideo);
  EXPECT_TRUE(calls.back().muted);
  EXPECT_EQ(oldVideo->count(Kind::kMuteVideo), 3) << "at play, at stop and now";
  oldVideo.reset();

  play();
  // After a stop the same channel is a real start again, with two new requests that replace the
  // kept handles.
  EXPECT_EQ(service.requests.size(), 4u);
  EXPECT_EQ(service.stream(0), nullptr) << "the old audio handle is released";
  EXPECT_EQ(service.stream(1), nullptr) << "the old video handle is released";
  EXPECT_TRUE(store->isPlaying());
}

TEST_F(LiveStoreImplTest, StopUpdatesAndMutesInOrder) {
  play();
  store->stop();
  std::vector<Kind> videoKinds;
  for (const auto& call : video()->calls()) {
    videoKinds.push_back(call.kind);
  }
  std::vector<Kind> audioKinds;
  for (const auto& call : audio()->calls()) {
    audioKinds.push_back(call.kind);
  }
  // The first two video calls come from play(), the last two from stop(), which sends the stop
  // request before it mutes the picture.
  EXPECT_EQ(videoKinds, (std::vector<Kind>{Kind::kMuteAudio, Kind::kMuteVideo, Kind::kUpdate, Kind::kMuteVideo}));
  // For audio the order is the other way round: stop() mutes first and then sends the update.
  EXPECT_EQ(audioKinds, (std::vector<Kind>{Kind::kMuteAudio, Kind::kMuteAudio, Kind::kUpdate}));
  EXPECT_TRUE(video()->calls().back().muted);
  // Index 0 is the call from play(), where audio was not muted; index 1 is the mute made by
  // stop().
  EXPECT_TRUE(audio()->calls()[1].muted);
}

TEST_F(LiveStoreImplTest, ResetReleasesBothHandles) {
  play();
  store->reset();
  EXPECT_EQ(video(), nullptr);
  EXPECT_EQ(audio(), nullptr);
  EXPECT_FALSE(store->isPlaying());
  EXPECT_FALSE(store->isConnecting());
  // With the handles gone, these calls must find nothing to act on and must not start anything, so
  // the number of requests stays at two.
  store->setMuteVideo(true);
  store->stop();
  EXPECT_EQ(service.requests.size(), 2u);
}

TEST_F(LiveStoreImplTest, EmptyHandlesCrashNothing) {
  struct Case {
    const char* refused;
    bool connectingAfterStatus;
  };
  // The text is looked for in the request's id: the first two cases refuse one stream, and
  // "-live-" is part of both ids and refuses both.
  for (const Case c : {Case{"-live-audio", false}, Case{"-live-video", true}, Case{"-live-", true}}) {
    SCOPED_TRACE(c.refused);
    RecordingDriftwingService streams(nullptr);
    // Returning false makes the service hand out an empty handle instead of a stream.
    streams.handsOutStream = [&](const StreamRequestData& request) {
      return request.id.find(c.refused) == std::string::npos;
    };
    auto live = std::make_unique<LiveStoreImpl>(streams, nullptr);
    live->setHasAudio(true);
    live->play("space-1", "edge-1", "channel-1", "");
    // The playing state follows the call to play() and does not depend on getting a handle.
    EXPECT_TRUE(live->isPlaying());
    // An empty video handle means nothing ever connects.
    if (auto videoStream = streams.newest("-live-video")) {
      videoStream->setConnected(true);
      videoStream->fireConnectionStatus(true);
    }
    runPosted();
    EXPECT_EQ(live->isConnecting(), c.connectingAfterStatus);
    // These calls reach for the handles in different ways, and a missing check for an empty one
    // would crash here.
    live->setMuteAudio(true);
    live->setMuteVideo(true);
    live->setMuteMicrophone(true);
    live->setHasStatistics(true);
    live->setQuality("HQ");
    live->stop();
    // Starts again after the stop, so replacing and releasing empty handles is run as well, and
    // the store is then destroyed with none.
    live->play("space-1", "edge-1", "channel-1", "");
    live->reset();
    runPosted();
    live.reset();
  }
}

TEST_F(LiveStoreImplTest, OneDrainCarriesTheNewestOfABurst) {
  store->setQuality("HQ");
  play();
  runPosted();
  // More than 1000 ms after the start at 0, so the frame passes and its main flag is already
  // known.
  now = 1200;
  FrameLog log(*store);
  PostedCalls posted;
  // Installed after the posted calls of play() have run, so only calls caused by the frames are
  // counted.
  store->installEventFilter(&posted);
  std::vector<FramePointer> frames;
  for (int i = 0; i < 10; ++i) {
    frames.push_back(newFrame());
  }
  const FramePointer tenth = frames.back();
  video()->fireFrames(frames);
  // Drops the test's own references; from here on only "tenth", the store and the log can hold a
  // frame.
  frames.clear();
  runPosted();
  // Ten frames share one posted call: those that arrive while it is pending replace the waiting
  // frame and do not add events of their own.
  EXPECT_EQ(posted.count, 1);
  ASSERT_EQ(log.frames.size(), 1u);
  EXPECT_EQ(log.frames[0], tenth);
  EXPECT_EQ(log.mains[0], std::optional<bool>(true));
  log.frames.clear();
  // The log was emptied just before, so a count of one means that no reference is left inside the
  // store.
  EXPECT_EQ(tenth.use_count(), 1) << "the store keeps no frame once delivered";
}

TEST_F(LiveStoreImplTest, GateDropsFramesJustAfterAStartAndTellsTheStreamOnceSettled) {
  struct Step {
    qint64 at;
    bool emitted;
    std::optional<bool> main;
  };
  for (const char* quality : {"HQ", "LQ"}) {
    SCOPED_TRACE(quality);
    // A new store for each quality, so that its gate has not seen an earlier start.
    makeStore();
    store->setQuality(quality);
    const bool mainStream = QString(quality) == "HQ";
    now = 10000;
    play();
    runPosted();
    FrameLog log(*store);
    // The start is at 10000. Frames less than 50 ms after it are dropped, those from 50 to 999 ms
    // pass without a flag, and from 1000 ms on the flag says whether this is the main stream. The
    // steps at 10049, 10050, 10999 and 11000 sit on both sides of the two limits.
    for (const Step& step : {Step{10030, false, {}}, Step{10049, false, {}}, Step{10050, true, std::nullopt},
                             Step{10200, true, std::nullopt}, Step{10999, true, std::nullopt},
                             Step{11000, true, mainStream}, Step{11010, true, mainStream}}) {
      SCOPED_TRACE(step.at);
      now = step.at;
      log.frames.clear();
      log.mains.clear();
      video()->fireFrames({newFrame()});
      runPosted();
      // An ASSERT, because reading the first flag below needs an entry in the log.
      ASSERT_EQ(log.frames.size(), step.emitted ? 1u : 0u);
      if (step.emitted) {
        EXPECT_EQ(log.mains[0], step.main);
      }
    }
  }
}

TEST_F(LiveStoreImplTest, FramesArePassedOnlyWhilePlaying) {
  play();
  FrameLog log(*store);
  // Two seconds after the start the gate would let a frame through, so only the stop can be what
  // holds it back.
  now = 2000;
  auto stream = video();
  store->stop();
  stream->fireFrames({newFrame()});
  runPosted();
  EXPECT_TRUE(log.frames.empty());

  // A frame still in the mailbox at reset is dropped by the gate.
  makeStore();
  FrameLog second(*store);
  play();
  now = 4000;
  // The frame is taken in while playing, but the reset comes before the main thread delivers it.
  video()->fireFrames({newFrame()});
  store->reset();
  runPosted();
  EXPECT_TRUE(second.frames.empty());
}

// One step of a script; the expected values hold after the step, and the steps of a script share
// one store.
struct QualityStep {
  const char* action;  // a quality to set, or "low" / "low tag 1" / "medium" for a report
  int32_t streamType;  // of both streams afterwards
  bool updated;        // whether this step sent both streams an update
};

TEST_F(LiveStoreImplTest, LowQualityReportsMoveAutomaticPlaybackToTheSubStream) {
  // In the first script a low report moves "AQ" to type 2, setting "AQ" again keeps it there, and
  // going through "HQ" forgets the report, so "AQ" is back at 1. In the second, a report under
  // "HQ" has no effect, not even later under "AQ". In the third, a report with another tag or of
  // medium quality changes nothing, and the empty quality has the same type as "LQ", so no update
  // is sent.
  const std::vector<std::pair<const char*, std::vector<QualityStep>>> scripts = {
      {"AQ", {{"low", 2, true}, {"AQ", 2, false}, {"low", 2, false}, {"HQ", 1, true}, {"AQ", 1, false}}},
      {"HQ", {{"low", 1, false}, {"AQ", 1, false}, {"low", 2, true}}},
      {"AQ", {{"low tag 1", 1, false}, {"medium", 1, false}, {"LQ", 2, true}, {"", 2, false}, {"AQ", 1, true}}},
  };
  for (const auto& [initial, steps] : scripts) {
    SCOPED_TRACE(initial);
    makeStore();
    store->setQuality(initial);
    play();
    auto audioStream = audio();
    auto videoStream = video();
    for (const QualityStep& step : steps) {
      SCOPED_TRACE(step.action);
      // Counted before the step, so that an update is attributed to the step that caused it.
      const size_t before = videoStream->updates().size();
      const std::string action = step.action;
      if (action == "low" || action == "low tag 1" || action == "medium") {
        Orvo::Driftwing::QualityReport report;
        report.requestId = action == "low tag 1" ? 1 : 0;
        // In these scripts only quality 3 with tag 0 moves the stream.
        report.quality = action == "medium" ? 2 : 3;
        videoStream->fireQualityReport(report);
        runPosted();
      } else {
        store->setQuality(QString::fromStdString(action));
      }
      const auto videoUpdates = videoStream->updates();
      const auto audioUpdates = audioStream->updates();
      // Must stop the step on a mismatch, since the checks below read the last update.
      ASSERT_EQ(videoUpdates.size(), before + (step.updated ? 1 : 0));
      ASSERT_EQ(audioUpdates.size(), videoUpdates.size());
      if (step.updated) {
        EXPECT_EQ(videoUpdates.back().streamType, step.streamType);
        EXPECT_EQ(audioUpdates.back().streamType, step.streamType);
        // Both streams change type together, but each update still asks only for its own medium.
        EXPECT_TRUE(videoUpdates.back().video);
        EXPECT_FALSE(audioUpdates.back().video);
      }
    }
  }
}

TEST_F(LiveStoreImplTest, SwitchRestartsTheGateAndForcesTheRequest) {
  store->setQuality("LQ");
  play();
  runPosted();
  now = 5000;
  FrameLog log(*store);
  video()->fireFrames({newFrame()});
  runPosted();
  ASSERT_EQ(log.mains, (std::vector<std::optional<bool>>{false}));
  store->setQuality("HQ");
  runPosted();
  // Once for play() and once for the switch, each time from a posted call.
  EXPECT_EQ(video()->count(Kind::kForceRequest), 2);
  // The gate now counts from the switch at 5000: 40 ms is too early and the frame is dropped, 300
  // ms passes without a flag, and exactly 1000 ms passes as the main stream.
  now = 5040;
  video()->fireFrames({newFrame()});
  runPosted();
  now = 5300;
  video()->fireFrames({newFrame()});
  runPosted();
  now = 6000;
  video()->fireFrames({newFrame()});
  runPosted();
  EXPECT_EQ(log.mains, (std::vector<std::optional<bool>>{false, std::nullopt, true}));
}

TEST_F(LiveStoreImplTest, PropertyChangesReachTheStreamsWhilePlaying) {
  store->setHasAudio(true);
  store->setHasAccessToSound(true);
  // Not yet playing: nothing to reach.
  store->setMuteMicrophone(true);
  play();
  auto audioStream = audio();
  auto videoStream = video();
  // Calls made by play() are skipped by counting from here.
  const size_t audioCalls = audioStream->calls().size();
  store->setMuteAudio(true);
  auto calls = audioStream->calls();
  // Muting audio acts twice: the handle goes silent at once, then the update stops asking for
  // sound.
  ASSERT_EQ(calls.size(), audioCalls + 2);
  EXPECT_EQ(calls[audioCalls].kind, Kind::kMuteAudio);
  EXPECT_TRUE(calls[audioCalls].muted);
  EXPECT_EQ(calls[audioCalls + 1].kind, Kind::kUpdate);
  EXPECT_FALSE(calls[audioCalls + 1].request.audio);

  store->setMuteMicrophone(false);
  // This must be the last call: the microphone's mute goes to the handle without an update, since
  // the request does not depend on it.
  EXPECT_EQ(audioStream->calls().back().kind, Kind::kMuteMicrophone);
  EXPECT_FALSE(audioStream->calls().back().muted);
  store->setHasMicrophone(true);
  EXPECT_TRUE(audioStream->updates().back().microphone);
  // Taking away the access drops the microphone from the request although the device still has
  // one.
  store->setHasAccessToSound(false);
  EXPECT_FALSE(audioStream->updates().back().microphone);

  store->setHasStatistics(true);
  EXPECT_TRUE(videoStream->updates().back().statistics);
  store->setMuteRadarMotion(false);
  EXPECT_EQ(videoStream->updates().back().metadata, 16u);
  // Counted in the next request only.
  const size_t videoUpdates = videoStream->updates().size();
  // Neither change sends anything to the video stream by itself; the new value waits for an update
  // that something else causes.
  store->setHasObjectDetection(true);
  store->setHasAudio(false);
  EXPECT_EQ(videoStream->updates().size(), videoUpdates);
  store->setMutePirMotion(false);
  // Unmuting PIR motion sends the mask computed anew: the waiting 4 for object detection, 8 for
  // PIR motion and 16 for radar motion make 28.
  EXPECT_EQ(videoStream->updates().back().metadata, 28u);

  store->stop();
  // Counted after the stop request, so any further call on the kept handles would show.
  const size_t stoppedAudioCalls = audioStream->calls().size();
  const size_t stoppedVideoUpdates = videoStream->updates().size();
  store->setMuteAudio(false);
  store->setMuteMicrophone(true);
  store->setHasMicrophone(false);
  store->setMuteFigures(true);
  EXPECT_EQ(audioStream->calls().size(), stoppedAudioCalls);
  EXPECT_EQ(videoStream->updates().size(), stoppedVideoUpdates);
}

TEST_F(LiveStoreImplTest, PostedCallbacksCheckTheirConditionsOnTheMainThread) {
  store->setHasObjectDetection(true);
  store->setMutePirMotion(false);
  play();
  auto stream = video();
  QSignalSpy figures(store.get(), &LiveStore::figuresData);
  QSignalSpy pir(store.get(), &LiveStore::pirMotionData);
  QSignalSpy radar(store.get(), &LiveStore::radarMotionData);
  QSignalSpy statistics(store.get(), &LiveStore::statisticsChanged);
  QSignalSpy codec(store.get(), &LiveStore::codecSupportChanged);

  orvo::video::v1::metadata::Figures message;
  message.set_type(orvo::video::v1::metadata::Figures::OBJECT_DETECTOR);
  stream->fireFigures(message);
  orvo::video::v1::metadata::PirMotion motion;
  motion.set_detected(true);
  stream->firePirMotion(motion);
  // An empty message is enough, because it must be dropped whatever it holds.
  stream->fireRadarMotion({});
  stream->fireStatistics("[]", "v=0", 3);
  stream->fireCodecSupport(Orvo::Driftwing::CodecSupport::kNotSupported);
  // Although the callbacks are fired from the main thread here, they must wait for the event loop
  // like those from another thread.
  EXPECT_EQ(figures.count() + pir.count() + codec.count(), 0) << "nothing is emitted on the streaming thread";
  runPosted();
  ASSERT_EQ(figures.count(), 1);
  EXPECT_EQ(figures.at(0).at(0).value<orvo::video::v1::metadata::Figures>().type(),
            orvo::video::v1::metadata::Figures::OBJECT_DETECTOR);
  ASSERT_EQ(pir.count(), 1);
  EXPECT_TRUE(pir.at(0).at(0).value<orvo::video::v1::metadata::PirMotion>().detected());
  EXPECT_EQ(radar.count(), 0) << "radar motion is muted";
  EXPECT_EQ(statistics.count(), 0) << "statistics are not wanted";
  ASSERT_EQ(codec.count(), 1);
  EXPECT_EQ(codec.at(0).at(0).value<Orvo::Driftwing::CodecSupport>(), Orvo::Driftwing::CodecSupport::kNotSupported);

  // Fired while wanted, muted before the main thread runs: dropped.
  stream->fireFigures(message);
  // The figures message is already posted, so only a check made at delivery can hold it back.
  store->setMuteFigures(true);
  // Set before the statistics are fired, so this time they are wanted and arrive with their values
  // unchanged.
  store->setHasStatistics(true);
  stream->fireStatistics("[{}]", "v=0", 4);
  runPosted();
  EXPECT_EQ(figures.count(), 1);
  ASSERT_EQ(statistics.count(), 1);
  EXPECT_EQ(statistics.at(0).at(0).value<std::string>(), "[{}]");
  EXPECT_EQ(statistics.at(0).at(1).value<std::string>(), "v=0");
  EXPECT_EQ(statistics.at(0).at(2).toInt(), 4);
  EXPECT_TRUE(statistics.at(0).at(3).toBool());

  stream->firePirMotion(motion);
  // The motion was fired while playing, but the store is stopped when the call runs.
  store->stop();
  runPosted();
  EXPECT_EQ(pir.count(), 1) << "not while stopped";
}

TEST_F(LiveStoreImplTest, ConnectingFollowsTheVideoStream) {
  play();
  auto stream = video();
  EXPECT_TRUE(store->isConnecting());
  stream->setConnected(true);
  stream->fireConnectionStatus(true);
  EXPECT_TRUE(store->isConnecting()) << "posted, not yet run";
  runPosted();
  EXPECT_FALSE(store->isConnecting());
  // The callback's argument is not used: the handle is asked.
  stream->setConnected(false);
  stream->fireConnectionStatus(true);
  runPosted();
  EXPECT_TRUE(store->isConnecting());

  // A stream connected from the start is not connecting; a binding follows the state.
  makeStore();
  // Streams made from here on report a connection from the start, so play() must find it out by
  // asking the handle.
  service.streamsConnected = true;
  QProperty<bool> connecting;
  // The binding is evaluated again when a bindable property read inside isConnecting() changes, so
  // this also checks that the state can be observed from QML.
  connecting.setBinding([&] { return store->isConnecting(); });
  store->play("space-1", "edge-2", "channel-1", "");
  EXPECT_FALSE(connecting.value());
  video()->setConnected(false);
  // The status says true while the handle says false; the store goes by the handle and is
  // connecting again.
  video()->fireConnectionStatus(true);
  runPosted();
  EXPECT_TRUE(connecting.value());
}

// The streaming client keeps trying after it reports a failure: the store shows the failure and
// stops claiming to connect until the video stream is connected again; a new start waits afresh.
TEST_F(LiveStoreImplTest, AConnectionErrorEndsConnectingUntilTheStreamConnects) {
  QProperty<bool> failed;
  // Read through a binding throughout the test, so that a change of the failure that was not
  // announced would leave an old value here.
  failed.setBinding([&] { return store->hasFailed(); });
  play();
  auto stream = video();
  EXPECT_FALSE(failed.value());
  stream->fireConnectionError(Orvo::Driftwing::ConnectionError::kUnknown);
  EXPECT_TRUE(store->isConnecting()) << "posted, not yet run";
  runPosted();
  EXPECT_FALSE(store->isConnecting());
  EXPECT_TRUE(failed.value());
  // A status report of the still unconnected stream keeps the failure.
  stream->fireConnectionStatus(false);
  runPosted();
  EXPECT_FALSE(store->isConnecting());
  EXPECT_TRUE(failed.value());
  stream->setConnected(true);
  stream->fireConnectionStatus(true);
  runPosted();
  EXPECT_FALSE(store->isConnecting());
  EXPECT_FALSE(failed.value());
  // Losing the connection after it had recovered is a new wait, not the old failure.
  stream->setConnected(false);
  stream->fireConnectionStatus(false);
  runPosted();
  EXPECT_TRUE(store->isConnecting()) << "connected since the failure: waiting again";

  struct Case {
    const char* name;
    std::function<void()> after;
  };
  const std::vector<Case> clearing = {
      {"stop", [&] { store->stop(); }},
      {"reset", [&] { store->reset(); }},
      {"a new start", [&] { store->play("space-1", "edge-1", "channel-2", ""); }},
  };
  for (const Case& test : clearing) {
    SCOPED_TRACE(test.name);
    // In the first round the store is still playing this channel, so the call is a repeat and the
    // same stream reports the error. The reset at the end of a round makes the next call a real
    // start.
    play();
    video()->fireConnectionError(Orvo::Driftwing::ConnectionError::kVideoEdgeOffline);
    runPosted();
    ASSERT_TRUE(failed.value());
    test.after();
    EXPECT_FALSE(failed.value());
    store->reset();
  }

  // An error of a stream already replaced changes nothing, nor does one reaching a stopped store.
  play();
  video()->fireConnectionError(Orvo::Driftwing::ConnectionError::kPermissionDenied);
  // The error of channel-2's or any earlier handle is already posted when this start replaces it,
  // so the store must tell at delivery that it belongs to a former stream.
  store->play("space-1", "edge-1", "channel-3", "");
  runPosted();
  EXPECT_FALSE(failed.value());
  EXPECT_TRUE(store->isConnecting());
  // Posted while playing and delivered after the stop, where it must not set the failure.
  video()->fireConnectionError(Orvo::Driftwing::ConnectionError::kPermissionDenied);
  store->stop();
  runPosted();
  EXPECT_FALSE(failed.value());
}

// When a video handle connects, relative to the store's first look at it.
enum class ConnectMoment { kAfterTheFirstRead, kJustBeforeTheStatusCallback, kJustAfterTheStatusCallback };

// A handle that joins a stream already connected, as a second cell or a new tab's does: it reports
// its status once, on another thread, at the given moment, and never again while the status holds.
class LateConnectingStream : public RecordingStream {
public:
  LateConnectingStream(Orvo::Driftwing::StreamRequestData request, ConnectMoment moment)
      : RecordingStream(std::move(request)), _moment(moment) {}

  // Returns the state from before the connection is made, so the first caller hears "not
  // connected" just when that stops being true. A store that reads first and installs its callback
  // later would miss the change.
  bool isConnected() const override {
    const bool connected = RecordingStream::isConnected();
    // The exchange lets this happen once, and it marks the read before connecting, so a read made
    // during connect() does not start it again.
    if (_moment == ConnectMoment::kAfterTheFirstRead && !_readOnce.exchange(true)) {
      const_cast<LateConnectingStream*>(this)->connect();
    }
    return connected;
  }
  void setConnectionStatusCallback(std::function<void(bool)> callback) override {
    // No callback is installed yet, so this report reaches nobody; the store can learn of it only
    // by asking the handle after installing its callback.
    if (_moment == ConnectMoment::kJustBeforeTheStatusCallback) {
      connect();
    }
    RecordingStream::setConnectionStatusCallback(std::move(callback));
    // Here the report arrives inside the store's own call that installs the callback.
    if (_moment == ConnectMoment::kJustAfterTheStatusCallback) {
      connect();
    }
  }

private:
  // The state is set before the report, because the store asks the handle and does not use the
  // callback's argument. It runs straight from the call that triggers it, so the moment is the
  // same in each run.
  void connect() {
    setConnected(true);
    fireConnectionStatus(true);
  }

  const ConnectMoment _moment;
  // Changed by the const isConnected(), hence mutable.
  mutable std::atomic<bool> _readOnce{false};
};

// Hands out late connecting video handles.
class LateConnectingService : public RecordingDriftwingService {
public:
  explicit LateConnectingService(ConnectMoment moment) : RecordingDriftwingService(nullptr), _moment(moment) {}

  // Audio requests take the normal way. For video the base call is skipped, so the request and the
  // stream are recorded here, which newest() needs to find the handle.
  std::shared_ptr<Orvo::Driftwing::IStream> createStream(const StreamRequestData& request) override {
    if (!request.id.ends_with("-live-video")) {
      return RecordingDriftwingService::createStream(request);
    }
    requests.push_back(request);
    auto stream = std::make_shared<LateConnectingStream>(request, _moment);
    streams.push_back(stream);
    return stream;
  }

private:
  const ConnectMoment _moment;
};

// However the connection report falls against the store taking the handle, a connected stream ends
// the connecting state, on the first start as on one that replaces the handle.
TEST(LiveStoreImplConnectTest, AConnectionReportedWhileTheHandleIsTakenIsNotLost) {
  const std::vector<std::pair<const char*, ConnectMoment>> moments = {
      {"after the first read", ConnectMoment::kAfterTheFirstRead},
      {"just before the status callback", ConnectMoment::kJustBeforeTheStatusCallback},
      {"just after the status callback", ConnectMoment::kJustAfterTheStatusCallback},
  };
  for (const auto& [name, moment] : moments) {
    SCOPED_TRACE(name);
    LateConnectingService service(moment);
    LiveStoreImpl store(service, nullptr);
    // The second channel replaces a handle that is already connected, so its start must become
    // connecting and leave that state on its own.
    for (const char* channel : {"channel-1", "channel-2"}) {
      SCOPED_TRACE(channel);
      store.play("space-1", "edge-1", channel, "");
      runPosted();
      // Makes sure that the late connection really took place; otherwise the next check would say
      // nothing about it.
      ASSERT_TRUE(service.newest("-live-video")->isConnected());
      EXPECT_FALSE(store.isConnecting());
    }
  }
}

TEST_F(LiveStoreImplTest, PostedCallsAreDroppedWithTheStore) {
  store->setHasStatistics(true);
  play();
  // Held here so that the handle outlives the store and its callbacks can be looked at afterwards.
  auto stream = video();
  stream->fireFrames({newFrame()});
  stream->fireStatistics("[]", "", 1);
  stream->fireConnectionStatus(true);
  // This destroys the store through its unique_ptr and is not the store's own reset(). The three
  // calls above are still in the event queue.
  store.reset();
  EXPECT_EQ(stream->count(Kind::kNullifyCallbacks), 1);
  EXPECT_FALSE(stream->hasFrameCallback());
  // Would run into the destroyed store if a posted call were not dropped along with it.
  runPosted();
}

// One picture of the given size, encoded as JPEG by the ffmpeg program.
std::string ffmpegJpeg(int width, int height) {
  // The process id keeps test programs that run at the same time from writing the same file.
  const auto file = std::filesystem::temp_directory_path() / ("live_store_" + std::to_string(::getpid()) + ".jpg");
  const std::string command = "ffmpeg -hide_banner -loglevel error -y -f lavfi -i testsrc=size=" +
                              std::to_string(width) + "x" + std::to_string(height) + " -frames:v 1 " + file.string();
  // Needs the ffmpeg program on the path. If it fails, the test is marked as failed and gets an
  // empty string, which the caller checks before going on.
  if (std::system(command.c_str()) != 0) {
    ADD_FAILURE() << command;
    return {};
  }
  std::ifstream input(file, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(input)), std::istreambuf_iterator<char>());
  std::filesystem::remove(file);
  return bytes;
}

TEST_F(LiveStoreImplTest, ThumbnailsAreDecodedOnTheStreamingThread) {
  play();
  std::vector<QImage> images;
  // Declared after the images, so it is destroyed first and its connection ends before the vector
  // that the lambda fills goes away.
  QObject receiver;
  QObject::connect(store.get(), &LiveStore::thumbnailFrame, &receiver,
                   [&](const QImage& image) { images.push_back(image); });
  Orvo::Driftwing::Thumbnail thumbnail;
  thumbnail.data = ffmpegJpeg(320, 180);
  ASSERT_FALSE(thumbnail.data.empty());
  video()->fireThumbnail(thumbnail);
  // Data that cannot be decoded gives no signal at all, so one image is expected from two
  // thumbnails.
  thumbnail.data = "not a picture at all";
  video()->fireThumbnail(thumbnail);
  runPosted();
  ASSERT_EQ(images.size(), 1u);
  EXPECT_EQ(images[0].size(), QSize(320, 180));
}

// Frames pour in from a decoding thread while the main thread plays, switches, stops and resets:
// the frame path's hand-over is what ThreadSanitizer checks here.
TEST_F(LiveStoreImplTest, FramesFromAnotherThreadWhileTheStoreChanges) {
  store->setQuality("AQ");
  play();
  FrameLog log(*store);
  // Guards the pointer to the current stream, which the main thread replaces while the decoding
  // thread reads it.
  std::mutex streamMutex;
  std::shared_ptr<RecordingStream> current = video();
  std::atomic<bool> running = true;
  std::atomic<int> fired = 0;
  std::thread decoder([&] {
    while (running) {
      // A copy of its own keeps the stream alive while frames are fired, even if the store lets go
      // of it meanwhile. The lock is not held during the call.
      std::shared_ptr<RecordingStream> stream;
      {
        std::lock_guard lock(streamMutex);
        stream = current;
      }
      stream->fireFrames({newFrame(), newFrame()});
      ++fired;
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  });
  for (int round = 0; round < 40; ++round) {
    // Each round is 100 ms on the store's clock, more than the 50 ms the gate holds frames back,
    // so frames can pass again in the round after a restart.
    now += 100;
    runPosted();
    // Switches in rounds 3, 13, 23 and 33, in turn to "LQ" and to "AQ".
    if (round % 10 == 3) {
      store->setQuality(round % 20 == 3 ? "LQ" : "AQ");
    }
    // Restarts in rounds 7, 17, 27 and 37. The decoding thread may still fire into the old stream
    // until the pointer is replaced, which the store has to bear.
    if (round % 10 == 7) {
      store->stop();
      play();
      std::lock_guard lock(streamMutex);
      current = video();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  running = false;
  // The thread has ended before the store is destroyed, so this test covers changes of a living
  // store and not its destruction under fire.
  decoder.join();
  store.reset();
  runPosted();
  EXPECT_GT(fired.load(), 0);
  EXPECT_FALSE(log.frames.empty());
}

TEST_F(LiveStoreImplTest, NothingPlaysAfterTheApplicationQuits) {
  play();
  // The timer fires only once exec() is running, so the quit is handled inside a real event loop,
  // and exec() then returns.
  QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit);
  QCoreApplication::exec();
  EXPECT_FALSE(store->isPlaying());
  // The handle is gone although the store itself still exists and nobody called stop() or reset().
  EXPECT_EQ(video(), nullptr) << "released";
  play();
  // The count stays at the two requests of the first start, so the later play() was refused.
  EXPECT_EQ(service.requests.size(), 2u);
  EXPECT_FALSE(store->isPlaying());
}

}  // namespace
}  // namespace desktop::videowall
