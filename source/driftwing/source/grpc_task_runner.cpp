#include "grpc_task_runner.h"

#include "agrpc/grpc_context.h"

#include <boost/asio/post.hpp>

namespace Orvo::Driftwing {

GrpcTaskRunner::GrpcTaskRunner(agrpc::GrpcContext& context)
    : context_(context), alive_(std::make_shared<std::atomic<bool>>(true)) {}

GrpcTaskRunner::~GrpcTaskRunner() { detach(); }

void GrpcTaskRunner::post(std::function<void()> task) {
  if (!alive_->load() || context_.is_stopped()) {
    return;
  }
  boost::asio::post(context_, [alive = alive_, task = std::move(task)] {
    if (alive->load()) {
      task();
    }
  });
}

bool GrpcTaskRunner::isCurrent() const { return context_.get_executor().running_in_this_thread(); }

void GrpcTaskRunner::detach() { alive_->store(false); }

}  // namespace Orvo::Driftwing
