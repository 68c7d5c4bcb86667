#pragma once

#include "videowall/repositories/request_access_repository/request_access_repository.h"

#include <QMetaObject>

#include <memory>

namespace desktop::videowall {

class CamBarSubscription;
class SpaceService;
class SpaceSubscription;
class StreamCambarService;

// The dialog's data from the camera bar of the space (cameras, rooms, rights) and from the space's
// own description (privacy officer, permanent access).
class RequestAccessRepositoryCloud : public RequestAccessRepository {
public:
  RequestAccessRepositoryCloud(SpaceService* spaceService, StreamCambarService* cambarService);
  ~RequestAccessRepositoryCloud() override;

  // May be repeated: the new subscriptions replace the earlier ones.
  void init(const QString& spaceId) override;
  bool isLoading() const override;
  // Empty while loading; each primary source of a non-zombie channel once, at its first occurrence.
  std::vector<VideoEdge> getVideoEdges() const override;
  EmployeeAccessRights getEmployeeAccessRights() const override;
  bool hasPrivacyOfficer() const override;
  bool hasSpacePermanentAccess() const override;

private:
  // Disconnects its connection when replaced or destroyed.
  class ScopedConnection {
  public:
    ScopedConnection() = default;
    ScopedConnection(const ScopedConnection&) = delete;
    ScopedConnection& operator=(const ScopedConnection&) = delete;
    ~ScopedConnection() { QObject::disconnect(m_connection); }
    ScopedConnection& operator=(QMetaObject::Connection connection) {
      QObject::disconnect(m_connection);
      m_connection = connection;
      return *this;
    }

  private:
    QMetaObject::Connection m_connection;
  };

  SpaceService* m_spaceService;
  StreamCambarService* m_cambarService;
  std::shared_ptr<CamBarSubscription> m_cambarSubscription;
  std::shared_ptr<SpaceSubscription> m_spaceSubscription;
  QString m_spaceId;
  ScopedConnection m_cambarConnection;
  ScopedConnection m_spaceConnection;
};

}  // namespace desktop::videowall
