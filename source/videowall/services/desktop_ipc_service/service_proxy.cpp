#include "videowall/services/desktop_ipc_service/service_proxy.h"

namespace desktop::videowall {

void ServiceProxy::fillState(orvo::desktop::videowall::v1::ipc::VideowallState& /*state*/) {}

}  // namespace desktop::videowall
