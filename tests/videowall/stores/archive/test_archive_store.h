/*
 * Turns playback commands into records, so the base class's own logic can be tested without a
 * source. Starts and seeks go to typed lists, and play, pause and toggle share a list of names.
 * Other accessors let a test edit the protected state directly.
 */
#pragma once

#include "videowall/stores/archive/base_archive_store.h"

#include <string>
#include <vector>

namespace desktop::videowall::test {

// The archive base with the source side recorded instead of played, and its timeline and key
// frames open to the test.
class TestArchiveStore : public BaseArchiveStore {
  Q_OBJECT

public:
  using BaseArchiveStore::BaseArchiveStore;

  void start(InitialTime time, bool play) override {
    // Both lists grow together, so startPlays[i] belongs to starts[i].
    starts.push_back(time);
    startPlays.push_back(play);
  }
  // Calls the inherited release, so this step is performed and not recorded.
  void beforeDelete() override { releaseSimultaneousPointers(); }
  void seek(double timestamp) override { seeks.push_back(timestamp); }
  void play() override { calls.push_back("play"); }
  void pause() override { calls.push_back("pause"); }
  void togglePlay() override {
    calls.push_back("togglePlay");
    // Toggling also flips the playing state, whereas play and pause leave it unchanged.
    setIsPlaying(!isPlaying());
  }
  void advanceFrame(bool) override {}
  void advancePosition(int) override {}
  void setIFramesOnly(bool) override {}
  void simultaneousPlayingStatusUpdate(bool) override {}
  void simultaneousSeek(int64_t, bool) override {}
  void simultaneousPlay(double, bool) override {}
  void simultaneousPause() override {}
  void setMainBitrate(uint32_t) override {}
  void sleepEdge() override {}

  Timeline::Container& timeline() { return _timeline; }
  Timeline::Container::IntervalSet& iFrames() { return _iFrames; }
  // Editing through timeline() or iFrames() does not touch the revision; adding one gives it a new
  // value.
  void bumpRevision() { _timelineRevision.setValue(_timelineRevision.value() + 1); }
  void setStarted(bool value) { _started.setValue(value); }
  void setTimeZoneMapEntries(const std::vector<Orvo::Driftwing::Timezone>& entries) { extendTZMap(entries); }
  QString timeZoneId() const { return _timeZoneId; }

  std::vector<InitialTime> starts;
  std::vector<bool> startPlays;
  std::vector<double> seeks;
  std::vector<std::string> calls;
};

}  // namespace desktop::videowall::test
