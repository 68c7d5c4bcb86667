#pragma once

#include <QObject>

#include <boost/property_tree/ptree_fwd.hpp>

namespace desktop::videowall {

// Base of every long-lived component of the program. The application object creates the services,
// registers them in the ServiceContainer, calls init once each in registration order (after every
// service exists, so init may look others up) and shutdown once each in reverse order.
class Service : public QObject {
  Q_OBJECT

public:
  explicit Service(QObject* parent);

  virtual void init(const boost::property_tree::ptree& configuration);
  virtual void shutdown();
};

}  // namespace desktop::videowall
