/*
 * Gives the lifecycle hooks empty defaults, so a subclass overrides just those it needs.
 */
#include "service.h"

namespace desktop::videowall {

Service::Service(QObject* parent) : QObject(parent) {}

void Service::init(const boost::property_tree::ptree& /*configuration*/) {}

void Service::shutdown() {}

void Service::stopGrpcThread() {}

}  // namespace desktop::videowall
