#pragma once

#include "doorbell_call_content_store.h"
#include "videowall/services/server_error/server_error.h"
#include "videowall/stores/player/player_state_class.h"

#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

class IPlayerSourcesRepository;

namespace desktop::videowall {

class DoorbellCallContentStoreImpl : public DoorbellCallContentStore {
  Q_OBJECT

public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;

  // Plays the doorbell as soon as its sources are loaded, muted until the call is accepted.
  DoorbellCallContentStoreImpl(std::shared_ptr<IPlayerSourcesRepository> repository, std::string spaceId,
                               QString videoEdgeId, QString channelId, QString deviceName,
                               std::shared_ptr<StoreContext> context);
  // As above, the call's duration measured by clock.
  DoorbellCallContentStoreImpl(std::shared_ptr<IPlayerSourcesRepository> repository, std::string spaceId,
                               QString videoEdgeId, QString channelId, QString deviceName,
                               std::shared_ptr<StoreContext> context, Clock clock);
  ~DoorbellCallContentStoreImpl() override;

  void resetVideoSink() override;
  void acceptCall() override;
  void rejectCall() override;
  void expandCallWindow() override;
  void hangUp() override;
  QString deviceName() const override;

private Q_SLOTS:
  void updateCallDuration();
  void onPlayerRepositoryStateChanged(desktop::videowall::PlayerStateClass::PlayerState state);
  void onPlayerRepositoryError(Server::Error error);

private:
  IPlayerStore::PlayerStartOptions getPlayerStartOptions() const;

  Clock _clock;
  std::chrono::steady_clock::time_point _callStart;
  QTimer _durationTimer;
  std::shared_ptr<IPlayerSourcesRepository> _repository;
  std::string _spaceId;
  QString _videoEdgeId;
  QString _channelId;
  QString _deviceName;
  // The call was rejected or hung up here: neither is reported again.
  bool _finished = false;
};

}  // namespace desktop::videowall
