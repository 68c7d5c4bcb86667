/*
 * Plays a looping ringtone through Qt Multimedia and moves it to another output when the system
 * default changes. The constructor wires player, output and source once, so starting and stopping
 * only drive the player, and a device change only touches the output.
 */
#include "videowall/services/doorbell_call_service/q_media_player_call_ringer.h"

#include <QLoggingCategory>
#include <QUrl>

Q_DECLARE_LOGGING_CATEGORY(lcDoorbellCallService)

namespace desktop::videowall {

QMediaPlayerCallRinger::QMediaPlayerCallRinger(QObject* parent)
    : CallRinger(parent), m_device(QMediaDevices::defaultAudioOutput()) {
  // The signal reports a changed list of outputs, not a changed default, so the handler has to
  // compare the defaults itself.
  connect(&m_devices, &QMediaDevices::audioOutputsChanged, this, &QMediaPlayerCallRinger::handleMediaDeviceChange);
  connect(&m_player, &QMediaPlayer::errorOccurred, this, &QMediaPlayerCallRinger::handleMediaPlayerError);
  m_audioOutput.setDevice(m_device);
  m_player.setAudioOutput(&m_audioOutput);
  m_player.setSource(QUrl(kRingtone));
  // With the default loop count the player would fall silent after one pass.
  m_player.setLoops(QMediaPlayer::Infinite);
}

void QMediaPlayerCallRinger::startRinging() {
  m_player.play();
}

void QMediaPlayerCallRinger::stopRinging() {
  qCInfo(lcDoorbellCallService) << "QMediaPlayerCallRinger: Stopping ringing";
  m_player.stop();
}

void QMediaPlayerCallRinger::handleMediaDeviceChange() {
  const QAudioDevice current = QMediaDevices::defaultAudioOutput();
  // Plugging in an output that does not become the default ends here.
  if (current == m_device) {
    return;
  }
  qCDebug(lcDoorbellCallService) << "QMediaPlayerCallRinger: Audio output device changed";
  m_device = current;
  m_audioOutput.setDevice(m_device);
}

// Errors are logged and do not end the call, which goes on without sound.
void QMediaPlayerCallRinger::handleMediaPlayerError(QMediaPlayer::Error error, QString errorString) const {
  qCCritical(lcDoorbellCallService) << "QMediaPlayerCallRinger: Media player error occurred:" << error << errorString;
}

}  // namespace desktop::videowall
