/*
 * Sets up a store context in which alarm event stores can be created and their surroundings
 * controlled. Asking the context for an IAlarmEventStore builds a real AlarmEventStore on the
 * kit's fakes. When that store requests its sources repository, the kit notes the event and
 * returns a fake filled from nextState and nextSources, so a test sets those two beforehand and
 * afterwards works on the fake through repository.
 */
#pragma once

#include "cam_bar_fakes.h"
#include "fake_multi_space_video_wall_service.h"
#include "fake_player_sources_repository.h"
#include "orvo/video/v1/metadata/metadata.pb.h"
#include "recording_player_store.h"
#include "videowall/stores/events/alarm_event_store.h"
#include "videowall/stores/events/alarm_event_store_factories.h"
#include "videowall/support/fake_user_settings_service.h"
#include "videowall/support/stream_test_kit.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTranslator>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// A global store context whose event stores stand on fakes: the camera bar, the channel's sources
// and the streaming service are the test's, player stores only record what they are asked.
namespace desktop::videowall::test {

// Answers every id with the language the test sets, so that a change of text shows.
class LanguageTranslator : public QTranslator {
public:
  QString translate(const char*, const char* sourceText, const char*, int) const override {
    // With language "en" the id "title" becomes "en:title", and after a switch to "de" it becomes
    // "de:title". Context, disambiguation and plural count play no part.
    return language + QLatin1Char(':') + QString::fromLatin1(sourceText);
  }
  // A translator with no loaded file counts as empty by default, and installing an empty one sends
  // no LanguageChange event.
  bool isEmpty() const override { return false; }

  QString language = QStringLiteral("en");
};

inline AlarmEvent alarmEvent(const char* company = "company-1") {
  return AlarmEvent{.spaceId = QStringLiteral("space-1"),
                    .videoEdgeId = QStringLiteral("edge-1"),
                    .channelId = QStringLiteral("channel-1"),
                    .eventTime = 1700000000123,
                    .trigger = AlarmEvent::MotionDetected,
                    .companyId = QString::fromLatin1(company)};
}

inline PlayerSourceData sourceData(int kind, const char* edge, const char* channel, bool hasArchive,
                                   bool edgeOnline) {
  PlayerSourceData data;
  data.sourceKind = kind;
  data.videoEdgeId = QString::fromLatin1(edge);
  data.channelId = QString::fromLatin1(channel);
  // The same for each source, so tests have to tell sources apart by their ids.
  data.channelName = QStringLiteral("Gate");
  data.hasArchive = hasArchive;
  data.isEdgeOnline = edgeOnline;
  return data;
}

class AlarmEventKit {
public:
  // The factories capture this and are kept by the context, so a kit must stay where it was built
  // and must outlive any use of its context.
  AlarmEventKit() {
    registerStoreFactory<IPlayerStore>(*context, [this](AbstractStore* parent) {
      auto* player = new RecordingPlayerStore(parent);
      players.emplace_back(player);
      return player;
    });
    registerStoreFactory<IAlarmEventStore>(*context, [this](AbstractStore* parent) {
      auto* store = new AlarmEventStore(parent, cambars, videoWall, streaming,
                                        [this](MultiSpaceVideoWallService& service, const AlarmEvent& event) {
                                          // Compares addresses: the store has to pass on the very
                                          // service it was given.
                                          EXPECT_EQ(&service, &videoWall);
                                          repositoryEvents.push_back(event);
                                          // A second request replaces the kit's pointer, so
                                          // repository is the newest fake while repositoryEvents
                                          // keeps an entry for both requests.
                                          repository = std::make_shared<FakePlayerSourcesRepository>();
                                          // Read at the time of the request; setting nextState
                                          // later does not reach a repository already handed out.
                                          repository->state = nextState;
                                          repository->sources = nextSources;
                                          return repository;
                                        });
      eventStores.emplace_back(store);
      return store;
    });
    registerAlarmEventErrorStoreFactory(*context);
  }

  static void runDeferredDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

  FakeUserSettingsService settings{nullptr};
  std::shared_ptr<StoreContext> context = std::make_shared<StoreContext>(&settings, Application::kVideoWallApp);
  FakeStreamCambarService cambars;
  FakeMultiSpaceVideoWallService videoWall{nullptr};
  RecordingDriftwingService streaming{nullptr};
  std::shared_ptr<FakePlayerSourcesRepository> repository;
  PlayerStateClass::PlayerState nextState = PlayerStateClass::kLoading;
  QList<PlayerSourceData> nextSources;
  std::vector<AlarmEvent> repositoryEvents;
  // The kit does not own the stores. An entry turns null when its store is deleted but keeps its
  // place, so the size still counts the stores created.
  std::vector<QPointer<RecordingPlayerStore>> players;
  std::vector<QPointer<AlarmEventStore>> eventStores;
};

}  // namespace desktop::videowall::test
