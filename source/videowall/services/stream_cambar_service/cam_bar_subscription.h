/*
 * Base of a camera bar subscription: it implements the bindable loading flag itself and leaves the
 * content, the space id and the session context to the derived class. Changes of the flag are
 * announced by isLoadingChanged and changes of the content by updated().
 */
#pragma once

#include "videowall/services/server_error/server_error.h"
#include "videowall/services/stream_cambar_service/cambar.h"

#include <orvo/desktop/videowall/v1/types/session_context.pb.h>

#include <QObject>
#include <QProperty>
#include <QString>

namespace desktop::videowall {

// The camera bar of one space, kept current from the cloud. Readers re-read it on updated().
class CamBarSubscription : public QObject {
  Q_OBJECT
  Q_PROPERTY(bool isLoading READ isLoading WRITE setIsLoading NOTIFY isLoadingChanged BINDABLE bindableIsLoading FINAL)

public:
  using QObject::QObject;

  bool isLoading() const { return m_isLoading; }
  // Writing the value the property already has emits no signal. A write also removes a binding set
  // on it.
  void setIsLoading(bool value) { m_isLoading = value; }
  QBindable<bool> bindableIsLoading() { return &m_isLoading; }

  virtual Cambar getCambar() const = 0;
  virtual QString spaceId() const = 0;

public Q_SLOTS:
  virtual void setSessionContext(const orvo::desktop::videowall::v1::types::SessionContext& sessionContext) = 0;

Q_SIGNALS:
  void isLoadingChanged(bool value);
  void updated();
  void errorOccurred(Server::Error e);
  void disconnected();

private:
  // Starts as true, so a new subscription counts as loading before its first answer.
  Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(CamBarSubscription, bool, m_isLoading, true,
                                       &CamBarSubscription::isLoadingChanged)
};

}  // namespace desktop::videowall
