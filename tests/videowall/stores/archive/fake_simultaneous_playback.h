/*
 * Plays the part of the shared playback service with fixed or test-set answers and moves no
 * playback itself. Getters read public fields, while requests append text lines to one log, so a
 * test can check their order across methods. Requests leave the getters' fields alone: after a
 * play request, archivePlaying changes only if the test changes it. Players live in a map that
 * also receives their timeline pointers.
 */
#pragma once

#include "videowall/services/simultaneous_playback_service/i_simultaneous_playback_service.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace desktop::videowall::test {

// Simultaneous playback with values the test sets, keeping what stores tell it: the players it holds
// with the timeline pointers they handed over, and a log of the other calls. It declares no signals of
// its own, so it needs no meta-object of its own.
class FakeSimultaneousPlayback : public ISimultaneousPlaybackService {
public:
  using ISimultaneousPlaybackService::ISimultaneousPlaybackService;

  bool isServiceConfigured() const override { return configured; }
  bool isPlaybackActive() const override { return false; }
  bool isArchivePlaying() const override { return archivePlaying; }
  double getPlayingSpeed() const override { return speed; }
  std::set<double> getAvailableVideoPlaybackSpeeds() const override { return speeds; }
  TimelineSyncData getSimultaneousTimelineData() const override { return {}; }
  std::int64_t getSimultaneousPositionMsecs() const override { return 0; }
  bool hasPlayerInWindow(QString windowId) const override { return windowsWithPlayers.contains(windowId); }
  void updateTimelineDragStatus(bool) override {}
  void updateTimelineVisibleRange(QSizeF) override {}
  void updateTimelineLeftTimestamp(double) override {}
  void updateTimelineZoomValue(int) override {}
  void updateTimelineFilterMask(int mask) override { log("mask " + std::to_string(mask)); }
  // The player's id is left out of the line: 1500 while playing gives "position 1500 playing".
  void updateSimultaneousPlayerPosition(QString, long long msecs, bool playing) override {
    log("position " + std::to_string(msecs) + (playing ? " playing" : " paused"));
  }
  // QString::number keeps the text short, 1.5 giving "speed 1.5", where std::to_string would give
  // "1.500000". The speed field stays as it was.
  void updatePlayingSpeed(double value) override { log("speed " + QString::number(value).toStdString()); }
  void updatePlayerActivityTimeline(QString id, Timeline::Container* timeline,
                                    Timeline::Container::IntervalSet* iFrames) override {
    // Pointers for an id that is not in the map are dropped without a log line, so a player has to
    // be added before its timeline is handed over.
    if (const auto found = players.find(id); found != players.end()) {
      // Borrowed, not owned: the fake never frees them, and a reader must not follow them once the
      // owner is gone. Null is stored like any other value.
      found->second.timeline = timeline;
      found->second.iFrames = iFrames;
    }
  }
  void updatePlayerArchiveLoadedStatus(QString id, bool loaded, long long msecs) override {
    log("loaded " + id.toStdString() + " " + (loaded ? "true " : "false ") + std::to_string(msecs));
  }
  void requestTimelineSync() override {}
  void requestSimultaneousReturnToBounds(bool) override {}
  void requestSimultaneousCalendarJump(long long) override {}
  void requestSimultaneousSeek(long long msecs) override { log("seek " + std::to_string(msecs)); }
  void requestSimultaneousPlay(double speed) override { log("play " + QString::number(speed).toStdString()); }
  void requestSimultaneousPause() override { log("pause"); }
  // Only logged, as in "configure p1 1500 paused"; the configured flag keeps the value the test
  // gave it.
  void configureSimultaneousService(QString id, long long msecs, bool playing) override {
    log("configure " + id.toStdString() + " " + std::to_string(msecs) + (playing ? " playing" : " paused"));
  }
  void togglePlay() override { log("togglePlay"); }
  void applyPlayingSpeed() override { log("applyPlayingSpeed"); }
  // Adding an id again replaces the whole record, including timeline pointers stored by an earlier
  // update.
  void addActivePlayer(QString id, SimultaneousPlayer player) override { players[id] = std::move(player); }
  // Erasing an id that is not present does nothing.
  void removeActivePlayer(QString id) override { players.erase(id); }
  bool containsPlayer(QString id) const override { return players.contains(id); }
  void advancePosition(long long msecs) override { log("advance " + std::to_string(msecs)); }

  void log(std::string line) { calls.push_back(std::move(line)); }

  bool configured = false;
  bool archivePlaying = false;
  double speed = 1.0;
  std::set<double> speeds{1.0};
  QStringList windowsWithPlayers;
  std::map<QString, SimultaneousPlayer> players;
  std::vector<std::string> calls;
};

}  // namespace desktop::videowall::test
