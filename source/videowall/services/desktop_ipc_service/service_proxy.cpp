/*
 * Holds the defaults that concrete proxies share: an empty answer, a one-message wait, and a
 * fillState that adds nothing for proxies without state.
 */
#include "videowall/services/desktop_ipc_service/service_proxy.h"

namespace desktop::videowall {

orvo::desktop::videowall::v1::ipc::VideowallResponse ServiceProxy::emptyAnswer() {
  orvo::desktop::videowall::v1::ipc::VideowallResponse answer;
  // Marks the field as present, though nothing is set inside it.
  answer.mutable_empty();
  return answer;
}

boost::asio::awaitable<void> ServiceProxy::readOne(std::shared_ptr<VideowallRequestStream> stream) {
  orvo::desktop::videowall::v1::ipc::VideowallRequest ignored;
  co_await stream->read(ignored);
}

void ServiceProxy::fillState(orvo::desktop::videowall::v1::ipc::VideowallState& /*state*/) {}

}  // namespace desktop::videowall
