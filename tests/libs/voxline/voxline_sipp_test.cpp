// Voxline against SIPp, an independent SIP implementation: digest registration, a call with DTMF over
// SIP INFO both ways, and the answers each side gives to the other's INFO requests. The scenarios under sipp/ are the judges: SIPp exits
// with 0 only when every message arrived as the scenario expects.

#include "voxline_signals.h"

#include "voxline/voxline.h"

#include <audio_device/audio_device.h>

#include "logger/logger_capture.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <iostream>
#include <memory>

using namespace std::chrono_literals;

namespace {

// A UDP port that nothing uses right now.
int freePort()
{
  const int fd = socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  int port = 0;
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
    port = ntohs(address.sin_port);
  close(fd);
  return port;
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
    port_ = freePort();
    ASSERT_NE(port_, 0);
    QStringList arguments = {QStringLiteral("-sf"), QStringLiteral(VOXLINE_SIPP_SCENARIOS "/") + scenario,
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

} // namespace
