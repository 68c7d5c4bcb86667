/*
 * Lets a store be tested against simultaneous playback with no player running. Several getters
 * read public fields that the test writes directly, and writing one notifies nobody. A few
 * commands append a line of text to one shared list, so the order across different commands can be
 * compared; the other commands do nothing. No command changes a field that a getter reads.
 */
#pragma once

#include "videowall/services/simultaneous_playback_service/i_simultaneous_playback_service.h"

#include <QStringList>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace desktop::videowall::test {

// Simultaneous playback with values the test sets and the calls it received. It declares no signals of
// its own, so it needs no meta-object of its own.
class FakePlaybackService : public ISimultaneousPlaybackService {
public:
  using ISimultaneousPlaybackService::ISimultaneousPlaybackService;

  bool isServiceConfigured() const override { return false; }
  bool isPlaybackActive() const override { return false; }
  bool isArchivePlaying() const override { return archivePlaying; }
  double getPlayingSpeed() const override { return speed; }
  std::set<double> getAvailableVideoPlaybackSpeeds() const override { return speeds; }
  // Only the filter mask is under the test's control; the other two values stay zero.
  TimelineSyncData getSimultaneousTimelineData() const override { return TimelineSyncData{filterMask, 0, 0.0}; }
  std::int64_t getSimultaneousPositionMsecs() const override { return 0; }
  bool hasPlayerInWindow(QString windowId) const override { return windowsWithPlayers.contains(windowId); }
  void updateTimelineDragStatus(bool) override {}
  void updateTimelineVisibleRange(QSizeF) override {}
  void updateTimelineLeftTimestamp(double) override {}
  void updateTimelineZoomValue(int) override {}
  // Recorded only: a mask of 5 adds "mask 5", while getSimultaneousTimelineData() keeps returning
  // filterMask as the test set it.
  void updateTimelineFilterMask(int mask) override { calls.push_back("mask " + std::to_string(mask)); }
  void updateSimultaneousPlayerPosition(QString, long long, bool) override {}
  // QString::number writes the short form, so 2.0 is recorded as "speed 2" and 0.5 as "speed 0.5";
  // std::to_string would give "speed 2.000000".
  void updatePlayingSpeed(double value) override { calls.push_back("speed " + QString::number(value).toStdString()); }
  void updatePlayerActivityTimeline(QString, Timeline::Container*, Timeline::Container::IntervalSet*) override {}
  void updatePlayerArchiveLoadedStatus(QString, bool, long long) override {}
  void requestTimelineSync() override {}
  void requestSimultaneousReturnToBounds(bool) override {}
  void requestSimultaneousCalendarJump(long long) override {}
  void requestSimultaneousSeek(long long) override {}
  void requestSimultaneousPlay(double) override {}
  void requestSimultaneousPause() override {}
  void configureSimultaneousService(QString, long long, bool) override {}
  void togglePlay() override { calls.push_back("togglePlay"); }
  void applyPlayingSpeed() override { calls.push_back("applyPlayingSpeed"); }
  void addActivePlayer(QString, SimultaneousPlayer) override {}
  void removeActivePlayer(QString) override {}
  bool containsPlayer(QString) const override { return false; }
  // An advance of 1500 adds "advance 1500"; the reported position stays 0.
  void advancePosition(long long msecs) override { calls.push_back("advance " + std::to_string(msecs)); }

  bool archivePlaying = false;
  double speed = 1.0;
  std::set<double> speeds{1.0};
  int filterMask = 0;
  QStringList windowsWithPlayers;
  // Grows in call order and is not emptied here, so a test interested only in later calls has to
  // clear it first.
  std::vector<std::string> calls;
};

}  // namespace desktop::videowall::test
