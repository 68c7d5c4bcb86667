#pragma once

#include "videowall/services/server_error/server_error.h"

#include <v2/common/space/space.pb.h>

#include <QObject>
#include <QString>

namespace desktop::videowall {

// The program's copy of one cloud space, kept current by the cloud. Users re-read it on updated().
class SpaceSubscription : public QObject {
  Q_OBJECT

public:
  using QObject::QObject;

  virtual systems::orvo::api::desktop::v2::common::space::Space getSpace() = 0;
  // The name of the space's room with that id; a null string when there is none.
  virtual QString getRoomName(const QString& roomId) const = 0;
  virtual bool isLoading() = 0;

Q_SIGNALS:
  void updated();
  void errorOccurred(Server::Error e);
  void disconnected();
};

}  // namespace desktop::videowall
