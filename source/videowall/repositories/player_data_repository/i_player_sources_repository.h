#pragma once

#include "videowall/repositories/player_data_repository/player_source_data.h"
#include "videowall/services/server_error/server_error.h"
#include "videowall/stores/player/player_state_class.h"

#include <QList>
#include <QObject>
#include <QString>

// The sources of one player cell's channel and the channel's state. Holders re-read the list on
// updated().
class IPlayerSourcesRepository : public QObject {
  Q_OBJECT

public:
  using QObject::QObject;

  virtual void init(QString id) = 0;
  virtual bool isLoading() const = 0;
  virtual desktop::videowall::PlayerStateClass::PlayerState getState() const = 0;
  // The ids name the source the caller has in mind; an implementation may ignore them.
  virtual QList<PlayerSourceData> listSources(QString spaceId, QString videoEdgeId, QString channelId) = 0;

Q_SIGNALS:
  void updated();
  void stateChanged(desktop::videowall::PlayerStateClass::PlayerState state);
  void errorOccurred(Server::Error e);
};
