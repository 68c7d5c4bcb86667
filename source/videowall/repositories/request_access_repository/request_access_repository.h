#pragma once

#include "videowall/services/multi_space_videowall_service/employee_access_rights.h"

#include <QObject>
#include <QString>

#include <vector>

namespace desktop::videowall {

// What the dialog for requesting access in a space shows: the space's cameras, the member's rights
// and facts about the space. Readers re-read it on updated().
class RequestAccessRepository : public QObject {
  Q_OBJECT

public:
  // One selectable camera, named by its primary source.
  struct VideoEdge {
    QString edgeId;
    QString edgeColor;
    QString edgeType;
    QString channelGuid;
    QString channelName;
    bool hasAccessToLive = false;
    QString roomName;

    bool operator==(const VideoEdge&) const = default;
  };

  using QObject::QObject;

  virtual void init(const QString& spaceId) = 0;
  virtual bool isLoading() const = 0;
  virtual std::vector<VideoEdge> getVideoEdges() const = 0;
  virtual EmployeeAccessRights getEmployeeAccessRights() const = 0;
  virtual bool hasPrivacyOfficer() const = 0;
  virtual bool hasSpacePermanentAccess() const = 0;

Q_SIGNALS:
  void updated();
};

}  // namespace desktop::videowall
