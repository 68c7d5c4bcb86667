#pragma once

#include "webrtc_facade/task_runner.h"

#include <atomic>
#include <memory>

namespace agrpc {
class GrpcContext;
}

namespace Orvo::Driftwing {

// The media layer's signalling thread is the application's gRPC thread: tasks are posted to the
// GrpcContext and run between its other completions; no thread of its own, nothing polls. After
// detach() (or when the context is stopped) tasks are dropped.
class GrpcTaskRunner : public Rtc::TaskRunner {
 public:
  explicit GrpcTaskRunner(agrpc::GrpcContext& context);
  ~GrpcTaskRunner() override;

  void post(std::function<void()> task) override;
  bool isCurrent() const override;
  // Tasks already queued and later ones do nothing.
  void detach();

 private:
  agrpc::GrpcContext& context_;
  std::shared_ptr<std::atomic<bool>> alive_;
};

}  // namespace Orvo::Driftwing
