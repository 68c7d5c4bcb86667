#pragma once

#include <QObject>

#include <boost/property_tree/ptree_fwd.hpp>

namespace desktop::videowall {

// Base of every long-lived component of the program. The application object creates the services,
// registers them in the ServiceContainer, calls init once each in registration order (after every
// service exists, so init may look others up) and shutdown once each in reverse order. At exit, before
// any of them shuts down, each one that runs a gRPC thread is asked to stop it.
class Service : public QObject {
  Q_OBJECT

public:
  explicit Service(QObject* parent);

  virtual void init(const boost::property_tree::ptree& configuration);
  virtual void shutdown();
  // Stops and joins the gRPC thread the service runs, if any, for good: no call on it completes any
  // more, so the calls that services and stores cancel and release afterwards end on the thread
  // that does so, not half on the gRPC thread. A service that runs on another service's gRPC thread
  // ends its work there instead: that service was created before it, so its thread stops after.
  virtual void stopGrpcThread();
};

}  // namespace desktop::videowall
