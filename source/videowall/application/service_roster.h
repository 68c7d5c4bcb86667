#pragma once

#include <span>
#include <string_view>

class Application;

namespace desktop::videowall {

class Service;

// One row of the service layer: the class it creates and when.
struct ServiceRosterRow {
  enum class Stage {
    Cloud,        // the cloud connection and the services on its gRPC context
    Local,        // every other service
    DebugServer,  // created only when the debug server is asked for
  };

  std::string_view className;
  Stage stage;
  // Creates the service with the application as parent, its dependencies looked up in the container
  // right before; null while the class is not part of the program.
  Service* (*create)(Application& app);
};

// Every service the application creates, in creation order: the order of init, and the reverse of the
// order of shutdown. A service can only depend on the rows above its own.
std::span<const ServiceRosterRow> serviceRoster();

}  // namespace desktop::videowall
