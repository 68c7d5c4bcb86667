// The ringer against a real sound server: a PulseAudio daemon of the test's own with two null sinks,
// judged by the server's own tools (pactl for where the ringer's stream goes, parec for what it plays).
#include <main_thread_test.h>
#include <videowall/services/doorbell_call_service/q_media_player_call_ringer.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace desktop::videowall {
namespace {

// A PulseAudio daemon on a private socket with the null sinks "first" and "second". The process's
// PULSE_SERVER points at it before Qt Multimedia connects, so nothing reaches a sound server of the host.
class SoundServer {
public:
  SoundServer() {
    const QString socket = _dir.filePath(QStringLiteral("native"));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), _dir.path());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), _dir.path());
    env.insert(QStringLiteral("PULSE_RUNTIME_PATH"), _dir.filePath(QStringLiteral("runtime")));
    env.insert(QStringLiteral("PULSE_STATE_PATH"), _dir.filePath(QStringLiteral("state")));
    _daemon.setProcessEnvironment(env);
    _daemon.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    _daemon.start(QStringLiteral("pulseaudio"),
                  {QStringLiteral("--daemonize=no"), QStringLiteral("-n"), QStringLiteral("--exit-idle-time=-1"),
                   QStringLiteral("--use-pid-file=no"), QStringLiteral("--log-target=stderr"),
                   QStringLiteral("--log-level=error"), QStringLiteral("-L"),
                   QStringLiteral("module-native-protocol-unix auth-anonymous=1 socket=") + socket,
                   QStringLiteral("-L"), QStringLiteral("module-null-sink sink_name=first"), QStringLiteral("-L"),
                   QStringLiteral("module-null-sink sink_name=second")});
    _server = QStringLiteral("unix:") + socket;
    qputenv("PULSE_SERVER", _server.toUtf8());
  }

  ~SoundServer() {
    _daemon.terminate();
    if (!_daemon.waitForFinished(5000)) {
      _daemon.kill();
      _daemon.waitForFinished();
    }
  }

  bool ready() {
    return _daemon.waitForStarted() &&
           QTest::qWaitFor([this] { return run({QStringLiteral("info")}).has_value(); }, std::chrono::seconds(10));
  }

  // pactl's output, or nothing when it failed.
  std::optional<QByteArray> run(const QStringList& arguments) const {
    QProcess pactl;
    pactl.start(QStringLiteral("pactl"), QStringList{QStringLiteral("-s"), _server} + arguments);
    if (!pactl.waitForFinished(10000) || pactl.exitStatus() != QProcess::NormalExit || pactl.exitCode() != 0) {
      return std::nullopt;
    }
    return pactl.readAllStandardOutput();
  }

  QJsonArray list(const char* what) const {
    const auto output =
        run({QStringLiteral("-f"), QStringLiteral("json"), QStringLiteral("list"), QString::fromLatin1(what)});
    return output ? QJsonDocument::fromJson(*output).array() : QJsonArray();
  }

  // The name of the sink each of this process's streams plays on.
  QStringList sinksOfOurStreams() const {
    QHash<qint64, QString> names;
    for (const QJsonValue& sink : list("sinks")) {
      names.insert(sink[QStringLiteral("index")].toInteger(), sink[QStringLiteral("name")].toString());
    }
    QStringList result;
    const QString pid = QString::number(QCoreApplication::applicationPid());
    for (const QJsonValue& input : list("sink-inputs")) {
      if (input[QStringLiteral("properties")][QStringLiteral("application.process.id")].toString() == pid) {
        result << names.value(input[QStringLiteral("sink")].toInteger());
      }
    }
    return result;
  }

  // The loudest 16-bit sample heard on the sink's monitor within the time.
  int loudestSampleOn(const QString& sink, std::chrono::milliseconds duration) const {
    QProcess parec;
    parec.start(QStringLiteral("parec"),
                {QStringLiteral("-s"), _server, QStringLiteral("-d"), sink + QStringLiteral(".monitor"),
                 QStringLiteral("--raw"), QStringLiteral("--format=s16le"), QStringLiteral("--channels=1"),
                 QStringLiteral("--rate=8000"), QStringLiteral("--latency-msec=50")});
    QTest::qWait(duration);
    parec.terminate();
    parec.waitForFinished(5000);
    const QByteArray bytes = parec.readAllStandardOutput();
    int loudest = 0;
    for (qsizetype at = 0; at + 1 < bytes.size(); at += 2) {
      std::int16_t sample = 0;
      std::memcpy(&sample, bytes.constData() + at, sizeof sample);
      loudest = std::max(loudest, std::abs(int(sample)));
    }
    return loudest;
  }

  // Whether the sink carries sound: one recording of its monitor, long enough for the recorder to
  // start and for the ringtone's pauses.
  bool soundsOn(const QString& sink) const { return loudestSampleOn(sink, std::chrono::milliseconds(3000)) > 1000; }

private:
  QTemporaryDir _dir;
  QProcess _daemon;
  QString _server;
};

class CallRingerSoundTest : public MainThreadTest {
protected:
  void SetUp() override {
    ASSERT_TRUE(server.ready()) << "no PulseAudio daemon";
    ASSERT_TRUE(server.run({QStringLiteral("set-default-sink"), QStringLiteral("first")}));
  }

  SoundServer server;
};

// One test program for both cases: Qt Multimedia keeps its sound-server connection for the process's
// life, so the daemon must outlive every ringer made in it.
TEST_F(CallRingerSoundTest, RingsAudiblyOnTheDefaultOutputAndFollowsANewDefault) {
  QMediaPlayerCallRinger ringer;
  EXPECT_EQ(ringer.device().id(), QByteArray("first"));
  // Nothing plays before the ring.
  EXPECT_TRUE(server.sinksOfOurStreams().isEmpty());

  ringer.startRinging();
  ASSERT_TRUE(QTest::qWaitFor([&] { return server.sinksOfOurStreams() == QStringList{QStringLiteral("first")}; },
                              std::chrono::seconds(10)))
      << server.sinksOfOurStreams().join(u',').toStdString();
  EXPECT_TRUE(server.soundsOn(QStringLiteral("first")));

  // The user picks another output: the ring moves there and keeps sounding.
  ASSERT_TRUE(server.run({QStringLiteral("set-default-sink"), QStringLiteral("second")}));
  ASSERT_TRUE(QTest::qWaitFor([&] { return ringer.device().id() == QByteArray("second"); }, std::chrono::seconds(10)));
  ASSERT_TRUE(QTest::qWaitFor([&] { return server.sinksOfOurStreams() == QStringList{QStringLiteral("second")}; },
                              std::chrono::seconds(10)))
      << server.sinksOfOurStreams().join(u',').toStdString();
  EXPECT_EQ(ringer.player().playbackState(), QMediaPlayer::PlayingState);
  EXPECT_TRUE(server.soundsOn(QStringLiteral("second")));

  // Stopped, the ringer's stream leaves the server.
  ringer.stopRinging();
  EXPECT_TRUE(QTest::qWaitFor([&] { return server.sinksOfOurStreams().isEmpty(); }, std::chrono::seconds(10)))
      << server.sinksOfOurStreams().join(u',').toStdString();
}

}  // namespace
}  // namespace desktop::videowall
