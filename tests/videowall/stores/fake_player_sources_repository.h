#pragma once

#include "videowall/repositories/player_data_repository/i_player_sources_repository.h"

#include <QList>
#include <QString>

#include <array>

namespace desktop::videowall::test {

// Sources and a state that the test sets; it reports a state change only when told to.
class FakePlayerSourcesRepository : public IPlayerSourcesRepository {
  Q_OBJECT

public:
  using IPlayerSourcesRepository::IPlayerSourcesRepository;

  void init(QString) override {}
  bool isLoading() const override { return state == desktop::videowall::PlayerStateClass::kLoading; }
  desktop::videowall::PlayerStateClass::PlayerState getState() const override { return state; }
  QList<PlayerSourceData> listSources(QString spaceId, QString videoEdgeId, QString channelId) override {
    lastListed = {spaceId, videoEdgeId, channelId};
    return sources;
  }

  // Changes the state and reports it.
  void changeState(desktop::videowall::PlayerStateClass::PlayerState newState) {
    state = newState;
    Q_EMIT stateChanged(newState);
  }

  desktop::videowall::PlayerStateClass::PlayerState state = desktop::videowall::PlayerStateClass::kLoading;
  QList<PlayerSourceData> sources;
  std::array<QString, 3> lastListed;
};

}  // namespace desktop::videowall::test
