#pragma once

// netdb.h (through Asio) defines NO_DATA, a value name of the hub's answers.
#pragma push_macro("NO_DATA")
#undef NO_DATA
#include <v1/hub/main/commands.pb.h>
#pragma pop_macro("NO_DATA")

#include <QObject>

#include <optional>

namespace desktop::videowall {

// One command sent to a device through its hub. The hub service keeps it alive until finished().
class HubCommandSubscription : public QObject {
  Q_OBJECT

public:
  enum class Outcome {
    kPending,    // not started or still in flight
    kSucceeded,  // the hub answered SUCCESS
    kRejected,   // the hub answered something else, or nothing
    kFailed,     // the call failed: no channel or a status other than OK
  };

  using QObject::QObject;

  virtual void start() = 0;

  // Valid once finished() was emitted.
  virtual Outcome outcome() const = 0;
  // The hub's answer when it gave one.
  virtual std::optional<systems::orvo::hx27::grpc::v1::hub::main::HubCommand::Answer> answer() const = 0;

Q_SIGNALS:
  void finished();
};

}  // namespace desktop::videowall
