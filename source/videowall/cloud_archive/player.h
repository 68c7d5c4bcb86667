#pragma once

#include "videowall/cloud_archive/fragment_index.h"
#include "videowall/cloud_archive/quality.h"

#include <QByteArray>
#include <QMetaType>
#include <QObject>

#include <cstdint>
#include <functional>
#include <memory>

struct AVFrame;

namespace orvo::desktop::utils::audio {
class AudioOutput;
}

namespace Orvo::CloudArchive {

// Plays the cloud archive of one channel from fragments its owner downloads: demuxes them from memory
// on a read thread, decodes on a video and an audio thread, plays the sound and presents pictures on
// the main thread against the audio clock. It never fetches anything: a fragment without bytes is
// waited for. Every method is called on the main thread, and every signal is emitted there.
//
// Positions are seconds since the Unix epoch; fragment intervals are microseconds since the epoch.
// Decoded pictures leave as `videoFrame`; the shared pointer owns the frame (av_frame_free), so the
// receiver may keep it, as a VideoBuffer does.
class Player : public QObject {
  Q_OBJECT

public:
  using AudioOutputFactory = std::function<std::unique_ptr<orvo::desktop::utils::audio::AudioOutput>()>;

  // Plays sound on the default device; without one, pictures are timed by a silent output.
  explicit Player(QObject* parent = nullptr);
  // Plays sound through the outputs `audioOutput` makes (one per init()).
  Player(AudioOutputFactory audioOutput, QObject* parent);
  ~Player() override;

  Player(const Player&) = delete;
  Player& operator=(const Player&) = delete;

  // Fills only the parts of the interval no fragment of that quality covers yet.
  void addFragmentInfo(FragmentInterval interval, std::uint64_t id, bool main);
  // The downloaded bytes of a fragment; replaces earlier ones. Empty bytes say its download ended
  // without any: the fragment is passed over until bytes come.
  void addFragment(std::uint64_t id, QByteArray bytes, bool main);
  // Forgets a fragment's bytes (its interval stays known); the player waits for them again if it
  // needs the fragment later. Bytes of the fragment being read stay alive until it is left.
  void removeFragment(std::uint64_t id, bool main);
  void setPreferredQuality(Quality quality);

  // Starts the threads paused; play() and seek() call it when the player is stopped.
  void init();
  // Stops and joins the threads. Fragments stay known.
  void stop();

  // Plays at `speed` (1.0 is real time).
  void play(double speed);
  void pause();
  // Shows the next picture, then pauses.
  void step();
  // Goes to `position`; while paused, shows the picture there and stays paused.
  void seek(double position);
  // Shows the picture before `position`; at the first picture of a fragment emits needGoPrevSegment.
  void goPreviousFrame(double position);
  void mute(bool on);

  bool isStopped() const;
  bool isPaused() const;

Q_SIGNALS:
  void videoFrame(double position, std::shared_ptr<AVFrame> frame);
  // A picture was shown or dropped, and at every seek.
  void positionChanged(double position);
  // Declared for the owner's connection table; fragments are requested by the owner, never by the player.
  void needFragment(std::uint64_t id);
  void buffering(bool);
  // The fragment played to its end and no fragment follows within 0.6 s.
  void segmentPlayEnded(Orvo::CloudArchive::FragmentInterval interval);
  // A previous-frame step reached the first picture of this fragment.
  void needGoPrevSegment(Orvo::CloudArchive::FragmentInterval interval);

private:
  class Private;
  std::unique_ptr<Private> d;
};

}  // namespace Orvo::CloudArchive

Q_DECLARE_METATYPE(std::shared_ptr<AVFrame>)
Q_DECLARE_METATYPE(Orvo::CloudArchive::FragmentInterval)
