/*
 * Stands in for a player, noting the main requests as text in one ordered list and keeping the
 * arguments of init for later checks. Property changes such as muting go through the base class's
 * setters, so they show up as state and not in the list. Actions with an empty body leave no trace
 * at all, so a test cannot tell from the list whether they were called.
 */
#pragma once

#include "videowall/stores/player/i_player_store.h"

#include <QString>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace desktop::videowall::test {

// A player store that only records what it is asked to do, in order.
class RecordingPlayerStore : public IPlayerStore {
  Q_OBJECT

public:
  using IPlayerStore::IPlayerStore;

  void init(const std::string& spaceLocator, const QString& primaryEdgeID, const QString& primaryChannelGUID,
            std::shared_ptr<IPlayerSourcesRepository> repository,
            std::optional<PlayerStartOptions> startOptions) override {
    calls.push_back("init");
    initSpaceLocator = spaceLocator;
    initEdgeId = primaryEdgeID;
    initChannelId = primaryChannelGUID;
    // The pointer is moved into the member, which shares ownership of the repository until the
    // next init or the end of this object.
    initRepository = std::move(repository);
    initStartOptions = std::move(startOptions);
    // What the player store does with its arguments.
    setSpaceLocator(QString::fromStdString(spaceLocator));
    setPrimaryEdgeID(primaryEdgeID);
    setPrimaryChannelGUID(primaryChannelGUID);
  }
  void openLive() override { calls.push_back("openLive"); }
  void openArchive() override { calls.push_back("openArchive"); }
  // The moment becomes part of the entry, so the two overloads can be told apart: openArchive(5)
  // is noted as "openArchive(5)", while the one without a moment is noted as plain "openArchive".
  void openArchive(long long mSecsTimestampUtc) override {
    calls.push_back("openArchive(" + std::to_string(mSecsTimestampUtc) + ")");
  }
  void closeArchive() override {}
  void savePlayerMode() override {}
  void restorePlayerMode() override {}
  void stop() override { calls.push_back("stop"); }
  void reset() override {}
  void showPreview() override {}
  void selectSource(int) override {}
  // Flips the base property, so two calls in a row restore the first state.
  void toggleMicro() override { setMuteMicrophone(!muteMicrophone()); }
  void muteMicro() override { setMuteMicrophone(true); }
  void requestMicroPermission() override {}
  void prepareScreenshot() override {}
  void discardScreenshot() override {}
  void saveScreenshot(const QUrl&) override {}
  void openCalendarPopup() override {}
  void openCalendarPopup(qlonglong, bool) override {}
  void closeCalendarPopup() override {}
  void openAccessRequestPopup() override {}
  void closeAccessRequestPopup() override {}
  int initialTimelineZoomLevel() const override { return 3; }
  void releaseVideoSinkRhiResources() override { calls.push_back("releaseVideoSinkRhiResources"); }
  void wakeUpEdge() override {}
  QString getSourceType() const override { return _sourceType; }
  void setSourceType(QString sourceType) override {
    // The signal is sent on a real change alone. Setting "unknown_source" on a new store, which
    // already has that value, emits nothing.
    if (_sourceType != sourceType) {
      _sourceType = std::move(sourceType);
      Q_EMIT sourceTypeChanged();
    }
  }
  void setMute(bool mute) override { setMuteAudio(mute); }

  // Entries are appended in call order and are not cleared here, not even by init or reset.
  std::vector<std::string> calls;
  std::string initSpaceLocator;
  QString initEdgeId;
  QString initChannelId;
  std::shared_ptr<IPlayerSourcesRepository> initRepository;
  std::optional<PlayerStartOptions> initStartOptions;

private:
  QString _sourceType = QStringLiteral("unknown_source");
};

}  // namespace desktop::videowall::test
