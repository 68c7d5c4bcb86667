#pragma once

#include "videowall/services/doorbell_call_service/call_ringer.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QMediaDevices>
#include <QMediaPlayer>

namespace desktop::videowall {

// Loops the ringtone on the system's default audio output and follows that output when the user
// switches devices.
class QMediaPlayerCallRinger : public CallRinger {
  Q_OBJECT

public:
  static constexpr const char* kRingtone = "qrc:/qt/qml/videowall/exe_resources/phone-call-loop.wav";

  explicit QMediaPlayerCallRinger(QObject* parent = nullptr);

  void startRinging() override;
  void stopRinging() override;

  // The output in use and the player, for those who watch the ringer.
  const QAudioDevice& device() const { return m_device; }
  const QMediaPlayer& player() const { return m_player; }

private Q_SLOTS:
  void handleMediaDeviceChange();
  void handleMediaPlayerError(QMediaPlayer::Error error, QString errorString) const;

private:
  QMediaDevices m_devices;
  QAudioDevice m_device;
  QAudioOutput m_audioOutput;
  QMediaPlayer m_player;
};

}  // namespace desktop::videowall
