#pragma once

#include "fake_cloud.h"

#include <rpc_test_support.h>
#include <videowall/services/cloud_service/cloud_service_impl.h>

#include <grpcpp/create_channel.h>
#include <grpcpp/security/credentials.h>

#include <QByteArray>
#include <QJsonObject>

#include <memory>
#include <string>

namespace desktop::videowall::test {

// The scripted cloud peer: each answer as "--answer Service=text" (see scripted_cloud.py).
class ScriptedCloud : public FakeCloud {
public:
  explicit ScriptedCloud(const QStringList& arguments = {})
      : FakeCloud("tests/videowall/services/scripted_cloud/scripted_cloud.py", arguments) {}

  std::shared_ptr<grpc::Channel> channel() const {
    return grpc::CreateChannel(address(), grpc::InsecureChannelCredentials());
  }
};

// Tests of the request services: the main thread with its execution context and the cloud
// connection's gRPC context.
class ScriptedCloudTest : public rpc_client_test::MainThreadRpcTest {
protected:
  // The request of a recorded call, read with the given schema.
  template <typename Message>
  static Message requestOf(const QJsonObject& call) {
    Message message;
    const QByteArray bytes = QByteArray::fromHex(call.value("request").toString().toLatin1());
    EXPECT_TRUE(message.ParseFromArray(bytes.constData(), static_cast<int>(bytes.size())));
    return message;
  }

  CloudServiceImpl cloud{nullptr};
};

}  // namespace desktop::videowall::test
