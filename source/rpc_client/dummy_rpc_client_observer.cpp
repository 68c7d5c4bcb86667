/*
 * Implements the observer callbacks with empty bodies, so calls can be observed without producing
 * any output.
 */
#include "rpc_client/dummy_rpc_client_observer.h"

namespace desktop::videowall {

void DummyRpcClientObserver::onMessageSent(const google::protobuf::Message&) {}

void DummyRpcClientObserver::onMessageReceived(const google::protobuf::Message&) {}

void DummyRpcClientObserver::onFinished(const grpc::Status&) {}

} // namespace desktop::videowall
