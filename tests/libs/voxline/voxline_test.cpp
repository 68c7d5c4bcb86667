#include "own_network.h"
#include "sip_peer_process.h"
#include "voxline_signals.h"

#include "voxline/desktop_aec.h"
#include "voxline/sip_context.h"
#include "voxline/voxline.h"

#include <audio_device/audio_device.h>

#include "logger/logger_capture.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QThread>
#include <QUuid>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

using namespace std::chrono_literals;
using testing::HasSubstr;
namespace vs = mosaiq::voxsip;

namespace {

class VoxlineTest : public testing::Test
{
protected:
  void SetUp() override
  {
    application();
    backend_ = std::make_shared<mosaiq::audio_device::NullBackend>();
    // The microphone hears a 400 Hz tone; what the speaker plays is measured.
    backend_->setSource([](void* buffer, size_t frames, const mosaiq::audio_device::StreamFormat& format) {
      if (format.isFloat)
        return;
      // Each input stream has a thread of its own, and its own tone.
      thread_local double phase = 0.0;
      auto* samples = static_cast<int16_t*>(buffer);
      for (size_t i = 0; i < frames * format.channels; ++i) {
        samples[i] = static_cast<int16_t>(6000 * std::sin(phase));
        phase += 2 * M_PI * 400 / format.sampleRate;
      }
    });
    backend_->setSink([this](const void* buffer, size_t frames, const mosaiq::audio_device::StreamFormat& format) {
      if (format.isFloat)
        return;
      const auto* samples = static_cast<const int16_t*>(buffer);
      size_t loud = 0;
      for (size_t i = 0; i < frames * format.channels; ++i)
        loud += std::abs(samples[i]) > 1000 ? 1 : 0;
      loudSamples_.fetch_add(loud);
    });
    mosaiq::audio_device::setBackend(backend_);
    password_ = QUuid::createUuid().toString(QUuid::WithoutBraces);
  }

  void TearDown() override
  {
    client_.reset();
    Voxline::tearDownContext();
    mosaiq::audio_device::setBackend(nullptr);
  }

  void startPeer(QStringList extra = {})
  {
    peer_ = std::make_unique<SipPeerProcess>(QStringList{QStringLiteral("--password"), password_} + extra);
  }

  QString account(const QString& parameters = {}) const
  {
    return QStringLiteral("<sip:alice@127.0.0.1:%1>%2").arg(peer_->port()).arg(parameters);
  }

  QString peerUri() const { return QStringLiteral("sip:bob@127.0.0.1:%1").arg(peer_->port()); }

  // A registered client.
  void initializeClient(const QString& parameters = {})
  {
    client_ = std::make_unique<Voxline>();
    signals_.attach(*client_);
    ASSERT_TRUE(client_->initialize(account(parameters), password_, QString()));
    ASSERT_TRUE(peer_->waitFor(QStringLiteral("REGISTERED")));
  }

  void establishCall()
  {
    ASSERT_TRUE(client_->call(peerUri()));
    ASSERT_TRUE(peer_->waitFor(QStringLiteral("ACK")));
    ASSERT_TRUE(signals_.waitUntil([this] { return signals_.established == 1; }));
  }

  // The RTP packets the peer received later than `seconds` after its last re-INVITE was answered.
  int packetsAfterAnswer(double seconds)
  {
    peer_->send(QStringLiteral("after %1").arg(seconds));
    const auto after = peer_->waitFor(QStringLiteral("AFTER "));
    return after ? after->section(QLatin1Char(' '), 1, 1).toInt() : -1;
  }

  // The RTP packets the peer received since its last re-INVITE was answered, once 20 have or 30 s
  // have passed.
  int packetsFlowAfterAnswer()
  {
    QElapsedTimer timer;
    timer.start();
    int packets = 0;
    while ((packets = packetsAfterAnswer(0)) < 20 && timer.elapsed() < 30000)
      std::this_thread::sleep_for(50ms);
    return packets;
  }

  // Whether the running call has lasted `seconds`, waiting up to 30 s.
  bool callLasts(unsigned seconds)
  {
    QElapsedTimer timer;
    timer.start();
    while (client_->callDuration() < seconds && timer.elapsed() < 30000)
      std::this_thread::sleep_for(20ms);
    return client_->callDuration() >= seconds;
  }

  // Whether the client has stopped calling, waiting up to 30 s.
  bool callEnds()
  {
    QElapsedTimer timer;
    timer.start();
    while (client_->isCalling() && timer.elapsed() < 30000)
      std::this_thread::sleep_for(20ms);
    return !client_->isCalling();
  }

  bool logged(const QString& text) const
  {
    for (const auto& record : capture_.records()) {
      if (record.message.contains(text))
        return true;
    }
    return false;
  }

  LoggerCapture capture_;
  std::shared_ptr<mosaiq::audio_device::NullBackend> backend_;
  std::atomic<size_t> loudSamples_{0};
  QString password_;
  std::unique_ptr<SipPeerProcess> peer_;
  std::unique_ptr<Voxline> client_;
  Signals signals_;
};

TEST_F(VoxlineTest, RegistersWithDigestAuthenticationAndNeverLogsThePassword)
{
  startPeer();
  initializeClient();
  EXPECT_TRUE(peer_->lines().contains(QStringLiteral("CHALLENGE")));
  EXPECT_TRUE(signals_.waitUntil([this] { return logged(QStringLiteral("[SIP] UA_EVENT REGISTER_OK message: 200 OK")); }));
  EXPECT_TRUE(logged(QStringLiteral("Sip client is ready")));
  client_.reset();
  // Dropping the agent unregisters it.
  EXPECT_TRUE(peer_->waitFor(QStringLiteral("UNREGISTERED")));
  for (const auto& record : capture_.records())
    EXPECT_THAT(record.message.toStdString(), testing::Not(HasSubstr(password_.toStdString())));
}

TEST_F(VoxlineTest, AccountLineWithoutAngleBracketsRegistersToo)
{
  startPeer();
  client_ = std::make_unique<Voxline>();
  ASSERT_TRUE(client_->initialize(QStringLiteral("sip:alice@127.0.0.1:%1").arg(peer_->port()), password_, QString()));
  EXPECT_TRUE(peer_->waitFor(QStringLiteral("REGISTERED")));
}

TEST_F(VoxlineTest, WrongPasswordFailsRegistration)
{
  startPeer();
  client_ = std::make_unique<Voxline>();
  ASSERT_TRUE(client_->initialize(account(), QStringLiteral("not-the-password"), QString()));
  EXPECT_TRUE(peer_->waitFor(QStringLiteral("AUTH_FAILED alice")));
  EXPECT_TRUE(signals_.waitUntil([this] {
    return logged(QStringLiteral("[SIP] UA_EVENT REGISTER_FAIL message: 401 Unauthorized"));
  }));
  for (const QString& line : peer_->lines())
    EXPECT_FALSE(line.startsWith(QStringLiteral("REGISTERED")));
  for (const auto& record : capture_.records())
    EXPECT_FALSE(record.message.contains(QStringLiteral("not-the-password")));
}

TEST_F(VoxlineTest, OutgoingCallCarriesAudioBothWaysAndHangsUp)
{
  startPeer();
  initializeClient();
  ASSERT_TRUE(client_->call(peerUri()));
  const auto invite = peer_->waitFor(QStringLiteral("INVITE "));
  ASSERT_TRUE(invite);
  // The offer: Opus, G.711 mu-law and A-law, and telephone events; the peer takes mu-law.
  EXPECT_TRUE(invite->endsWith(QStringLiteral("formats 96 0 8 101"))) << invite->toStdString();
  const auto offer = peer_->waitFor(QStringLiteral("OFFER "));
  ASSERT_TRUE(offer);
  // Opus goes out as one channel: the stack's configuration turns stereo off.
  EXPECT_TRUE(offer->contains(QStringLiteral("a=rtpmap:96 opus/48000/2\\r\\n"))) << offer->toStdString();
  EXPECT_TRUE(offer->contains(QStringLiteral("a=fmtp:96 stereo=0;sprop-stereo=0\\r\\n"))) << offer->toStdString();
  EXPECT_TRUE(offer->contains(QStringLiteral("a=rtpmap:101 telephone-event/8000\\r\\n"))) << offer->toStdString();
  ASSERT_TRUE(peer_->waitFor(QStringLiteral("ACK")));
  ASSERT_TRUE(signals_.waitUntil([this] { return signals_.established == 1; }));
  EXPECT_TRUE(client_->isCalling());
  EXPECT_FALSE(client_->call(peerUri()));
  EXPECT_TRUE(logged(QStringLiteral("Trying start already running call")));

  // Packets go out to the peer; the peer's tone comes back through the speaker.
  EXPECT_GE(peer_->waitForReceivedPackets(30), 30);
  EXPECT_TRUE(signals_.waitUntil([this] { return loudSamples_.load() > 4000; }, 30s));
  EXPECT_TRUE(callLasts(1));

  EXPECT_TRUE(client_->setMuted(true));
  EXPECT_TRUE(client_->isMuted());
  EXPECT_TRUE(logged(QStringLiteral("Sip call mute set to true")));

  EXPECT_TRUE(client_->hangUp());
  EXPECT_TRUE(peer_->waitFor(QStringLiteral("BYE")));
  EXPECT_FALSE(client_->isCalling());
  ASSERT_TRUE(signals_.waitUntil([this] { return signals_.finished >= 1; }, 30s));
  std::lock_guard lock(signals_.mutex);
  EXPECT_EQ(signals_.finished, 1);
  EXPECT_EQ(signals_.finishedOnMainThread, std::vector<bool>{true});
}

TEST_F(VoxlineTest, RecipientsThatWouldAddHeadersAreRefused)
{
  startPeer();
  initializeClient();
  for (const QString& recipient : {peerUri() + QStringLiteral("\r\nX-Injected: 1"),
                                   QStringLiteral("sip:bob@127.0.0.1>;evil=1"), QStringLiteral("sip:bob@"),
                                   QString()}) {
    EXPECT_FALSE(client_->call(recipient)) << recipient.toStdString();
  }
  EXPECT_TRUE(logged(QStringLiteral("Unable to establish call: 22")));
  EXPECT_FALSE(peer_->waitFor(QStringLiteral("INVITE "), 300ms));
  Voxline other;
  EXPECT_FALSE(other.initialize(account() + QStringLiteral("\r\nX-Injected: 1"), password_, QString()));
  EXPECT_TRUE(logged(QStringLiteral("Failed to allocate user with username ")));
}

TEST_F(VoxlineTest, PasswordInTheAccountLineIsNotLogged)
{
  startPeer();
  Voxline client;
  // A line the stack cannot read, carrying a password parameter.
  EXPECT_FALSE(client.initialize(QStringLiteral("<sip:alice@>;auth_pass=") + password_, password_, QString()));
  EXPECT_TRUE(logged(QStringLiteral("Failed to allocate user with username <sip:alice@>;auth_pass=***")));
  for (const auto& record : capture_.records())
    EXPECT_FALSE(record.message.contains(password_));
}

TEST_F(VoxlineTest, PeerHangsUp)
{
  startPeer();
  initializeClient();
  establishCall();
  peer_->send(QStringLiteral("bye"));
  ASSERT_TRUE(signals_.waitUntil([this] { return signals_.finished == 1; }));
  EXPECT_FALSE(client_->isCalling());
  std::lock_guard lock(signals_.mutex);
  EXPECT_EQ(signals_.finishedOnMainThread, std::vector<bool>{false});
  EXPECT_TRUE(logged(QStringLiteral("Sip call has finished")));
}

// The stack reports a call without its lock, so that a receiver may call back into the client; a
// client destroyed meanwhile waits for the report to end instead of freeing what the stack's thread
// still reads, and a receiver that destroys the client from inside the report does not wait for itself.
TEST_F(VoxlineTest, AClientDestroyedWhileItReportsTheCallWaitsForTheReport)
{
  startPeer();
  initializeClient();
  std::promise<void> reporting;
  std::atomic<bool> destroying{false};
  std::atomic<bool> reported{false};
  QObject::connect(client_.get(), &Voxline::connectionEstablished, client_.get(), [&] {
    reporting.set_value();
    while (!destroying.load())
      std::this_thread::yield();
    // Leaves a destructor that does not wait time to free the client before the report ends.
    std::this_thread::sleep_for(200ms);
    reported = true;
  }, Qt::DirectConnection);
  ASSERT_TRUE(client_->call(peerUri()));
  ASSERT_EQ(reporting.get_future().wait_for(30s), std::future_status::ready);
  destroying = true;
  client_.reset();
  EXPECT_TRUE(reported.load());
}

TEST_F(VoxlineTest, AReceiverOnTheStacksThreadMayResetTheClientFromInsideTheReport)
{
  startPeer();
  initializeClient();
  std::promise<void> resetDone;
  QObject::connect(client_.get(), &Voxline::connectionEstablished, client_.get(), [&] {
    client_->reset();
    resetDone.set_value();
  }, Qt::DirectConnection);
  ASSERT_TRUE(client_->call(peerUri()));
  ASSERT_EQ(resetDone.get_future().wait_for(30s), std::future_status::ready);
  EXPECT_FALSE(client_->isCalling());
}

// Every report the stack's thread makes without its lock, with the main thread dropping the client
// or tearing the stack down meanwhile: each waits for the report to end, also when a receiver has
// already reset the client from inside the report and no agent is left.
enum class Report { Established, DtmfResult, PeerHangUp };
enum class Drop { Destroy, Reset, TearDown };
struct InFlightCase
{
  const char* name;
  Report report;
  Drop drop;
  bool receiverResets = false;
};
class VoxlineInFlightTest : public VoxlineTest, public testing::WithParamInterface<InFlightCase>
{
};

TEST_P(VoxlineInFlightTest, TheMainThreadDroppingTheClientWaitsForTheReport)
{
  const InFlightCase& c = GetParam();
  startPeer(c.report == Report::DtmfResult ? QStringList{QStringLiteral("--info-codes"), QStringLiteral("202")}
                                           : QStringList{});
  initializeClient();
  std::promise<void> reporting;
  std::atomic<bool> entered{false};
  std::atomic<bool> dropping{false};
  std::atomic<bool> reported{false};
  const auto receiver = [&] {
    if (entered.exchange(true))
      return;
    if (c.receiverResets)
      client_->reset();
    reporting.set_value();
    while (!dropping.load())
      std::this_thread::yield();
    // Leaves a drop that does not wait time to free the client before the report ends.
    std::this_thread::sleep_for(200ms);
    reported = true;
  };
  switch (c.report) {
  case Report::Established:
    QObject::connect(client_.get(), &Voxline::connectionEstablished, client_.get(), receiver, Qt::DirectConnection);
    ASSERT_TRUE(client_->call(peerUri()));
    break;
  case Report::DtmfResult:
    QObject::connect(client_.get(), &Voxline::onDtmfStatus, client_.get(), receiver, Qt::DirectConnection);
    establishCall();
    ASSERT_TRUE(client_->sendDtmfCommand(QStringLiteral("12")));
    break;
  case Report::PeerHangUp:
    QObject::connect(client_.get(), &Voxline::callFinished, client_.get(), receiver, Qt::DirectConnection);
    establishCall();
    peer_->send(QStringLiteral("bye"));
    break;
  }
  ASSERT_EQ(reporting.get_future().wait_for(30s), std::future_status::ready);
  dropping = true;
  switch (c.drop) {
  case Drop::Destroy: client_.reset(); break;
  case Drop::Reset: client_->reset(); break;
  case Drop::TearDown: Voxline::tearDownContext(); break;
  }
  EXPECT_TRUE(reported.load());
  if (client_) {
    EXPECT_FALSE(client_->isCalling());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Reports, VoxlineInFlightTest,
    testing::Values(InFlightCase{"EstablishedDestroy", Report::Established, Drop::Destroy},
                    InFlightCase{"EstablishedReset", Report::Established, Drop::Reset},
                    InFlightCase{"EstablishedTearDown", Report::Established, Drop::TearDown},
                    InFlightCase{"DtmfResultDestroy", Report::DtmfResult, Drop::Destroy},
                    InFlightCase{"DtmfResultReset", Report::DtmfResult, Drop::Reset},
                    InFlightCase{"DtmfResultTearDown", Report::DtmfResult, Drop::TearDown},
                    InFlightCase{"PeerHangUpDestroy", Report::PeerHangUp, Drop::Destroy},
                    InFlightCase{"PeerHangUpReset", Report::PeerHangUp, Drop::Reset},
                    InFlightCase{"PeerHangUpTearDown", Report::PeerHangUp, Drop::TearDown},
                    InFlightCase{"EstablishedResetByTheReceiverDestroy", Report::Established, Drop::Destroy, true},
                    InFlightCase{"PeerHangUpResetByTheReceiverDestroy", Report::PeerHangUp, Drop::Destroy, true}),
    [](const testing::TestParamInfo<InFlightCase>& info) { return std::string(info.param.name); });

// A client reset from inside a report on the stack's thread initializes again and reports its next call.
TEST_F(VoxlineTest, AClientResetFromInsideTheReportReportsItsNextCall)
{
  startPeer();
  initializeClient();
  std::atomic<int> reports{0};
  // Set once the reset is done: the client is not used from two threads at once.
  std::atomic<bool> resetDone{false};
  QObject::connect(client_.get(), &Voxline::connectionEstablished, client_.get(), [&] {
    if (reports.fetch_add(1) == 0) {
      client_->reset();
      resetDone = true;
    }
  }, Qt::DirectConnection);
  ASSERT_TRUE(client_->call(peerUri()));
  ASSERT_TRUE(signals_.waitUntil([&] { return resetDone.load(); }));
  EXPECT_FALSE(client_->isCalling());
  ASSERT_TRUE(client_->initialize(account(), password_, QString()));
  ASSERT_TRUE(peer_->waitFor(QStringLiteral("REGISTERED")));
  ASSERT_TRUE(client_->call(peerUri()));
  ASSERT_TRUE(signals_.waitUntil([this] { return signals_.established == 2; }));
  EXPECT_TRUE(client_->isCalling());
}

// A receiver on the stack's thread may hang up from inside the report of the call's establishment:
// the peer hears the end, the receivers hear it on that thread, and the next call is reported.
TEST_F(VoxlineTest, AReceiverOnTheStacksThreadMayHangUpFromInsideTheReport)
{
  startPeer();
  initializeClient();
  std::atomic<int> reports{0};
  // hangUp's answer, once it has returned (it reports the end before it does): -1 until then.
  std::atomic<int> hungUp{-1};
  QObject::connect(client_.get(), &Voxline::connectionEstablished, client_.get(), [&] {
    if (reports.fetch_add(1) == 0)
      hungUp = client_->hangUp() ? 1 : 0;
  }, Qt::DirectConnection);
  ASSERT_TRUE(client_->call(peerUri()));
  ASSERT_TRUE(peer_->waitFor(QStringLiteral("BYE")));
  ASSERT_TRUE(signals_.waitUntil([&] { return signals_.finished == 1 && hungUp.load() != -1; }));
  EXPECT_EQ(hungUp.load(), 1);
  EXPECT_FALSE(client_->isCalling());
  {
    std::lock_guard lock(signals_.mutex);
    EXPECT_EQ(signals_.finishedOnMainThread, std::vector<bool>{false});
  }
  ASSERT_TRUE(client_->call(peerUri()));
  ASSERT_TRUE(signals_.waitUntil([this] { return signals_.established == 2; }));
}

TEST_F(VoxlineTest, BusyPeerEndsTheCall)
{
  startPeer({QStringLiteral("--answer"), QStringLiteral("busy")});
  initializeClient();
  ASSERT_TRUE(client_->call(peerUri()));
  ASSERT_TRUE(signals_.waitUntil([this] { return signals_.finished == 1; }));
  EXPECT_TRUE(logged(QStringLiteral("[SIP] Call event CALL_EVENT_CLOSED 486 Busy Here")));
  std::lock_guard lock(signals_.mutex);
  EXPECT_EQ(signals_.established, 0);
}

// A call that comes without SDP (RFC 3261, section 13.2.1) is answered with an offer of Voxline's own,
// sendrecv on its RTP port; the peer's answer comes in the ACK and the audio flows.
TEST_F(VoxlineTest, IncomingCallWithoutOfferIsAnsweredWithOne)
{
  startPeer();
  initializeClient(QStringLiteral(";answermode=auto"));
  peer_->send(QStringLiteral("invite offerless"));
  const auto port = peer_->waitFor(QStringLiteral("OFFERED_PORT "));
  ASSERT_TRUE(port);
  EXPECT_GT(port->section(QLatin1Char(' '), 1, 1).toInt(), 0) << port->toStdString();
  const auto answered = peer_->waitFor(QStringLiteral("ANSWERED "));
  ASSERT_TRUE(answered);
  // The formats of Voxline's own calls' offers.
  EXPECT_EQ(answered->toStdString(), "ANSWERED 200 formats 96 0 8 101");
  EXPECT_TRUE(client_->isCalling());
  EXPECT_GE(peer_->waitForReceivedPackets(20), 20);
  EXPECT_TRUE(client_->hangUp());
}

TEST_F(VoxlineTest, IncomingCallIsAnsweredAndCarriesAudio)
{
  startPeer();
  initializeClient(QStringLiteral(";answermode=auto"));
  peer_->send(QStringLiteral("invite"));
  const auto answered = peer_->waitFor(QStringLiteral("ANSWERED "));
  ASSERT_TRUE(answered);
  // The answer keeps the peer's offer of mu-law and telephone events.
  EXPECT_EQ(*answered, QStringLiteral("ANSWERED 200 formats 0 101"));
  EXPECT_TRUE(client_->isCalling());
  EXPECT_GE(peer_->waitForReceivedPackets(20), 20);
  peer_->send(QStringLiteral("bye"));
  EXPECT_TRUE(callEnds());
  EXPECT_TRUE(logged(QStringLiteral("[SIP] UA_EVENT CALL_CLOSED")));
}

// A re-INVITE of the peer that names its codecs in another order leaves the running one, mu-law here,
// in place: Voxline's packets keep its payload type and size, its answer names it first, and the
// peer's tone, still mu-law, goes on being heard.
TEST_F(VoxlineTest, ReofferInAnotherOrderKeepsTheRunningCodec)
{
  startPeer();
  initializeClient();
  establishCall();
  ASSERT_TRUE(signals_.waitUntil([this] { return loudSamples_.load() > 4000; }));
  peer_->send(QStringLiteral("reoffer 96 8 0 101"));
  const auto answered = peer_->waitFor(QStringLiteral("REANSWERED "));
  ASSERT_TRUE(answered);
  EXPECT_TRUE(answered->startsWith(QStringLiteral("REANSWERED 200 formats 0 "))) << answered->toStdString();
  // Another second of the peer's tone after the re-offer.
  const size_t heard = loudSamples_.load();
  EXPECT_TRUE(signals_.waitUntil([&] { return loudSamples_.load() > heard + 8000; }));
  peer_->send(QStringLiteral("kinds"));
  const auto kinds = peer_->waitFor(QStringLiteral("KINDS "));
  ASSERT_TRUE(kinds);
  // Only mu-law's payload type, each packet 20 ms of it: 160 bytes at 8 kHz.
  const QStringList seen = kinds->mid(6).split(QLatin1Char(' '), Qt::SkipEmptyParts);
  ASSERT_EQ(seen.size(), 1) << kinds->toStdString();
  EXPECT_EQ(seen[0].section(QLatin1Char(':'), 0, 0), QStringLiteral("0/160")) << kinds->toStdString();
  EXPECT_GE(seen[0].section(QLatin1Char(':'), 1, 1).toInt(), 40) << kinds->toStdString();
  EXPECT_TRUE(client_->hangUp());
}

struct HoldCase
{
  const char* name;
  const char* hold;      // how the peer holds the call: its direction, or "zero" for the address 0.0.0.0
  const char* answered;  // the direction Voxline answers the hold with
};

void PrintTo(const HoldCase& c, std::ostream* os) { *os << c.name; }

class VoxlineHoldTest : public VoxlineTest, public testing::WithParamInterface<HoldCase>
{
};

// A peer that puts the call on hold (RFC 3264, section 8.4) is answered with a direction that sends
// nothing, and Voxline's packets stop reaching it within half a second of that answer; a re-offer
// that takes the call back is answered sendrecv, and the packets flow again.
TEST_P(VoxlineHoldTest, HeldCallSendsNothingUntilResumed)
{
  const HoldCase& c = GetParam();
  startPeer();
  initializeClient();
  establishCall();
  ASSERT_GE(peer_->waitForReceivedPackets(20), 20);

  peer_->send(QStringLiteral("hold %1").arg(QString::fromLatin1(c.hold)));
  const auto held = peer_->waitFor(QStringLiteral("REANSWERED "));
  ASSERT_TRUE(held);
  EXPECT_TRUE(held->startsWith(QStringLiteral("REANSWERED 200 "))) << held->toStdString();
  EXPECT_TRUE(held->endsWith(QStringLiteral(" direction %1").arg(QString::fromLatin1(c.answered))))
      << held->toStdString();
  // Two seconds of the held call: a span of silence, not a wait for an event.
  std::this_thread::sleep_for(2000ms);
  EXPECT_EQ(packetsAfterAnswer(0.5), 0);
  EXPECT_TRUE(client_->isCalling());

  peer_->send(QStringLiteral("resume"));
  const auto resumed = peer_->waitFor(QStringLiteral("REANSWERED "));
  ASSERT_TRUE(resumed);
  EXPECT_TRUE(resumed->endsWith(QStringLiteral(" direction sendrecv"))) << resumed->toStdString();
  EXPECT_GE(packetsFlowAfterAnswer(), 20);
  EXPECT_TRUE(client_->hangUp());
}

INSTANTIATE_TEST_SUITE_P(Holds, VoxlineHoldTest,
                         testing::Values(HoldCase{"SendOnly", "sendonly", "recvonly"},
                                         HoldCase{"Inactive", "inactive", "inactive"},
                                         HoldCase{"SessionLevelSendOnly", "session-sendonly", "recvonly"},
                                         HoldCase{"ZeroAddress", "zero", "recvonly"}),
                         [](const testing::TestParamInfo<HoldCase>& info) { return std::string(info.param.name); });

// A peer may take a held call back with a re-INVITE that carries no SDP (RFC 3261, section 14.2): the
// answer then offers the call as Voxline would have it, sendrecv on its RTP port, the peer's answer
// comes in the ACK, and the packets flow again.
TEST_F(VoxlineTest, HeldCallResumesThroughAReinviteWithoutOffer)
{
  startPeer();
  initializeClient();
  establishCall();
  ASSERT_GE(peer_->waitForReceivedPackets(20), 20);
  peer_->send(QStringLiteral("hold sendonly"));
  const auto held = peer_->waitFor(QStringLiteral("REANSWERED "));
  ASSERT_TRUE(held);
  EXPECT_TRUE(held->endsWith(QStringLiteral(" direction recvonly"))) << held->toStdString();

  peer_->send(QStringLiteral("offerless"));
  const auto port = peer_->waitFor(QStringLiteral("OFFERED_PORT "));
  ASSERT_TRUE(port);
  EXPECT_GT(port->section(QLatin1Char(' '), 1, 1).toInt(), 0) << port->toStdString();
  const auto offered = peer_->waitFor(QStringLiteral("REANSWERED "));
  ASSERT_TRUE(offered);
  EXPECT_TRUE(offered->startsWith(QStringLiteral("REANSWERED 200 formats 0 "))) << offered->toStdString();
  EXPECT_TRUE(offered->endsWith(QStringLiteral(" direction sendrecv"))) << offered->toStdString();
  EXPECT_GE(packetsFlowAfterAnswer(), 20);
  EXPECT_TRUE(client_->hangUp());
}

struct SendCase
{
  const char* name;
  QString command;
  QString infoCodes;
  QStringList bodies;
  std::vector<bool> statuses;
  QString logText;
};

void PrintTo(const SendCase& c, std::ostream* os) { *os << c.name; }

class VoxlineDtmfSendTest : public VoxlineTest, public testing::WithParamInterface<SendCase>
{
};

TEST_P(VoxlineDtmfSendTest, SendsOneInfoPerDigitAfterEachAnswer)
{
  const SendCase& c = GetParam();
  startPeer({QStringLiteral("--info-codes"), c.infoCodes});
  initializeClient();
  establishCall();
  ASSERT_TRUE(client_->sendDtmfCommand(c.command));
  for (const QString& body : c.bodies) {
    const auto info = peer_->waitFor(QStringLiteral("INFO "));
    ASSERT_TRUE(info);
    EXPECT_EQ(*info, QStringLiteral("INFO application/dtmf-relay ") + body);
  }
  const size_t statuses = c.statuses.size();
  EXPECT_TRUE(signals_.waitUntil([&] { return signals_.dtmf.size() >= statuses; }, 30s));
  // Nothing more may go out, nor be reported, over this span.
  std::this_thread::sleep_for(500ms);
  EXPECT_FALSE(peer_->waitFor(QStringLiteral("INFO "), 0ms));
  {
    std::lock_guard lock(signals_.mutex);
    EXPECT_EQ(signals_.dtmf, c.statuses);
  }
  if (!c.logText.isEmpty()) {
    EXPECT_TRUE(logged(c.logText)) << c.logText.toStdString();
  }
  // The queue is free again: a new sequence is taken.
  EXPECT_TRUE(client_->sendDtmfCommand(QStringLiteral("5")));
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, VoxlineDtmfSendTest,
    testing::Values(
        SendCase{"ThreeDigitsConfirmed", QStringLiteral("12#"), QStringLiteral("200"),
                 {QStringLiteral("'Signal=1\\r\\nDuration=250\\r\\n'"), QStringLiteral("'Signal=2\\r\\nDuration=250\\r\\n'"),
                  QStringLiteral("'Signal=#\\r\\nDuration=250\\r\\n'")},
                 {},
                 QStringLiteral("Sending dtmf command 12#")},
        SendCase{"LowerCaseKeptInTheBody", QStringLiteral("a"), QStringLiteral("200"),
                 {QStringLiteral("'Signal=a\\r\\nDuration=250\\r\\n'")}, {}, {}},
        SendCase{"AcceptedButNot200Fails", QStringLiteral("12"), QStringLiteral("202"),
                 {QStringLiteral("'Signal=1\\r\\nDuration=250\\r\\n'")},
                 {false},
                 QStringLiteral("[SIP] Call event CALL_EVENT_DTMF_TRANSFER_FAILED sending DTMF INFO failed (scode: 202)")},
        SendCase{"RefusedDigitStopsTheSequence", QStringLiteral("1x3"), QStringLiteral("200"),
                 {QStringLiteral("'Signal=1\\r\\nDuration=250\\r\\n'")},
                 {false},
                 QStringLiteral("failed to send DTMF digit. digit: x err:22")}),
    [](const testing::TestParamInfo<SendCase>& info) { return std::string(info.param.name); });

struct ReceiveCase
{
  const char* name;
  QString body;
  std::vector<bool> statuses;
  QString logText;
};

void PrintTo(const ReceiveCase& c, std::ostream* os) { *os << c.name; }

class VoxlineDtmfReceiveTest : public VoxlineTest, public testing::WithParamInterface<ReceiveCase>
{
};

TEST_P(VoxlineDtmfReceiveTest, ReportsDigitsOfThePeer)
{
  const ReceiveCase& c = GetParam();
  startPeer();
  initializeClient();
  establishCall();
  peer_->send(QStringLiteral("info ") + c.body);
  const auto response = peer_->waitFor(QStringLiteral("RESPONSE INFO "));
  ASSERT_TRUE(response);
  const size_t statuses = c.statuses.size();
  EXPECT_TRUE(signals_.waitUntil([&] { return signals_.dtmf.size() >= statuses; }, 30s));
  // No further report over this span.
  std::this_thread::sleep_for(200ms);
  {
    std::lock_guard lock(signals_.mutex);
    EXPECT_EQ(signals_.dtmf, c.statuses);
  }
  EXPECT_EQ(*response, c.statuses.empty() ? QStringLiteral("RESPONSE INFO 400") : QStringLiteral("RESPONSE INFO 200"));
  if (!c.logText.isEmpty()) {
    EXPECT_TRUE(logged(c.logText)) << c.logText.toStdString();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Digits, VoxlineDtmfReceiveTest,
    testing::Values(ReceiveCase{"One", QStringLiteral("Signal=1\\r\\nDuration=160\\r\\n"), {true},
                                QStringLiteral("DTMF digit received: 1")},
                    ReceiveCase{"Two", QStringLiteral("Signal= 2\\r\\nDuration= 160\\r\\n"), {false}, {}},
                    ReceiveCase{"LowerCaseArrivesUpperCase", QStringLiteral("Signal=a\\r\\nDuration=100\\r\\n"),
                                {false}, QStringLiteral("DTMF digit received: A")},
                    ReceiveCase{"BadBodyIsRefused", QStringLiteral("Signal=x\\r\\nDuration=100\\r\\n"), {}, {}}),
    [](const testing::TestParamInfo<ReceiveCase>& info) { return std::string(info.param.name); });

TEST_F(VoxlineTest, TelephoneEventsReportTheDigitAndItsRelease)
{
  startPeer();
  initializeClient();
  establishCall();
  peer_->send(QStringLiteral("rtpevent 1"));
  ASSERT_TRUE(peer_->waitFor(QStringLiteral("EVENT_SENT 1")));
  // The digit when the event starts, the key-release code when it ends: only the first is a '1'.
  ASSERT_TRUE(signals_.waitUntil([this] { return signals_.dtmf.size() >= 2; }, 30s));
  // No third report over this span.
  std::this_thread::sleep_for(200ms);
  std::lock_guard lock(signals_.mutex);
  EXPECT_EQ(signals_.dtmf, (std::vector<bool>{true, false}));
}

// RTP from another address than the negotiated peer's is dropped: a stranger who finds the port presses no
// keys.
TEST_F(VoxlineTest, TelephoneEventsFromAnotherSourceAreDropped)
{
  startPeer();
  initializeClient();
  establishCall();
  peer_->send(QStringLiteral("strangerevent 1"));
  ASSERT_TRUE(peer_->waitFor(QStringLiteral("EVENT_SENT 1")));
  peer_->send(QStringLiteral("rtpevent 2"));
  ASSERT_TRUE(peer_->waitFor(QStringLiteral("EVENT_SENT 2")));
  // Only the peer's '2' arrives, with its release: neither report is a '1'.
  ASSERT_TRUE(signals_.waitUntil([this] { return signals_.dtmf.size() >= 2; }, 30s));
  // No third report over this span.
  std::this_thread::sleep_for(200ms);
  std::lock_guard lock(signals_.mutex);
  EXPECT_EQ(signals_.dtmf, (std::vector<bool>{false, false}));
  EXPECT_FALSE(logged(QStringLiteral("DTMF digit received: 1")));
}

struct MediaSourceCase
{
  const char* name;
  const char* source; // the peer's --media-source
  bool strangerFirst;  // a stranger's audio arrives just before the peer's first packet
};

void PrintTo(const MediaSourceCase& c, std::ostream* os) { *os << c.name; }

class VoxlineMediaSourceTest : public VoxlineTest, public testing::WithParamInterface<MediaSourceCase>
{
};

// A peer behind a NAT or a media relay sends its RTP from another port, or another address, than its SDP
// names: its tone is heard all the same, and it receives the call's packets where its SDP says. A
// stranger who sends from yet another address afterwards still presses no keys, nor one who sent first
// while the peer speaks from its signalled address.
TEST_P(VoxlineMediaSourceTest, PeerSendingFromAnotherSourceIsHeard)
{
  QStringList arguments{QStringLiteral("--media-source"), QString::fromLatin1(GetParam().source)};
  if (GetParam().strangerFirst)
    arguments.append(QStringLiteral("--stranger-first"));
  startPeer(arguments);
  initializeClient();
  establishCall();
  EXPECT_GE(peer_->waitForReceivedPackets(30), 30);
  EXPECT_TRUE(signals_.waitUntil([this] { return loudSamples_.load() > 4000; }, 30s));
  peer_->send(QStringLiteral("strangerevent 1"));
  ASSERT_TRUE(peer_->waitFor(QStringLiteral("EVENT_SENT 1")));
  peer_->send(QStringLiteral("rtpevent 2"));
  ASSERT_TRUE(peer_->waitFor(QStringLiteral("EVENT_SENT 2")));
  ASSERT_TRUE(signals_.waitUntil([this] { return signals_.dtmf.size() >= 2; }, 30s));
  EXPECT_FALSE(logged(QStringLiteral("DTMF digit received: 1")));
  EXPECT_TRUE(client_->hangUp());
}

INSTANTIATE_TEST_SUITE_P(Sources, VoxlineMediaSourceTest,
                         testing::Values(MediaSourceCase{"SecondPortOfTheSignalledAddress", "second", false},
                                         MediaSourceCase{"AnotherAddress", "127.0.0.3", false},
                                         MediaSourceCase{"SignalledAddressAfterAStranger", "second", true}),
                         [](const testing::TestParamInfo<MediaSourceCase>& info) { return std::string(info.param.name); });

// A callee that plays a tone as early media (183 Session Progress with SDP) before it answers is heard
// before its 200; the 200's SDP is then the answer, and the call's packets go to the port it names.
TEST_F(VoxlineTest, EarlyMediaIsHeardBeforeTheAnswer)
{
  startPeer({QStringLiteral("--answer"), QStringLiteral("early")});
  initializeClient();
  ASSERT_TRUE(client_->call(peerUri()));
  ASSERT_TRUE(peer_->waitFor(QStringLiteral("EARLY")));
  EXPECT_TRUE(signals_.waitUntil([this] { return loudSamples_.load() > 4000; }, 30s));
  EXPECT_EQ(signals_.established, 0);
  EXPECT_TRUE(client_->isCalling());
  peer_->send(QStringLiteral("answer"));
  ASSERT_TRUE(peer_->waitFor(QStringLiteral("ACK")));
  ASSERT_TRUE(signals_.waitUntil([this] { return signals_.established == 1; }));
  EXPECT_GE(peer_->waitForReceivedPackets(30), 30);
  const size_t heard = loudSamples_.load();
  EXPECT_TRUE(signals_.waitUntil([&] { return loudSamples_.load() > heard + 4000; }, 30s));
  EXPECT_TRUE(client_->hangUp());
}

// The SDES key of the first a=crypto line in an SDP the peer printed, or nothing.
QString sdesKeyOf(const QString& sdp)
{
  const QRegularExpressionMatch match =
      QRegularExpression(QStringLiteral("a=crypto:\\d+ \\S+ inline:([A-Za-z0-9+/=]+)")).match(sdp);
  return match.hasMatch() ? match.captured(1) : QString();
}

// A peer that offers a new SRTP key mid-call is answered with a new key of this side's own: a send context
// started again with the same key would repeat its key and index pairs. A re-offer with the same key keeps
// the running contexts and their key.
TEST_F(VoxlineTest, NewPeerKeyIsAnsweredWithANewLocalKey)
{
  startPeer({QStringLiteral("--crypto")});
  initializeClient(QStringLiteral(";mediaenc=srtp"));
  ASSERT_TRUE(client_->call(peerUri()));
  const auto offer = peer_->waitFor(QStringLiteral("OFFER "));
  ASSERT_TRUE(offer);
  const QString offered = sdesKeyOf(*offer);
  ASSERT_FALSE(offered.isEmpty()) << offer->toStdString();
  ASSERT_TRUE(peer_->waitFor(QStringLiteral("ACK")));
  ASSERT_TRUE(signals_.waitUntil([this] { return logged(QStringLiteral("[SIP] srtp: audio is encrypted")); }));

  peer_->send(QStringLiteral("reoffer 0 101"));
  const auto kept = peer_->waitFor(QStringLiteral("REANSWER "));
  ASSERT_TRUE(kept);
  EXPECT_EQ(sdesKeyOf(*kept), offered) << kept->toStdString();

  QStringList keys{offered};
  for (int rekeying = 0; rekeying < 2; ++rekeying) {
    peer_->send(QStringLiteral("rekey"));
    const auto renewed = peer_->waitFor(QStringLiteral("REANSWER "));
    ASSERT_TRUE(renewed);
    const QString key = sdesKeyOf(*renewed);
    ASSERT_FALSE(key.isEmpty()) << renewed->toStdString();
    EXPECT_FALSE(keys.contains(key)) << renewed->toStdString();
    keys.append(key);
  }
  EXPECT_TRUE(client_->isCalling());
  EXPECT_TRUE(client_->hangUp());
}

// A call this agent did not start is refused at once, and the agent's own call goes ahead.
TEST_F(VoxlineTest, UnsolicitedInviteIsBusyAndNeverBlocksACall)
{
  startPeer();
  initializeClient();
  peer_->send(QStringLiteral("invite"));
  const auto rejected = peer_->waitFor(QStringLiteral("REJECTED "));
  ASSERT_TRUE(rejected);
  EXPECT_EQ(*rejected, QStringLiteral("REJECTED 486"));
  EXPECT_FALSE(client_->isCalling());
  establishCall();
  EXPECT_FALSE(logged(QStringLiteral("Trying start already running call")));
}

struct PlainPeerCase
{
  const char* name;
  const char* parameters;
  bool incoming;
  bool established;
  const char* offerHas;   // outgoing: in Voxline's offer
  const char* peerSees;   // the peer's report of how the call went
  const char* voxlineLogs;
};

void PrintTo(const PlainPeerCase& c, std::ostream* os) { *os << c.name; }

class VoxlinePlainPeerTest : public VoxlineTest, public testing::WithParamInterface<PlainPeerCase>
{
};

// The test peer speaks plain RTP only. An account that allows plain media ("srtp") talks with it and
// says so in its log; one that requires encryption ("srtp-mand") never carries a call with it.
TEST_P(VoxlinePlainPeerTest, EncryptionFollowsTheAccount)
{
  const PlainPeerCase& c = GetParam();
  startPeer();
  initializeClient(QString::fromLatin1(c.parameters));
  if (c.incoming) {
    peer_->send(QStringLiteral("invite"));
  } else {
    ASSERT_TRUE(client_->call(peerUri()));
    const auto offer = peer_->waitFor(QStringLiteral("OFFER "));
    ASSERT_TRUE(offer);
    EXPECT_TRUE(offer->contains(QString::fromLatin1(c.offerHas))) << offer->toStdString();
    EXPECT_TRUE(offer->contains(QStringLiteral("a=crypto:1 AES_CM_128_HMAC_SHA1_80 inline:"))) << offer->toStdString();
  }
  const auto seen = peer_->waitFor(QString::fromLatin1(c.peerSees));
  ASSERT_TRUE(seen);
  EXPECT_TRUE(signals_.waitUntil([this] { return logged(QStringLiteral("[SIP] srtp: the peer offers no usable SDES crypto")); }));
  EXPECT_TRUE(logged(QString::fromLatin1(c.voxlineLogs)));
  if (c.established) {
    const bool incoming = c.incoming;
    ASSERT_TRUE(signals_.waitUntil([&] { return client_->isCalling() && (incoming || signals_.established == 1); }));
    EXPECT_GE(peer_->waitForReceivedPackets(20), 20);
  } else {
    EXPECT_TRUE(callEnds());
    EXPECT_EQ(signals_.established, 0);
    if (!c.incoming) {
      EXPECT_TRUE(signals_.waitUntil([this] { return signals_.finished == 1; }));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Accounts, VoxlinePlainPeerTest,
    testing::Values(
        PlainPeerCase{"OptionalCallsInClear", ";mediaenc=srtp", false, true, " RTP/AVP ", "ACK",
                      "the account allows plain RTP, audio is not encrypted"},
        PlainPeerCase{"RequiredEndsTheCall", ";mediaenc=srtp-mand", false, false, " RTP/SAVP ", "BYE",
                      "the account requires media encryption"},
        PlainPeerCase{"OptionalAnswersInClear", ";mediaenc=srtp;answermode=auto", true, true, "", "ANSWERED 200",
                      "the account allows plain RTP, audio is not encrypted"},
        PlainPeerCase{"RequiredRefusesTheCall", ";mediaenc=srtp-mand;answermode=auto", true, false, "",
                      "REJECTED 488", "the account requires media encryption"}),
    [](const testing::TestParamInfo<PlainPeerCase>& info) { return std::string(info.param.name); });

class VoxlineMediaEncryptionTest : public VoxlineTest, public testing::WithParamInterface<const char*>
{
};

// Kinds of media encryption this stack does not speak are refused with the account, never turned into
// calls in clear.
TEST_P(VoxlineMediaEncryptionTest, UnavailableKindRefusesTheAccount)
{
  startPeer();
  Voxline client;
  EXPECT_FALSE(client.initialize(account(QStringLiteral(";mediaenc=%1").arg(QString::fromLatin1(GetParam()))), password_,
                                 QString()));
  EXPECT_TRUE(logged(QStringLiteral("[SIP] account: media encryption '%1' is not available").arg(QString::fromLatin1(GetParam()))));
  EXPECT_FALSE(client.isCalling());
}

INSTANTIATE_TEST_SUITE_P(Kinds, VoxlineMediaEncryptionTest, testing::Values("dtls_srtp", "zrtp", "srtp-mandf"),
                         [](const testing::TestParamInfo<const char*>& info) {
                           std::string name = info.param;
                           for (char& ch : name)
                             ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                           return name;
                         });

// The loudest sample of a 16-bit WAV file, or of its last `tailSeconds` when given, as Python's wave
// module reads it; -1 when it cannot.
int peakOfWav(const QString& path, double tailSeconds = 0)
{
  const QString script = QStringLiteral(
      "import sys, wave, array\n"
      "w = wave.open(sys.argv[1])\n"
      "tail = int(float(sys.argv[2]) * w.getframerate())\n"
      "if tail:\n"
      "    w.setpos(max(0, w.getnframes() - tail))\n"
      "samples = array.array('h', w.readframes(w.getnframes()))\n"
      "print(max((abs(s) for s in samples), default=0))\n");
  QProcess python;
  python.start(QStringLiteral(VOXLINE_TEST_PYTHON), {QStringLiteral("-c"), script, path, QString::number(tailSeconds)});
  if (!python.waitForFinished(30000) || python.exitCode() != 0)
    return -1;
  return python.readAllStandardOutput().trimmed().toInt();
}

struct BaresipCase
{
  const char* name;
  const char* voxlineParameters; // of Voxline's account line
  const char* baresipParameters; // of baresip's account line
  const char* baresipModules;
  std::vector<const char*> baresipSays;
  std::vector<const char*> voxlineLogs;
};

void PrintTo(const BaresipCase& c, std::ostream* os) { *os << c.name; }

// baresip answering by itself as bob on `port`, until it is ready or says that the port is taken.
void startBaresipOn(QProcess& baresip, const QString& folder, int port, const BaresipCase& c, QByteArray& output)
{
  QFile config(folder + QStringLiteral("/config"));
  ASSERT_TRUE(config.open(QIODevice::WriteOnly));
  config.write(QStringLiteral("sip_listen 127.0.0.1:%1\n"
                              "audio_player aufile,%2/played.wav\n"
                              "audio_source ausine,440\n"
                              "module_path /usr/lib/baresip/modules\n"
                              "module g711.so\nmodule opus.so\nmodule ausine.so\nmodule aufile.so\n%3"
                              "module_app account.so\nmodule_app menu.so\n")
                   .arg(port)
                   .arg(folder)
                   .arg(QString::fromLatin1(c.baresipModules))
                   .toUtf8());
  config.close();
  QFile accounts(folder + QStringLiteral("/accounts"));
  ASSERT_TRUE(accounts.open(QIODevice::WriteOnly));
  accounts.write(QByteArray("<sip:bob@127.0.0.1>;regint=0;answermode=auto;audio_codecs=opus/48000/2") +
                 c.baresipParameters + "\n");
  accounts.close();
  baresip.setProcessChannelMode(QProcess::MergedChannels);
  baresip.start(QStringLiteral("baresip"), {QStringLiteral("-f"), folder, QStringLiteral("-v")});
  ASSERT_TRUE(baresip.waitForStarted());
  QElapsedTimer timer;
  timer.start();
  while (!output.contains("baresip is ready") && !output.contains("Address already in use") &&
         timer.elapsed() < 30000) {
    baresip.waitForReadyRead(100);
    output += baresip.readAll();
  }
  ASSERT_TRUE(output.contains("baresip is ready") || output.contains("Address already in use"))
      << output.toStdString();
}

// baresip answering by itself as bob on a port that `freePort` gives, handed back in `port`: it plays a
// 440 Hz sine into the call and records what it hears to "played.wav" in `folder`. baresip listens on the
// port for UDP and TCP, and a port free for UDP may be another process's for TCP: then it is started again
// on the next port `freePort` gives.
void startBaresip(QProcess& baresip, const QString& folder, int& port, const BaresipCase& c, QByteArray& output,
                  const std::function<int()>& freePort = freeUdpPort)
{
  constexpr int kPortTries = 20;
  for (int tries = 0; tries < kPortTries; ++tries) {
    port = freePort();
    ASSERT_NE(port, 0);
    output.clear();
    startBaresipOn(baresip, folder, port, c, output);
    if (testing::Test::HasFatalFailure() || !output.contains("Address already in use"))
      return;
    baresip.kill();
    baresip.waitForFinished();
  }
  FAIL() << "no port free for baresip in " << kPortTries << " tries";
}

class VoxlineBaresipTest : public VoxlineTest, public testing::WithParamInterface<BaresipCase>
{
};

// baresip, an independent SIP user agent, answers by itself; both sides speak Opus and each hears the
// other's tone: Voxline's speaker gets baresip's sine, baresip's recorded playback gets Voxline's tone.
// With SRTP required on both sides, baresip authenticates and decrypts every packet it takes and
// drops (and reports) any other, so its hearing the tone and reporting no failure shows that nothing
// went in clear; Voxline likewise drops whatever fails its own authentication.
TEST_P(VoxlineBaresipTest, ToneBothWays)
{
  const BaresipCase& c = GetParam();
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  int port = 0;
  const QString played = folder.filePath(QStringLiteral("played.wav"));
  QProcess baresip;
  QByteArray output;
  auto outputHas = [&](const char* text) {
    output += baresip.readAll();
    return output.contains(text);
  };
  startBaresip(baresip, folder.path(), port, c, output);
  if (HasFatalFailure())
    return;

  client_ = std::make_unique<Voxline>();
  signals_.attach(*client_);
  ASSERT_TRUE(client_->initialize(QStringLiteral("<sip:alice@127.0.0.1>;regint=0") +
                                      QString::fromLatin1(c.voxlineParameters),
                                  password_, QString()));
  ASSERT_TRUE(client_->call(QStringLiteral("sip:bob@127.0.0.1:%1").arg(port)));
  ASSERT_TRUE(signals_.waitUntil([this] { return signals_.established == 1; }));
  // Speech flows for a while in both directions.
  QElapsedTimer timer;
  timer.start();
  while (loudSamples_.load() < 20000 && timer.elapsed() < 30000)
    std::this_thread::sleep_for(50ms);
  // A second more of Voxline's tone in baresip's recording: a span of audio, not a wait for an event.
  std::this_thread::sleep_for(1000ms);
  EXPECT_GT(loudSamples_.load(), 20000u);
  EXPECT_TRUE(client_->hangUp());
  baresip.terminate();
  ASSERT_TRUE(baresip.waitForFinished(10000));
  outputHas("");
  EXPECT_TRUE(output.contains("audio: Set audio decoder: opus")) << output.toStdString();
  EXPECT_TRUE(output.contains("audio: Set audio encoder: opus")) << output.toStdString();
  for (const char* text : c.baresipSays)
    EXPECT_TRUE(output.contains(text)) << text << "\n" << output.toStdString();
  EXPECT_FALSE(output.contains("failed to decrypt")) << output.toStdString();
  for (const char* text : c.voxlineLogs)
    EXPECT_TRUE(logged(QString::fromLatin1(text))) << text;
  EXPECT_GT(peakOfWav(played), 1000) << output.toStdString();
}

const BaresipCase kOpus{"Opus", "", "", "", {}, {}};
const BaresipCase kRequiredSrtp{"OpusOverSrtp",
                                ";mediaenc=srtp-mand",
                                ";mediaenc=srtp-mand",
                                "module srtp.so\n",
                                {"SRTP is Enabled"},
                                {"[SIP] srtp: audio is encrypted (AES_CM_128_HMAC_SHA1_80)"}};

INSTANTIATE_TEST_SUITE_P(
    Peers, VoxlineBaresipTest,
    testing::Values(kOpus,
                    kRequiredSrtp,
                    // Plain media allowed on both sides: both offer crypto, so the call is encrypted.
                    BaresipCase{"OpusOverOptionalSrtp",
                                ";mediaenc=srtp",
                                ";mediaenc=srtp",
                                "module srtp.so\n",
                                {"SRTP is Enabled"},
                                {"[SIP] srtp: audio is encrypted (AES_CM_128_HMAC_SHA1_80)"}}),
    [](const testing::TestParamInfo<BaresipCase>& info) { return std::string(info.param.name); });

// A socket listening for TCP on the loopback address, on a port that is free for UDP (0 when none was found).
struct TcpListener
{
  TcpListener()
  {
    for (int tries = 0; tries < 20 && port == 0; ++tries) {
      const int candidate = freeUdpPort();
      fd = socket(AF_INET, SOCK_STREAM, 0);
      sockaddr_in address{};
      address.sin_family = AF_INET;
      address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      address.sin_port = htons(candidate);
      if (candidate != 0 && bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
          listen(fd, 1) == 0)
        port = candidate;
      else
        close(fd);
    }
  }
  ~TcpListener()
  {
    if (port != 0)
      close(fd);
  }
  TcpListener(const TcpListener&) = delete;
  TcpListener& operator=(const TcpListener&) = delete;

  int fd = -1;
  int port = 0;
};

// baresip listens on its port for UDP and TCP: on a port free for UDP that another process listens on for
// TCP it says the address is in use, and it is started again on another port, where it takes a call.
TEST_F(VoxlineTest, BaresipOnAPortTakenForTcpIsStartedAgainOnAnother)
{
  const TcpListener taken;
  ASSERT_NE(taken.port, 0);
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  int port = 0;
  QProcess baresip;
  QByteArray output;
  bool first = true;
  startBaresip(baresip, folder.path(), port, kOpus, output,
               [&] { return std::exchange(first, false) ? taken.port : freeUdpPort(); });
  if (HasFatalFailure())
    return;
  EXPECT_NE(port, taken.port);
  ASSERT_TRUE(output.contains("baresip is ready")) << output.toStdString();

  client_ = std::make_unique<Voxline>();
  signals_.attach(*client_);
  ASSERT_TRUE(client_->initialize(QStringLiteral("<sip:alice@127.0.0.1>;regint=0"), password_, QString()));
  ASSERT_TRUE(client_->call(QStringLiteral("sip:bob@127.0.0.1:%1").arg(port)));
  EXPECT_TRUE(signals_.waitUntil([this] { return signals_.established == 1; }));
  EXPECT_TRUE(client_->hangUp());
  baresip.terminate();
  EXPECT_TRUE(baresip.waitForFinished(10000));
}

// An encrypted call follows a change of the host's address (in a network namespace of the test's own):
// baresip takes the re-INVITE, and its recording still carries Voxline's tone, now sent from the new
// socket, without a packet it failed to decrypt. (baresip's own packets cannot show the way back:
// on one host they reach the new address from that same address, and Voxline hears only the address
// the peer gave in its SDP.)
TEST_F(VoxlineTest, SrtpCallFollowsAnAddressChangeWithBaresip)
{
  if (!inOwnNetwork())
    return;
  // baresip takes calls only on a host with an address besides the loopback one: the host has two,
  // and the default route moves from one to the other.
  OwnNetwork network;
  ASSERT_TRUE(network.up("lo"));
  ASSERT_TRUE(network.setAddress("lo:1", "10.9.0.1"));
  ASSERT_TRUE(network.setAddress("lo:2", "10.9.0.2"));
  ASSERT_TRUE(network.setDefaultRoute("lo", "10.9.0.1"));
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  int port = 0;
  QProcess baresip;
  QByteArray output;
  startBaresip(baresip, folder.path(), port, kRequiredSrtp, output);
  if (HasFatalFailure())
    return;
  auto baresipSays = [&](const char* text) {
    QElapsedTimer timer;
    timer.start();
    while (!output.contains(text) && timer.elapsed() < 30000) {
      baresip.waitForReadyRead(100);
      output += baresip.readAll();
    }
    return output.contains(text);
  };
  client_ = std::make_unique<Voxline>();
  signals_.attach(*client_);
  ASSERT_TRUE(client_->initialize(QStringLiteral("<sip:alice@127.0.0.1>;regint=0;mediaenc=srtp-mand"), password_,
                                  QString()));
  ASSERT_TRUE(client_->call(QStringLiteral("sip:bob@127.0.0.1:%1").arg(port)));
  ASSERT_TRUE(signals_.waitUntil([this] { return signals_.established == 1 && loudSamples_.load() > 20000; }));
  ASSERT_TRUE(baresipSays("receiving from 10.9.0.1:")) << output.toStdString();

  ASSERT_TRUE(network.setDefaultRoute("lo", "10.9.0.2"));
  ASSERT_TRUE(baresipSays("got re-INVITE")) << output.toStdString();
  // Voxline's packets now come from the new address, under the same keys.
  ASSERT_TRUE(baresipSays("from 10.9.0.2:")) << output.toStdString();
  EXPECT_TRUE(logged(QStringLiteral("[SIP] netroam: the local address moved from 10.9.0.1 to 10.9.0.2")));
  // Two seconds of the moved call are recorded: a span of audio, not a wait for an event.
  std::this_thread::sleep_for(2000ms);
  EXPECT_TRUE(client_->isCalling());
  EXPECT_EQ(signals_.finishedCount(), 0);
  EXPECT_TRUE(client_->hangUp());
  baresip.terminate();
  ASSERT_TRUE(baresip.waitForFinished(10000));
  output += baresip.readAll();
  EXPECT_FALSE(output.contains("failed to decrypt")) << output.toStdString();
  // The last second baresip recorded was sent after the move.
  EXPECT_GT(peakOfWav(folder.filePath(QStringLiteral("played.wav")), 1.0), 1000) << output.toStdString();
}

// A test authority with three server certificates it signed, for the addresses 127.0.0.1 and
// 127.0.0.2 and for the name other.example, and another authority, made by the openssl program in
// `folder`.
void makeCertificates(const QString& folder)
{
  const QString script = QStringLiteral(
      "set -e\n"
      "openssl req -x509 -newkey rsa:2048 -nodes -keyout ca.key -out ca.pem -days 2 -subj '/CN=Mosaiq test authority'\n"
      "for name in server:IP:127.0.0.1 second:IP:127.0.0.2 elsewhere:DNS:other.example; do\n"
      "  file=${name%%:*}\n"
      "  openssl req -newkey rsa:2048 -nodes -keyout $file.key -out $file.csr -subj \"/CN=${name#*:*:}\"\n"
      "  printf 'subjectAltName=%s\\n' \"${name#*:}\" > $file.ext\n"
      "  openssl x509 -req -in $file.csr -CA ca.pem -CAkey ca.key -CAcreateserial -out $file.pem -days 2 "
      "-extfile $file.ext\n"
      "done\n"
      "openssl req -x509 -newkey rsa:2048 -nodes -keyout other.key -out other.pem -days 2 -subj '/CN=Another authority'\n");
  QProcess shell;
  shell.setWorkingDirectory(folder);
  shell.setProcessChannelMode(QProcess::MergedChannels);
  shell.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script});
  ASSERT_TRUE(shell.waitForFinished(60000));
  ASSERT_EQ(shell.exitCode(), 0) << shell.readAll().toStdString();
}

struct TlsCase
{
  const char* name;
  const char* trusted; // the authority OpenSSL is told to trust, through SSL_CERT_FILE
  const char* server;  // the registrar's certificate and key, without their extensions
  bool registers;
  const char* target = nullptr; // those of a call target at 127.0.0.2, when the row calls one
  bool reached = false;         // whether the call target's INVITE arrives
};

void PrintTo(const TlsCase& c, std::ostream* os) { *os << c.name; }

class VoxlineTlsTest : public VoxlineTest, public testing::WithParamInterface<TlsCase>
{
};

// A TLS account checks the registrar against the system's authorities and the address it dials: a
// certificate a trusted authority signed for that address is registered with; one of another
// authority, or one for another name, is refused before a request reaches the registrar. A call
// target is checked against its own address, not the registrar's: there, the registrar's certificate
// is refused before the INVITE goes out.
TEST_P(VoxlineTlsTest, ServersAreCheckedAgainstTheSystemAuthoritiesAndTheAddressDialled)
{
  const TlsCase& c = GetParam();
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  makeCertificates(folder.path());
  // The authority file goes with the folder: the next test must not read a vanished file.
  const std::optional<QByteArray> previous =
      qEnvironmentVariableIsSet("SSL_CERT_FILE") ? std::optional(qgetenv("SSL_CERT_FILE")) : std::nullopt;
  const auto restore = qScopeGuard([&previous] {
    if (previous)
      qputenv("SSL_CERT_FILE", *previous);
    else
      qunsetenv("SSL_CERT_FILE");
  });
  qputenv("SSL_CERT_FILE", folder.filePath(QString::fromLatin1(c.trusted)).toUtf8());
  const QString server = folder.filePath(QString::fromLatin1(c.server));
  startPeer({QStringLiteral("--tls"), server + QStringLiteral(".pem"), server + QStringLiteral(".key")});
  client_ = std::make_unique<Voxline>();
  signals_.attach(*client_);
  ASSERT_TRUE(client_->initialize(QStringLiteral("<sip:alice@127.0.0.1:%1;transport=tls>").arg(peer_->port()),
                                  password_, QString()));
  if (c.registers) {
    EXPECT_TRUE(peer_->waitFor(QStringLiteral("REGISTERED")));
  } else {
    EXPECT_TRUE(peer_->waitFor(QStringLiteral("TLS_REFUSED")));
    EXPECT_TRUE(signals_.waitUntil([this] { return logged(QStringLiteral("[SIP] UA_EVENT REGISTER_FAIL")); }));
    EXPECT_FALSE(logged(QStringLiteral("[SIP] UA_EVENT REGISTER_OK")));
    // Not even the first, unauthenticated REGISTER reached the registrar.
    for (const QString& line : peer_->lines()) {
      EXPECT_FALSE(line.startsWith(QStringLiteral("CHALLENGE"))) << line.toStdString();
      EXPECT_FALSE(line.startsWith(QStringLiteral("REGISTERED"))) << line.toStdString();
    }
  }
  if (c.target == nullptr)
    return;
  const QString target = folder.filePath(QString::fromLatin1(c.target));
  SipPeerProcess callee({QStringLiteral("--password"), password_, QStringLiteral("--host"), QStringLiteral("127.0.0.2"),
                         QStringLiteral("--tls"), target + QStringLiteral(".pem"), target + QStringLiteral(".key")});
  ASSERT_TRUE(client_->call(QStringLiteral("sip:bob@127.0.0.2:%1;transport=tls").arg(callee.port())));
  if (c.reached) {
    EXPECT_TRUE(callee.waitFor(QStringLiteral("INVITE ")));
  } else {
    EXPECT_TRUE(callee.waitFor(QStringLiteral("TLS_REFUSED")));
    EXPECT_TRUE(signals_.waitUntil([this] { return signals_.finished == 1; }));
    for (const QString& line : callee.lines())
      EXPECT_FALSE(line.startsWith(QStringLiteral("INVITE "))) << line.toStdString();
  }
}

INSTANTIATE_TEST_SUITE_P(Authorities, VoxlineTlsTest,
                         testing::Values(TlsCase{"TrustedAuthorityRightAddress", "ca.pem", "server", true},
                                         TlsCase{"UnknownAuthority", "other.pem", "server", false},
                                         TlsCase{"TrustedAuthorityWrongName", "ca.pem", "elsewhere", false},
                                         TlsCase{"CallTargetWithTheRegistrarsCertificate", "ca.pem", "server", true,
                                                 "server", false},
                                         TlsCase{"CallTargetWithItsOwnCertificate", "ca.pem", "server", true, "second",
                                                 true}),
                         [](const testing::TestParamInfo<TlsCase>& info) { return std::string(info.param.name); });

enum class Ending { RemoteHangUp, DtmfFailure, NetworkChange };

struct DropCase
{
  const char* name;
  Ending ending;
  bool deletes; // else resets
};

void PrintTo(const DropCase& c, std::ostream* os) { *os << c.name; }

class VoxlineDropTest : public VoxlineTest, public testing::WithParamInterface<DropCase>
{
};

// A receiver connected directly to the client's signals runs on the SIP thread, and may drop the client
// there, resetting or deleting it, whatever ended the call: the stack goes on, and a new client of
// the same stack registers. (A change of the host's address ends a call not yet answered; it happens
// in a network namespace of the test's own.)
TEST_P(VoxlineDropTest, ReceiverOnTheSipThreadMayDropTheClient)
{
  const DropCase& c = GetParam();
  std::optional<OwnNetwork> network;
  QStringList peerArguments;
  if (c.ending == Ending::NetworkChange) {
    if (!inOwnNetwork())
      return;
    network.emplace();
    ASSERT_TRUE(network->up("lo"));
    ASSERT_TRUE(network->setAddress("lo:1", "10.9.0.1"));
    ASSERT_TRUE(network->setAddress("lo:2", "10.9.0.2"));
    ASSERT_TRUE(network->setDefaultRoute("lo", "10.9.0.1"));
    peerArguments = {QStringLiteral("--answer"), QStringLiteral("ringing")};
  } else if (c.ending == Ending::DtmfFailure) {
    peerArguments = {QStringLiteral("--info-codes"), QStringLiteral("202")};
  }
  startPeer(peerArguments);
  auto owned = std::make_unique<Voxline>();
  Voxline* client = owned.get();
  std::atomic<bool> dropped{false};
  const auto drop = [&] {
    if (c.deletes)
      owned.reset();
    else
      client->reset();
    dropped = true;
  };
  if (c.ending == Ending::DtmfFailure)
    QObject::connect(client, &Voxline::onDtmfStatus, drop);
  else
    QObject::connect(client, &Voxline::callFinished, drop);
  ASSERT_TRUE(client->initialize(account(), password_, QString()));
  ASSERT_TRUE(peer_->waitFor(QStringLiteral("REGISTERED")));
  ASSERT_TRUE(client->call(peerUri()));

  switch (c.ending) {
  case Ending::RemoteHangUp:
    ASSERT_TRUE(peer_->waitFor(QStringLiteral("ACK")));
    peer_->send(QStringLiteral("bye"));
    break;
  case Ending::DtmfFailure:
    ASSERT_TRUE(peer_->waitFor(QStringLiteral("ACK")));
    ASSERT_TRUE(client->sendDtmfCommand(QStringLiteral("12")));
    break;
  case Ending::NetworkChange:
    ASSERT_TRUE(peer_->waitFor(QStringLiteral("INVITE ")));
    ASSERT_TRUE(network->setDefaultRoute("lo", "10.9.0.2"));
    break;
  }
  ASSERT_TRUE(signals_.waitUntil([&] { return dropped.load(); }, 20s));
  EXPECT_EQ(owned == nullptr, c.deletes);

  Voxline again;
  ASSERT_TRUE(again.initialize(account(), password_, QString()));
  EXPECT_TRUE(peer_->waitFor(QStringLiteral("REGISTERED")));
}

INSTANTIATE_TEST_SUITE_P(
    Endings, VoxlineDropTest,
    testing::Values(DropCase{"RemoteHangUpResets", Ending::RemoteHangUp, false},
                    DropCase{"RemoteHangUpDeletes", Ending::RemoteHangUp, true},
                    DropCase{"DtmfFailureResets", Ending::DtmfFailure, false},
                    DropCase{"DtmfFailureDeletes", Ending::DtmfFailure, true},
                    DropCase{"NetworkChangeResets", Ending::NetworkChange, false},
                    DropCase{"NetworkChangeDeletes", Ending::NetworkChange, true}),
    [](const testing::TestParamInfo<DropCase>& info) { return std::string(info.param.name); });

TEST_F(VoxlineTest, UnansweredCallTimesOut)
{
  startPeer({QStringLiteral("--answer"), QStringLiteral("silent")});
  initializeClient();
  ASSERT_TRUE(client_->call(peerUri()));
  ASSERT_TRUE(peer_->waitFor(QStringLiteral("INVITE ")));
  // The INVITE transaction gives up after 64 times T1 (32 s).
  ASSERT_TRUE(signals_.waitUntil([this] { return signals_.finished == 1; }, 40s));
  EXPECT_TRUE(logged(QStringLiteral("[SIP] Call event CALL_EVENT_CLOSED Connection timed out")));
  EXPECT_FALSE(client_->isCalling());
}

// A short 16-bit mono WAV file.
void writeWav(const QString& path, uint32_t rate)
{
  std::vector<int16_t> samples(rate / 10, 3000);
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  QDataStream out(&file);
  out.setByteOrder(QDataStream::LittleEndian);
  const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
  out.writeRawData("RIFF", 4);
  out << uint32_t(36 + dataBytes);
  out.writeRawData("WAVEfmt ", 8);
  out << uint32_t(16) << uint16_t(1) << uint16_t(1) << rate << uint32_t(rate * 2) << uint16_t(2) << uint16_t(16);
  out.writeRawData("data", 4);
  out << dataBytes;
  for (int16_t sample : samples)
    out << sample;
}

struct SoundCase
{
  const char* name;
  bool effects;
  bool localHangUp;
  QStringList played;
};

void PrintTo(const SoundCase& c, std::ostream* os) { *os << c.name; }

class VoxlineSoundTest : public VoxlineTest, public testing::WithParamInterface<SoundCase>
{
};

TEST_P(VoxlineSoundTest, PlaysTheEffectsOfTheCallWhenSwitchedOn)
{
  const SoundCase& c = GetParam();
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  writeWav(folder.filePath(QStringLiteral("autoanswer.wav")), 16000);
  writeWav(folder.filePath(QStringLiteral("callwaiting.wav")), 8000);
  startPeer();
  client_ = std::make_unique<Voxline>();
  signals_.attach(*client_);
  client_->setSoundEffectsEnabled(c.effects);
  EXPECT_EQ(client_->areSoundEffectsEnabled(), c.effects);
  ASSERT_TRUE(client_->initialize(account(), password_, folder.path()));
  ASSERT_TRUE(peer_->waitFor(QStringLiteral("REGISTERED")));
  establishCall();
  if (c.localHangUp) {
    EXPECT_TRUE(client_->hangUp());
  } else {
    peer_->send(QStringLiteral("bye"));
  }
  ASSERT_TRUE(signals_.waitUntil([this] { return signals_.finished == 1; }));
  auto playedSounds = [this] {
    QStringList played;
    for (const auto& record : capture_.records()) {
      const qsizetype at = record.message.indexOf(QStringLiteral("[SIP] play: '"));
      if (at >= 0)
        played.append(record.message.mid(at + 13).section(QLatin1Char('\''), 0, 0));
    }
    return played;
  };
  QElapsedTimer timer;
  timer.start();
  while (playedSounds().size() < c.played.size() && timer.elapsed() < 30000)
    std::this_thread::sleep_for(20ms);
  // No further sound over this span.
  std::this_thread::sleep_for(200ms);
  EXPECT_EQ(playedSounds(), c.played);
  std::lock_guard lock(signals_.mutex);
  EXPECT_EQ(signals_.finished, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Effects, VoxlineSoundTest,
    testing::Values(SoundCase{"OnLocalHangUp", true, true,
                              {QStringLiteral("autoanswer.wav"), QStringLiteral("callwaiting.wav")}},
                    SoundCase{"OnRemoteHangUp", true, false,
                              {QStringLiteral("autoanswer.wav"), QStringLiteral("callwaiting.wav")}},
                    SoundCase{"Off", false, false, {}}),
    [](const testing::TestParamInfo<SoundCase>& info) { return std::string(info.param.name); });

TEST_F(VoxlineTest, EchoCancellationFollowsTheFlagOnlyWithAnAgent)
{
  DesktopAec::enableAudioAec(false);
  Voxline idle;
  idle.setEchoCancellationEnabled(true);
  EXPECT_TRUE(idle.isEchoCancellationEnabled());
  EXPECT_FALSE(DesktopAec::WebrtcAec::getInstance()->isProcessingEnabled());

  startPeer();
  initializeClient();
  client_->setEchoCancellationEnabled(true);
  EXPECT_TRUE(DesktopAec::WebrtcAec::getInstance()->isProcessingEnabled());
  // The same value again leaves the canceller alone.
  DesktopAec::enableAudioAec(false);
  client_->setEchoCancellationEnabled(true);
  EXPECT_FALSE(DesktopAec::WebrtcAec::getInstance()->isProcessingEnabled());
  client_->setEchoCancellationEnabled(false);
  EXPECT_FALSE(client_->isEchoCancellationEnabled());
}

// Two agents of the one stack call each other: the callee answers by itself, and Opus carries the
// audio both ways.
TEST_F(VoxlineTest, TwoAgentsOfTheStackTalkOpus)
{
  application();
  ASSERT_NE(ensureSipContext(), nullptr);
  vs::ua* callee = nullptr;
  vs::ua* caller = nullptr;
  char* contact = nullptr;
  int allocCallee, allocCaller, contactErr, connectErr = -1;
  re_thread_enter();
  allocCallee = vs::ua_alloc(&callee, "<sip:bob@127.0.0.1>;regint=0;answermode=auto");
  allocCaller = vs::ua_alloc(&caller, "<sip:carol@127.0.0.1>;regint=0");
  contactErr = vs::ua_contact_uri(callee, &contact);
  if (allocCallee == 0 && allocCaller == 0 && contactErr == 0)
    connectErr = vs::ua_connect(caller, nullptr, nullptr, contact, 0);
  re_thread_leave();
  EXPECT_EQ(allocCallee, 0);
  EXPECT_EQ(allocCaller, 0);
  EXPECT_EQ(contactErr, 0);
  EXPECT_EQ(connectErr, 0);

  auto bothEstablished = [&] {
    re_thread_enter();
    const bool established = vs::call_is_established(vs::ua_call(caller)) && vs::call_is_established(vs::ua_call(callee));
    re_thread_leave();
    return established;
  };
  QElapsedTimer timer;
  timer.start();
  while (!bothEstablished() && timer.elapsed() < 30000)
    std::this_thread::sleep_for(20ms);
  ASSERT_TRUE(bothEstablished());
  // Audio flows both ways: each side receives packets, the callee's speaker plays the caller's tone.
  auto fewestReceived = [&] {
    re_thread_enter();
    const uint64_t received = std::min(vs::audio_rx_packets(vs::call_audio(vs::ua_call(caller))),
                                       vs::audio_rx_packets(vs::call_audio(vs::ua_call(callee))));
    re_thread_leave();
    return received;
  };
  timer.restart();
  while ((fewestReceived() < 30 || loudSamples_.load() <= 20000) && timer.elapsed() < 30000)
    std::this_thread::sleep_for(20ms);

  re_thread_enter();
  vs::audio* callerAudio = vs::call_audio(vs::ua_call(caller));
  vs::audio* calleeAudio = vs::call_audio(vs::ua_call(callee));
  const std::string callerCodec = vs::audio_codec_name(callerAudio);
  const std::string calleeCodec = vs::audio_codec_name(calleeAudio);
  const uint64_t callerRx = vs::audio_rx_packets(callerAudio);
  const uint64_t calleeRx = vs::audio_rx_packets(calleeAudio);
  vs::ua_hangup(caller, nullptr, 0, nullptr);
  re_thread_leave();
  EXPECT_EQ(callerCodec, "opus");
  EXPECT_EQ(calleeCodec, "opus");
  EXPECT_GE(callerRx, 30u);
  EXPECT_GE(calleeRx, 30u);
  // The microphone's tone comes out of the other side's speaker.
  EXPECT_GT(loudSamples_.load(), 20000u);

  auto calleeCalling = [&] {
    re_thread_enter();
    const bool calling = vs::ua_call(callee) != nullptr;
    re_thread_leave();
    return calling;
  };
  timer.restart();
  while (calleeCalling() && timer.elapsed() < 30000)
    std::this_thread::sleep_for(20ms);
  EXPECT_FALSE(calleeCalling());
  re_thread_enter();
  mem_deref(contact);
  vs::ua_destroy(caller);
  vs::ua_destroy(callee);
  re_thread_leave();
}

TEST_F(VoxlineTest, OperationsWithoutAgentAreRefused)
{
  Voxline client;
  EXPECT_FALSE(client.call(QStringLiteral("sip:bob@127.0.0.1")));
  EXPECT_FALSE(client.hangUp());
  EXPECT_FALSE(client.sendDtmfCommand(QStringLiteral("1")));
  EXPECT_FALSE(client.isCalling());
  EXPECT_FALSE(client.isMuted());
  EXPECT_FALSE(client.setMuted(true));
  EXPECT_EQ(client.callDuration(), 0u);
  int refusals = 0;
  for (const auto& record : capture_.records())
    refusals += record.message.endsWith(QStringLiteral(": Agent check failed")) ? 1 : 0;
  EXPECT_EQ(refusals, 7);
  EXPECT_EQ(client.getEchoCancellationDelayMs(), 0);
  EXPECT_TRUE(logged(QStringLiteral("Static stream delay for AEC is not supported")));
}

TEST_F(VoxlineTest, SecondInitializeFailsAndTheFirstAgentKeepsWorking)
{
  startPeer();
  initializeClient();
  EXPECT_FALSE(client_->initialize(account(), password_, QString()));
  EXPECT_TRUE(logged(QStringLiteral("Sip agent already initialized")));
  EXPECT_EQ(client_->callDuration(), 0u);
  establishCall();
}

TEST_F(VoxlineTest, InitializeOffTheMainThreadFails)
{
  startPeer();
  initializeClient();
  Voxline other;
  auto result = std::async(std::launch::async, [&] { return other.initialize(account(), password_, QString()); });
  EXPECT_FALSE(result.get());
  EXPECT_TRUE(logged(QStringLiteral("Can't create Sip client not from main thread!!!")));
  EXPECT_TRUE(logged(QStringLiteral("Can't get a valid sip context")));
}

TEST_F(VoxlineTest, EmptyDtmfCommandIsRefused)
{
  startPeer();
  initializeClient();
  EXPECT_FALSE(client_->sendDtmfCommand(QStringLiteral("1")));
  EXPECT_TRUE(logged(QStringLiteral("No active call for DTMF")));
  establishCall();
  EXPECT_FALSE(client_->sendDtmfCommand(QString()));
  EXPECT_TRUE(logged(QStringLiteral("Empty DTMF sequence!")));
  EXPECT_TRUE(logged(QStringLiteral("startProcessingSequence error: 22")));
}

TEST_F(VoxlineTest, TearDownDropsTheAgentAndAContextCanBeBuiltAgain)
{
  startPeer();
  initializeClient();
  Voxline::tearDownContext();
  EXPECT_EQ(gSipContext, nullptr);
  EXPECT_FALSE(client_->isCalling());
  EXPECT_TRUE(logged(QStringLiteral("Agent check failed")));
  Voxline::tearDownContext();
  // A new context and a new registration.
  ASSERT_TRUE(client_->initialize(account(), password_, QString()));
  EXPECT_TRUE(peer_->waitFor(QStringLiteral("REGISTERED")));
  EXPECT_NE(gSipContext, nullptr);
  EXPECT_EQ(ensureSipContext(), gSipContext);
  // One set-up per context, and the stack's log lines reach the logger once per message.
  int setUps = 0;
  int moduleLines = 0;
  for (const auto& record : capture_.records()) {
    setUps += record.message.endsWith(QStringLiteral(": SipContext init")) ? 1 : 0;
    moduleLines += record.message.contains(QStringLiteral(": [SIP] netroam: watching the local address ")) ? 1 : 0;
  }
  EXPECT_EQ(setUps, 2);
  EXPECT_EQ(moduleLines, 2);
}

} // namespace

#define DEBUG_MODULE "voxline_test"
#define DEBUG_LEVEL 7
#include <re_dbg.h>

namespace {

struct LogCase
{
  int level;
  LoggerCapture::Level expected;
};

TEST_F(VoxlineTest, StackLogLinesReachTheLoggerAtTheirLevel)
{
  ASSERT_NE(ensureSipContext(), nullptr);
  // libre's own debug output keeps its text as it is, line ends included.
  for (const LogCase c : {LogCase{DBG_EMERG, LoggerCapture::Level::Critical},
                          LogCase{DBG_CRIT, LoggerCapture::Level::Critical},
                          LogCase{DBG_ERR, LoggerCapture::Level::Error},
                          LogCase{DBG_WARNING, LoggerCapture::Level::Warning},
                          LogCase{DBG_NOTICE, LoggerCapture::Level::Info},
                          LogCase{DBG_INFO, LoggerCapture::Level::Info}}) {
    dbg_printf(c.level, "libre says %d\nand more\n", c.level);
    const auto records = capture_.records();
    ASSERT_FALSE(records.empty());
    EXPECT_TRUE(records.back().message.endsWith(QStringLiteral(": [RE] libre says %1\nand more\n").arg(c.level)))
        << records.back().message.toStdString();
    EXPECT_EQ(records.back().level, c.expected) << c.level;
  }
  // The stack's log drops one trailing line feed.
  struct StackCase
  {
    void (*log)(const char*, ...);
    LoggerCapture::Level expected;
  };
  for (const StackCase c : {StackCase{vs::debug, LoggerCapture::Level::Debug},
                            StackCase{vs::info, LoggerCapture::Level::Info},
                            StackCase{vs::warning, LoggerCapture::Level::Warning}}) {
    c.log("stack says %s\n\n", "hello");
    const auto records = capture_.records();
    ASSERT_FALSE(records.empty());
    EXPECT_TRUE(records.back().message.endsWith(QStringLiteral(": [SIP] stack says hello\n")))
        << records.back().message.toStdString();
    EXPECT_EQ(records.back().level, c.expected);
  }
}

} // namespace
