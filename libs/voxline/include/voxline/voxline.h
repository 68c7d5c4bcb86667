#pragma once

#include "voxline/voxline_export.h"

#include <QObject>
#include <QString>

#include <cstdint>

class VoxlineImpl;

// One outgoing SIP audio call at a time: registers an account, dials, hangs up, mutes, sends DTMF
// sequences and reports progress through its signals (emitted from the SIP stack's thread, except
// the callFinished of hangUp).
class VOXLINE_EXPORT Voxline : public QObject
{
  Q_OBJECT

public:
  Voxline();
  ~Voxline() override;

  bool initialize(QString username, QString password, QString mediaFilesFolder);
  bool call(QString recipient);
  bool hangUp();
  void reset();
  bool sendDtmfCommand(QString command);
  bool isCalling() const;
  bool isMuted() const;
  bool setMuted(bool muted);
  bool areSoundEffectsEnabled() const;
  void setSoundEffectsEnabled(bool enabled);
  uint32_t callDuration() const;
  void setEchoCancellationEnabled(bool enabled);
  bool isEchoCancellationEnabled() const;
  void setEchoCancellationDelayMs(int delayMs);
  int getEchoCancellationDelayMs() const;
  static void tearDownContext();

Q_SIGNALS:
  void connectionEstablished();
  void callFinished();
  void onDtmfStatus(bool success);

private:
  VoxlineImpl* impl_;
};
