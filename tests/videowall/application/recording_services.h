#pragma once

#include "videowall/services/service.h"

#include <QMetaObject>

#include <string>
#include <vector>

namespace desktop::videowall::test {

// What the services of one test did, in order: "init X", "stop gRPC thread X", "shutdown X", "destroy X".
std::vector<std::string>& journal();

// Records its lifecycle under its object name. Declares no meta-object, so that each subclass is
// filed under its own one alone.
class RecordingService : public Service {
public:
  using Service::Service;
  ~RecordingService() override { journal().push_back("destroy " + name()); }

  void init(const boost::property_tree::ptree&) override { journal().push_back("init " + name()); }
  void shutdown() override { journal().push_back("shutdown " + name()); }
  void stopGrpcThread() override { journal().push_back("stop gRPC thread " + name()); }

private:
  std::string name() const;
};

class CloudRecordingService : public RecordingService {
  Q_OBJECT

public:
  using RecordingService::RecordingService;
};

class FirstLocalRecordingService : public RecordingService {
  Q_OBJECT

public:
  using RecordingService::RecordingService;
};

class SecondLocalRecordingService : public RecordingService {
  Q_OBJECT

public:
  using RecordingService::RecordingService;
};

class DebugRecordingService : public RecordingService {
  Q_OBJECT

public:
  using RecordingService::RecordingService;
};

}  // namespace desktop::videowall::test
