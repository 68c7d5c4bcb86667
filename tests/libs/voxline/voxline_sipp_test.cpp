// Voxline against SIPp, an independent SIP implementation: digest registration, a call with DTMF over
// SIP INFO both ways, and the answers each side gives to the other's INFO requests. The scenarios under sipp/ are the judges: SIPp exits
// with 0 only when every message arrived as the scenario expects.

#include "own_network.h"
#include "sip_peer_process.h"
#include "voxline_signals.h"
#include "support/test_paths.h"

#include "voxline/voxline.h"

#include <audio_device/audio_device.h>

#include "logger/logger_capture.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <iostream>
#include <memory>

using namespace std::chrono_literals;

namespace {

// The SIP requests of SIPp's message log that it received, in order.
QStringList receivedRequests(const QString& log)
{
  QFile file(log);
  if (!file.open(QIODevice::ReadOnly))
    return {};
  const QString text = QString::fromUtf8(file.readAll());
  // A retransmission carries the branch of its first sending.
  static const QRegularExpression branch(QStringLiteral("\\nVia:[^\\n]*;branch=([^;\\s]+)"));
  QStringList requests;
  QStringList branches;
  for (const QString& part : text.split(QStringLiteral("message received"))) {
    const qsizetype start = part.indexOf(QStringLiteral(":\n\n"));
    if (start < 0 || part.mid(start + 3).startsWith(QStringLiteral("SIP/2.0")))
      continue;
    const QString id = branch.match(part).captured(1);
    if (branches.contains(id))
      continue;
    branches << id;
    requests << part.mid(start + 3);
  }
  return requests;
}

class VoxlineSippTest : public testing::Test
{
protected:
  void SetUp() override
  {
    application();
    ASSERT_TRUE(work_.isValid());
    mosaiq::audio_device::setBackend(std::make_shared<mosaiq::audio_device::NullBackend>());
    password_ = QUuid::createUuid().toString(QUuid::WithoutBraces);
  }

  void TearDown() override
  {
    // What SIPp saw and what went wrong for it explain a failure.
    if (HasFailure()) {
      for (const char* name : {"errors.log", "messages.log"}) {
        QFile file(work_.filePath(QString::fromLatin1(name)));
        if (file.open(QIODevice::ReadOnly))
          std::cerr << name << ":\n" << file.readAll().toStdString() << '\n';
      }
      for (const auto& record : capture_.records())
        if (record.message.contains(QLatin1String("[SIP]")))
          std::cerr << record.message.toStdString() << '\n';
    }
    client_.reset();
    Voxline::tearDownContext();
    mosaiq::audio_device::setBackend(nullptr);
    if (sipp_.state() != QProcess::NotRunning) {
      sipp_.kill();
      sipp_.waitForFinished();
    }
  }

  // Starts SIPp as the peer of `scenario` on a free loopback UDP port.
  void startSipp(const QString& scenario, const QStringList& extra = {})
  {
    port_ = freeUdpPort();
    ASSERT_NE(port_, 0);
    QStringList arguments = {QStringLiteral("-sf"), mosaiq::test::sourcePath("tests/libs/voxline/sipp/") + scenario,
                             QStringLiteral("-i"), QStringLiteral("127.0.0.1"),
                             QStringLiteral("-p"), QString::number(port_),
                             QStringLiteral("-t"), QStringLiteral("u1"),
                             QStringLiteral("-m"), QStringLiteral("1"),
                             QStringLiteral("-timeout"), QStringLiteral("60s"), QStringLiteral("-timeout_error"),
                             QStringLiteral("-nostdin"),
                             QStringLiteral("-trace_msg"), QStringLiteral("-message_file"), work_.filePath("messages.log"),
                             QStringLiteral("-trace_err"), QStringLiteral("-error_file"), work_.filePath("errors.log")};
    sipp_.setProgram(QStringLiteral("sipp"));
    sipp_.setArguments(arguments + extra);
    sipp_.setWorkingDirectory(work_.path());
    sipp_.setProcessChannelMode(QProcess::MergedChannels);
    sipp_.start();
    ASSERT_TRUE(sipp_.waitForStarted()) << sipp_.errorString().toStdString();
  }

  // SIPp's exit code once its one scenario run has ended; what it saw is printed on failure.
  int sippResult(std::chrono::milliseconds timeout = 30s)
  {
    if (!sipp_.waitForFinished(static_cast<int>(timeout.count()))) {
      sipp_.kill();
      sipp_.waitForFinished();
      ADD_FAILURE() << "SIPp did not finish";
    }
    return sipp_.exitStatus() == QProcess::NormalExit ? sipp_.exitCode() : -1;
  }

  // The account line: `uriParameters` inside the address, `accountParameters` after it.
  QString account(const QString& uriParameters = {}, const QString& accountParameters = {}) const
  {
    return QStringLiteral("<sip:alice@127.0.0.1:%1%2>%3").arg(port_).arg(uriParameters, accountParameters);
  }

  void initializeClient(const QString& account)
  {
    client_ = std::make_unique<Voxline>();
    signals_.attach(*client_);
    ASSERT_TRUE(client_->initialize(account, password_, QString()));
  }

  bool loggedWithin(const QString& text, std::chrono::milliseconds timeout)
  {
    QElapsedTimer timer;
    timer.start();
    do {
      for (const auto& record : capture_.records())
        if (record.message.contains(text))
          return true;
      std::this_thread::sleep_for(20ms);
    } while (timer.elapsed() < timeout.count());
    return false;
  }

  // The registrar scenario checks the agent's digest against this password.
  QStringList registrar() const { return {QStringLiteral("-set"), QStringLiteral("password"), password_}; }

  QTemporaryDir work_;
  LoggerCapture capture_;
  QString password_;
  int port_ = 0;
  QProcess sipp_;
  Signals signals_;
  std::unique_ptr<Voxline> client_;
};

TEST_F(VoxlineSippTest, RegistersWithDigestAuthenticationAndUnregisters)
{
  startSipp(QStringLiteral("register_digest.xml"), registrar());
  initializeClient(account());
  EXPECT_TRUE(loggedWithin(QStringLiteral("[SIP] UA_EVENT REGISTER_OK"), 20s));
  client_.reset();
  Voxline::tearDownContext();
  EXPECT_EQ(sippResult(), 0);
}

TEST_F(VoxlineSippTest, CallCarriesDtmfInfoBothWays)
{
  startSipp(QStringLiteral("call_dtmf_info.xml"));
  initializeClient(account({}, QStringLiteral(";regint=0")));
  ASSERT_TRUE(client_->call(QStringLiteral("sip:sipp@127.0.0.1:%1").arg(port_)));
  ASSERT_TRUE(signals_.waitUntil([this] { return signals_.established == 1; }));
  ASSERT_TRUE(client_->sendDtmfCommand(QStringLiteral("1#")));
  // SIPp's own "1" is reported once; its malformed and foreign INFO requests are answered, not reported.
  ASSERT_TRUE(signals_.waitUntil([this] { return signals_.finished == 1; }, 30s));
  EXPECT_EQ(sippResult(), 0);
  std::lock_guard lock(signals_.mutex);
  EXPECT_EQ(signals_.dtmf, std::vector<bool>{true});
}

TEST_F(VoxlineSippTest, RefusedDtmfInfoIsReportedAsAFailure)
{
  startSipp(QStringLiteral("info_refused.xml"));
  initializeClient(account({}, QStringLiteral(";regint=0")));
  ASSERT_TRUE(client_->call(QStringLiteral("sip:sipp@127.0.0.1:%1").arg(port_)));
  ASSERT_TRUE(signals_.waitUntil([this] { return signals_.established == 1; }));
  ASSERT_TRUE(client_->sendDtmfCommand(QStringLiteral("12")));
  ASSERT_TRUE(signals_.waitUntil([this] { return !signals_.dtmf.empty(); }));
  {
    std::lock_guard lock(signals_.mutex);
    EXPECT_EQ(signals_.dtmf, std::vector<bool>{false});
  }
  EXPECT_TRUE(client_->hangUp());
  EXPECT_EQ(sippResult(), 0);
}

// Network roaming, in a network namespace of its own where the test may change addresses and routes:
// the agent registers with SIPp and calls the Python peer from the loopback address; then the host gets
// an address and a default route, and the agent withdraws the old contact, registers from the new
// address and moves the call there with a re-INVITE, after which its audio still reaches the peer.
// (SIPp answers every request of a dialog to where the dialog began, so the peer of the moved call is
// the Python one, which answers where each request came from.)
TEST_F(VoxlineSippTest, AddressChangeRenewsTheRegistrationAndMovesTheCall)
{
  if (!inOwnNetwork())
    return;
  OwnNetwork network;
  ASSERT_TRUE(network.up("lo"));
  startSipp(QStringLiteral("roaming.xml"), {QStringLiteral("-m"), QStringLiteral("2")});
  SipPeerProcess peer({QStringLiteral("--password"), password_});
  initializeClient(account({}, QStringLiteral(";regint=60")));
  ASSERT_TRUE(loggedWithin(QStringLiteral("[SIP] UA_EVENT REGISTER_OK"), 20s));
  ASSERT_TRUE(client_->call(QStringLiteral("sip:bob@127.0.0.1:%1").arg(peer.port())));
  ASSERT_TRUE(peer.waitFor(QStringLiteral("ACK")));
  ASSERT_TRUE(signals_.waitUntil([this] { return signals_.established == 1; }));

  ASSERT_TRUE(network.setAddress("lo:1", "10.9.0.1"));
  ASSERT_TRUE(network.setDefaultRoute("lo", "10.9.0.1"));
  const auto reinvite = peer.waitFor(QStringLiteral("REINVITE "));
  ASSERT_TRUE(reinvite);
  EXPECT_EQ(*reinvite, QStringLiteral("REINVITE 10.9.0.1"));
  EXPECT_TRUE(loggedWithin(QStringLiteral("[SIP] netroam: the local address moved from 127.0.0.1 to 10.9.0.1"), 30s));
  // Audio keeps flowing from the new address: about 50 packets a second.
  ASSERT_TRUE(peer.waitFor(QStringLiteral("ACK")));
  peer.send(QStringLiteral("stats"));
  const auto before = peer.waitFor(QStringLiteral("STATS "));
  ASSERT_TRUE(before);
  QElapsedTimer timer;
  timer.start();
  int received = 0;
  while (received < before->section(QLatin1Char(' '), 1, 1).toInt() + 25 && timer.elapsed() < 10000) {
    std::this_thread::sleep_for(100ms);
    peer.send(QStringLiteral("stats"));
    const auto stats = peer.waitFor(QStringLiteral("STATS "));
    ASSERT_TRUE(stats);
    received = stats->section(QLatin1Char(' '), 1, 1).toInt();
  }
  EXPECT_GE(received, before->section(QLatin1Char(' '), 1, 1).toInt() + 25);
  EXPECT_TRUE(client_->isCalling());
  EXPECT_EQ(signals_.finishedCount(), 0);
  EXPECT_TRUE(loggedWithin(QStringLiteral("[SIP] UA_EVENT REGISTER_OK"), 30s));
  int registered = 0;
  while (registered < 2 && timer.elapsed() < 20000) {
    registered = 0;
    for (const auto& record : capture_.records())
      registered += record.message.contains(QStringLiteral("[SIP] UA_EVENT REGISTER_OK")) ? 1 : 0;
    std::this_thread::sleep_for(20ms);
  }
  EXPECT_EQ(registered, 2);
  EXPECT_TRUE(client_->hangUp());
  EXPECT_TRUE(peer.waitFor(QStringLiteral("BYE")));
  client_.reset();
  Voxline::tearDownContext();
  EXPECT_EQ(sippResult(), 0);

  // What reached SIPp: the registration from the loopback address, its withdrawal, the registration
  // from the new address, and its withdrawal when the agent went.
  QStringList summary;
  static const QRegularExpression contact(QStringLiteral("\\nContact: *<sip:alice@([0-9.]+):[0-9]+[^>]*>(;expires=[0-9]+)?"));
  for (const QString& request : receivedRequests(work_.filePath(QStringLiteral("messages.log")))) {
    const auto match = contact.match(request);
    summary << QStringLiteral("%1 %2%3").arg(request.section(QLatin1Char(' '), 0, 0), match.captured(1), match.captured(2));
  }
  EXPECT_EQ(summary.join(QLatin1Char('\n')).toStdString(),
            "REGISTER 127.0.0.1;expires=60\nREGISTER 127.0.0.1;expires=0\n"
            "REGISTER 10.9.0.1;expires=60\nREGISTER 10.9.0.1;expires=0");
}

// A call that is not established yet cannot follow a new address: it ends, with a CANCEL to the peer.
TEST_F(VoxlineSippTest, AddressChangeEndsACallNotYetAnswered)
{
  if (!inOwnNetwork())
    return;
  OwnNetwork network;
  ASSERT_TRUE(network.up("lo"));
  SipPeerProcess peer({QStringLiteral("--password"), password_, QStringLiteral("--answer"), QStringLiteral("ringing")});
  initializeClient(QStringLiteral("<sip:alice@127.0.0.1:%1>;regint=0").arg(peer.port()));
  ASSERT_TRUE(client_->call(QStringLiteral("sip:bob@127.0.0.1:%1").arg(peer.port())));
  ASSERT_TRUE(peer.waitFor(QStringLiteral("INVITE ")));
  ASSERT_TRUE(loggedWithin(QStringLiteral("[SIP] UA_EVENT CALL_RINGING"), 10s));
  ASSERT_TRUE(network.setAddress("lo:1", "10.9.0.1"));
  ASSERT_TRUE(network.setDefaultRoute("lo", "10.9.0.1"));
  EXPECT_TRUE(peer.waitFor(QStringLiteral("CANCEL")));
  EXPECT_TRUE(signals_.waitUntil([this] { return signals_.finished == 1; }));
  EXPECT_TRUE(loggedWithin(QStringLiteral("[SIP] Call event CALL_EVENT_CLOSED network changed"), 30s));
  EXPECT_FALSE(client_->isCalling());
  EXPECT_EQ(signals_.established, 0);
}

} // namespace
