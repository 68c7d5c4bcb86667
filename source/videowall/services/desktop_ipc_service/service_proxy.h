#pragma once

#include "orvo/desktop/videowall/v1/ipc/service.pb.h"

#include <rpc_client/rpc_stream.h>

#include <boost/asio/awaitable.hpp>

#include <QObject>

#include <memory>

namespace desktop::videowall {

using VideowallRequestStream = orvo::desktop::rpc::RpcStream<orvo::desktop::videowall::v1::ipc::VideowallResponse,
                                                             orvo::desktop::videowall::v1::ipc::VideowallRequest>;

// Carries one kind of the desktop application's commands to the service that executes it, on the
// call the command came on, and contributes its part of the state that the link reports.
class ServiceProxy : public QObject {
  Q_OBJECT

public:
  using QObject::QObject;

  // The VideowallRequest oneof case this proxy handles.
  virtual int requestCase() const = 0;
  // `request` stays valid until the awaitable completes; the proxy owns the call from now on,
  // answers on it and finishes it.
  virtual boost::asio::awaitable<void> onRequest(orvo::desktop::videowall::v1::ipc::VideowallRequest& request,
                                                 std::shared_ptr<VideowallRequestStream> stream) = 0;
  // Writes only the proxy's own fields.
  virtual void fillState(orvo::desktop::videowall::v1::ipc::VideowallState& state);

Q_SIGNALS:
  void stateChanged();

protected:
  // The answer of a command that returns nothing.
  static orvo::desktop::videowall::v1::ipc::VideowallResponse emptyAnswer();
  // Completes on the next message of a subscription's call, or its end: any message ends a
  // subscription, whatever it holds.
  static boost::asio::awaitable<void> readOne(std::shared_ptr<VideowallRequestStream> stream);
};

}  // namespace desktop::videowall
