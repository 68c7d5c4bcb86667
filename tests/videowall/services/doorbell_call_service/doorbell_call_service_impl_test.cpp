/*
 * Drives the doorbell call service through whole calls, with doubles for the cloud, the store, the
 * windows and the ringer that write into one journal. A test rings, emits the store's or the
 * stream's signals as a user or the cloud would, and compares the entries that follow, so order
 * across the doubles is checked too. Taking the journal empties it, which limits the next
 * comparison to what happened since. An ended session goes only on a later turn of the event loop,
 * so tests spin before they expect its deletions or a new call.
 */
#include "fake_ring_bell_event_service.h"

#include <main_thread_test.h>
#include <videowall/checks/checks.h>
#include <videowall/services/doorbell_call_service/doorbell_call_service_impl.h>
#include <videowall/support/qt_message_capture.h>

#include <gtest/gtest.h>

#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace desktop::videowall {
namespace {

using test::QtMessageCapture;

using test::FakeRingBellEventService;
using test::Journal;

// Most of the store's actions only emit the signal the service listens to and write nothing, so
// the entries a test sees after accept() or reject() come from the service's reaction.
class FakeStore : public DoorbellCallContentStore {
public:
  // The cast gives the null pointer a type, which settles the base constructor to call.
  explicit FakeStore(Journal& journal) : DoorbellCallContentStore(static_cast<AbstractStore*>(nullptr)), _journal(journal) {}
  void resetVideoSink() override { _journal.push_back("video sink reset"); }
  void acceptCall() override { accept(); }
  void rejectCall() override { reject(); }
  void expandCallWindow() override { expand(); }
  void hangUp() override { Q_EMIT callEnded(); }
  QString deviceName() const override { return {}; }

  // What the windows' QML would do.
  void accept() { Q_EMIT callAccepted(); }
  void reject() { Q_EMIT callRejected(); }
  void expand() { Q_EMIT windowExpansionRequested(); }

private:
  Journal& _journal;
};

class FakeWindow : public SimpleWindow {
public:
  FakeWindow(Journal& journal, std::string name) : _journal(journal), _name(std::move(name)) {}
  // Closing and deletion are separate entries, so a test can see that a window closes at once but
  // is destroyed only later.
  ~FakeWindow() override { _journal.push_back(_name + " deleted"); }
  void close() override { _journal.push_back(_name + " closed"); }

private:
  Journal& _journal;
  std::string _name;
};

class FakeRinger : public CallRinger {
public:
  explicit FakeRinger(Journal& journal) : _journal(journal) {}
  void startRinging() override { _journal.push_back("ringing"); }
  void stopRinging() override { _journal.push_back("ringing stopped"); }

private:
  Journal& _journal;
};

class FakeFactory : public DoorbellCallComponentsFactory {
public:
  explicit FakeFactory(Journal& journal) : _journal(journal) {}

  // The entry is written before the answer is chosen, so a window that could not be made still
  // shows up as asked for.
  std::unique_ptr<SimpleWindow> createCallNotification(std::shared_ptr<DoorbellCallContentStore>) override {
    _journal.push_back("notification");
    return giveNotification ? std::make_unique<FakeWindow>(_journal, "notification") : nullptr;
  }
  std::shared_ptr<DoorbellCallContentStore> createCallContentStore(const std::string& space, const std::string& edge,
                                                                   const std::string& channel,
                                                                   const std::string& name) override {
    _journal.push_back("store " + space + "/" + edge + "/" + channel + " " + name);
    if (!giveStore) {
      return nullptr;
    }
    auto store = std::make_shared<FakeStore>(_journal);
    lastStore = store;
    return store;
  }
  std::unique_ptr<SimpleWindow> createCallWindow(std::shared_ptr<DoorbellCallContentStore>) override {
    _journal.push_back("call window");
    return giveCallWindow ? std::make_unique<FakeWindow>(_journal, "call window") : nullptr;
  }
  std::unique_ptr<CallRinger> createCallRinger() override { return std::make_unique<FakeRinger>(_journal); }

  bool giveStore = true;
  bool giveNotification = true;
  bool giveCallWindow = true;
  // Weak, so the factory does not keep a store alive after its session; store() then gives null.
  std::weak_ptr<FakeStore> lastStore;

private:
  Journal& _journal;
};

class DoorbellCallServiceImplTest : public MainThreadTest {
protected:
  void SetUp() override { checks::setDebugMode(false); }

  void ring() { service.processIncomingCall("space", "edge", "1", "Front door"); }
  std::shared_ptr<FakeStore> store() const { return factory->lastStore.lock(); }
  // What happened since the last look.
  Journal take() { return std::exchange(journal, {}); }
  // A ring is taken again once the ended session is gone.
  bool takesANewCall() {
    // Spinning lets the ended session go, and the take drops its last entries, such as
    // "notification deleted". An ignored ring then adds 0 entries and a full one adds the 4 of
    // kRinging; a lone "subscribe" is 1 and does not pass. The new call is left running, so a
    // caller that rings again must end it first.
    spin();
    take();
    ring();
    return take().size() > 1;
  }

  // Declared first and so destroyed last: the doubles hold references to it and may still write
  // while the service is torn down.
  Journal journal;
  FakeRingBellEventService ringBell{journal};
  std::shared_ptr<FakeFactory> factory = std::make_shared<FakeFactory>(journal);
  DoorbellCallServiceImpl service{ringBell, factory, nullptr};
};

const Journal kRinging = {"subscribe space/edge/1", "store space/edge/1 Front door", "notification", "ringing"};
// The entries of a call ended while the notification is up, without an accept or reject sent to
// the cloud.
const Journal kEnded = {"stream stopped", "ringing stopped", "notification closed"};

TEST_F(DoorbellCallServiceImplTest, ARingShowsTheNotificationAndRingsAndDecliningEndsTheCall) {
  ring();
  EXPECT_EQ(take(), kRinging);
  store()->reject();
  EXPECT_EQ(take(), (Journal{"reject space/edge/1", "stream stopped", "ringing stopped", "notification closed"}));
  spin();
  EXPECT_EQ(take(), (Journal{"notification deleted"}));
  EXPECT_TRUE(takesANewCall());
}

TEST_F(DoorbellCallServiceImplTest, ARingDuringACallIsIgnoredAlsoBeforeTheEndedCallIsGone) {
  QtMessageCapture capture;
  ring();
  take();
  ring();
  EXPECT_EQ(take(), Journal{});
  store()->hangUp();
  take();
  // Ended, but the session goes only on a later turn of the event loop.
  ring();
  EXPECT_EQ(take(), Journal{});
  int warnings = 0;
  for (const auto& message : capture.messages()) {
    warnings += message.type == QtWarningMsg &&
                message.text == "Doorbell call is already in progress. Ignoring new incoming call.";
  }
  // One warning for the ring during the call and one for the ring after the hang-up but before the
  // event loop turned.
  EXPECT_EQ(warnings, 2);
  EXPECT_TRUE(takesANewCall());
}

TEST_F(DoorbellCallServiceImplTest, AcceptingTellsTheCloudStopsRingingAndOpensTheCallWindowOnce) {
  ring();
  take();
  // Holding the stream keeps it alive after the session stops it, so that the late signal further
  // down still has a sender.
  const auto stream = ringBell.lastStream.lock();
  store()->accept();
  EXPECT_EQ(take(), (Journal{"accept space/edge/1", "stream stopped", "ringing stopped", "notification closed",
                             "video sink reset", "call window"}));
  // An answer elsewhere arriving late changes nothing: the call no longer listens.
  Q_EMIT stream->callAcceptedFromAnotherDevice();
  // The call window is already open, so expanding again must add no second "call window" entry.
  store()->expand();
  spin();
  EXPECT_EQ(take(), (Journal{"notification deleted"}));
  // Closing the call window hangs up.
  store()->hangUp();
  EXPECT_EQ(take(), (Journal{"call window closed"}));
  EXPECT_TRUE(takesANewCall());
}

TEST_F(DoorbellCallServiceImplTest, ExpandingKeepsRingingAndAcceptingThereOpensNoSecondWindow) {
  ring();
  take();
  store()->expand();
  // There is no "ringing stopped" here: the ring goes on in the call window until the call is
  // answered.
  EXPECT_EQ(take(), (Journal{"notification closed", "video sink reset", "call window"}));
  store()->accept();
  EXPECT_EQ(take(), (Journal{"accept space/edge/1", "stream stopped", "ringing stopped"}));
}

TEST_F(DoorbellCallServiceImplTest, AnAnswerElsewhereOrARefusedStreamEndsTheCallWithoutAnAnswerFromHere) {
  for (const auto signal : {&RingBellEventSubscription::callAcceptedFromAnotherDevice,
                            &RingBellEventSubscription::callDeclinedFromAnotherDevice,
                            &RingBellEventSubscription::errorOccurred}) {
    ring();
    take();
    // The temporary shared pointer lives to the end of the statement, so the stream survives the
    // emission even if the session drops it in response.
    Q_EMIT(ringBell.lastStream.lock().get()->*signal)();
    EXPECT_EQ(take(), kEnded);
    EXPECT_TRUE(takesANewCall());
    // takesANewCall() left a call running; unless it ends and its session goes, the ring of the
    // next round would be ignored.
    store()->hangUp();
    spin();
    take();
  }
}

TEST_F(DoorbellCallServiceImplTest, NobodyAnsweringEndsTheCallAfterTheTimeout) {
  ring();
  take();
  // The session's answer timeout: single-shot, 25 s from the ring. Shortened here to elapse now.
  service.shutdown();
  spin();
  take();
  QPointer<QTimer> timeout;
  // Built directly rather than through the service, so that its timer can be found among its
  // children and shortened.
  DoorbellCallServiceSession session(ringBell, *factory, "space", "edge", "1", "Front door");
  timeout = session.findChild<QTimer*>();
  ASSERT_NE(timeout, nullptr);
  EXPECT_TRUE(timeout->isActive());
  EXPECT_TRUE(timeout->isSingleShot());
  EXPECT_EQ(timeout->interval(), 25000);
  ASSERT_TRUE(session.processIncomingCall());
  take();
  // Changing the interval of a running timer restarts it, so it elapses about 10 ms from here.
  timeout->setInterval(10);
  ASSERT_TRUE(waitFor([&] { return journal.size() >= kEnded.size(); }));
  const Journal seen = take();
  // Only the first 3 entries are compared, since the deletion of the window may already have
  // followed them.
  EXPECT_EQ(Journal(seen.begin(), seen.begin() + static_cast<long>(kEnded.size())), kEnded);
}

TEST_F(DoorbellCallServiceImplTest, ACallThatCannotBeBuiltLeavesTheServiceIdleAndRingsNothing) {
  struct Case {
    const char* name;
    bool stream, store, notification;
    // The steps reached before the build fails, the failing one included.
    Journal built;
  };
  const std::vector<Case> cases = {
      {"no stream", false, true, true, {"subscribe space/edge/1"}},
      {"no store", true, false, true, {"subscribe space/edge/1", "store space/edge/1 Front door"}},
      {"no notification", true, true, false,
       {"subscribe space/edge/1", "store space/edge/1 Front door", "notification"}},
  };
  for (const Case& entry : cases) {
    SCOPED_TRACE(entry.name);
    QtMessageCapture capture;
    ringBell.giveStream = entry.stream;
    factory->giveStore = entry.store;
    factory->giveNotification = entry.notification;
    ring();
    Journal seen = take();
    // Compared as a prefix, because the clean-up after the failed step may add entries of its own.
    EXPECT_EQ(Journal(seen.begin(), seen.begin() + static_cast<long>(entry.built.size())), entry.built);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "ringing"), 0);
    // Checked without spinning first: a call that failed to build must let go of its stream at
    // once.
    EXPECT_EQ(ringBell.lastStream.lock(), nullptr);
    ringBell.giveStream = factory->giveStore = factory->giveNotification = true;
    EXPECT_TRUE(takesANewCall());
    store()->hangUp();
    spin();
    take();
  }
}

TEST_F(DoorbellCallServiceImplTest, ShuttingDownDuringACallClosesTheWindowsAndStopsRinging) {
  ring();
  take();
  service.shutdown();
  // A shutdown sends no reject to the cloud; the call ends here as it does when another device
  // answers.
  EXPECT_EQ(take(), kEnded);
  spin();
  EXPECT_EQ(take(), (Journal{"notification deleted"}));
}

TEST_F(DoorbellCallServiceImplTest, AnAcceptedCallWhoseWindowCannotOpenEndsSoTheNextRingIsTaken) {
  factory->giveCallWindow = false;
  ring();
  take();
  store()->accept();
  const Journal seen = take();
  // The window was asked for and refused, and nothing was journaled after that, so the proof that
  // the call ended is that the next ring is taken.
  EXPECT_EQ(seen.back(), "call window");
  EXPECT_TRUE(takesANewCall());
}

}  // namespace
}  // namespace desktop::videowall
