#pragma once

#include "voxline/dtmf_queue.h"

#include <voxsip/voxsip.h>

#include <QObject>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

class Voxline;

class VoxlineImpl : public QObject
{
  Q_OBJECT

public:
  explicit VoxlineImpl(Voxline* facade);
  ~VoxlineImpl() override;

  bool initialize(const QString& username, const QString& password, const QString& mediaFilesFolder);
  bool call(const QString& recipient);
  bool hangUp();
  void reset();
  bool sendDtmfCommand(const QString& command);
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

private Q_SLOTS:
  void onContextTeardown();

private:
  struct UaDeleter
  {
    void operator()(mosaiq::voxsip::ua* ua) const;
  };
  using UaPtr = std::unique_ptr<mosaiq::voxsip::ua, UaDeleter>;

  bool setupAgent(const QString& username, const QString& password);
  bool checkAgent() const;
  void releaseSound();
  void startSound(const char* file);

  static void callEventHandler(mosaiq::voxsip::call* call, mosaiq::voxsip::call_event event, const char* text,
                               void* arg);
  static void callDtmfHandler(mosaiq::voxsip::call* call, char digit, void* arg);
  // From a handler (the stack's lock held): emits without the lock, unless the agent is going.
  template <typename Emit>
  void emitUnlocked(Emit emit);
  // Stops the handlers' signals and waits for one that is going out: the agent, and with the
  // client this object, must outlive it.
  void stopSignals();

  Voxline* facade_;
  UaPtr ua_;
  DtmfQueue dtmfQueue_;
  mosaiq::voxsip::play* currentSound_ = nullptr;
  bool echoCancellation_ = false;
  std::atomic<bool> soundEffects_{false};
  bool signalsStopped_ = false; // under the stack's lock
  // The signal going out, apart from this object: a receiver on the stack's thread may destroy the
  // client from inside it, and the handler still counts the signal's end.
  struct Emitting
  {
    std::mutex mutex;
    std::condition_variable ended;
    int count = 0;
    std::thread::id thread;
  };
  std::shared_ptr<Emitting> emitting_ = std::make_shared<Emitting>();
};
