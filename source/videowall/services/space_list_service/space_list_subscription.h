#pragma once

#include "videowall/services/server_error/server_error.h"
#include "videowall/services/space_list_service/cambar_space.h"

#include <QObject>
#include <QProperty>

#include <cstdint>
#include <vector>

namespace desktop::videowall {

// One page of the spaces list, kept current from the cloud. Readers re-read it on updated().
class SpaceListSubscription : public QObject {
  Q_OBJECT
  Q_PROPERTY(bool isLoading READ isLoading WRITE setIsLoading NOTIFY isLoadingChanged BINDABLE bindableIsLoading FINAL)

public:
  using QObject::QObject;

  bool isLoading() const { return m_isLoading; }
  void setIsLoading(bool value) { m_isLoading = value; }
  QBindable<bool> bindableIsLoading() { return &m_isLoading; }

  virtual std::vector<CambarSpace> getSpaces() const = 0;
  // The page was asked for forward from a token.
  virtual bool isForward() const = 0;
  virtual int64_t pageSize() const = 0;

Q_SIGNALS:
  void isLoadingChanged(bool value);
  void updated();
  void errorOccurred(Server::Error e);
  void disconnected();

private:
  Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(SpaceListSubscription, bool, m_isLoading, false,
                                       &SpaceListSubscription::isLoadingChanged)
};

}  // namespace desktop::videowall
