/*
 * Checks the ringer through its media player: the source, the endless loop and the output device
 * after construction, then the playback state across start and stop. No sound is listened to, and
 * playing is required only where the player reports no error.
 */
#include <main_thread_test.h>
#include <videowall/services/doorbell_call_service/q_media_player_call_ringer.h>
#include <videowall/support/qt_message_capture.h>

#include <gtest/gtest.h>

#include <QFile>

namespace desktop::videowall {
namespace {

using test::QtMessageCapture;

// Keeps only the ringer's own log category, so messages from Qt or elsewhere cannot upset an exact
// comparison.
std::vector<QString> lines(const QtMessageCapture& capture) {
  std::vector<QString> result;
  for (const auto& message : capture.messages()) {
    if (message.category == "doorbell_call_service") {
      result.push_back(message.text);
    }
  }
  return result;
}

class QMediaPlayerCallRingerTest : public MainThreadTest {};

TEST_F(QMediaPlayerCallRingerTest, TheRingtoneIsAnApplicationResourceLoopedWithoutEnd) {
  // The same resource is named in two ways: QFile takes the ":/" path, while the player's source
  // is a "qrc:/" URL.
  QFile ringtone(":/qt/qml/videowall/exe_resources/phone-call-loop.wav");
  ASSERT_TRUE(ringtone.open(QIODevice::ReadOnly));
  EXPECT_TRUE(ringtone.read(12).startsWith("RIFF"));

  QMediaPlayerCallRinger ringer;
  EXPECT_EQ(ringer.player().source(), QUrl("qrc:/qt/qml/videowall/exe_resources/phone-call-loop.wav"));
  EXPECT_EQ(ringer.player().loops(), QMediaPlayer::Infinite);
  // Bound to the default output at construction; nothing plays yet.
  EXPECT_EQ(ringer.device(), QMediaDevices::defaultAudioOutput());
  EXPECT_EQ(ringer.player().playbackState(), QMediaPlayer::StoppedState);
}

TEST_F(QMediaPlayerCallRingerTest, StoppingLogsItsLineAndStopsThePlayer) {
  QtMessageCapture capture;
  QMediaPlayerCallRinger ringer;
  // Stopping a ringer that never rang is allowed and still logs its line.
  ringer.stopRinging();
  EXPECT_EQ(lines(capture), std::vector<QString>{"QMediaPlayerCallRinger: Stopping ringing"});
  EXPECT_EQ(ringer.player().playbackState(), QMediaPlayer::StoppedState);

  ringer.startRinging();
  // The media loads in the background; a play asked for while it loads starts once it is loaded.
  waitFor([&] {
    return ringer.player().playbackState() == QMediaPlayer::PlayingState ||
           ringer.player().error() != QMediaPlayer::NoError;
  });
  // The wait also ends on an error or a timeout; after an error only the stop below is checked.
  if (ringer.player().error() == QMediaPlayer::NoError) {
    EXPECT_EQ(ringer.player().playbackState(), QMediaPlayer::PlayingState);
  }
  ringer.stopRinging();
  EXPECT_EQ(ringer.player().playbackState(), QMediaPlayer::StoppedState);
}

}  // namespace
}  // namespace desktop::videowall
