/*
 * Drives CloudServiceImpl through configuration, reachability and shutdown and watches its two
 * signals, channelChanged and sessionContextChanged. Tests that need no traffic use port 1 on the
 * loopback host, as a gRPC channel can exist without a peer; the others start a FakeCloud and
 * place a blocking call on the channel. The TLS tests also take their certificates from that peer.
 * Metadata checking and loopback detection are tested on plain values as well.
 */
#include "fake_cloud.h"

#include <main_thread_test.h>
#include <videowall/services/cloud_service/call_metadata.h>
#include <videowall/services/cloud_service/cloud_service_impl.h>
#include <videowall/support/qt_message_capture.h>

#include <v3/hx27svc/service/request_access_in_space/service.grpc.pb.h>

#include <gmock/gmock.h>
#include <grpcpp/channel.h>
#include <grpcpp/client_context.h>

#include <QJsonArray>
#include <QStringList>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <chrono>
#include <cstdlib>
#include <set>

namespace desktop::videowall {
namespace {

using test::FakeCloud;
using test::QtMessageCapture;
namespace access = systems::orvo::api::ecosystem::v3::hx27svc::service::request_access_in_space;

using ChannelPointer = std::shared_ptr<grpc::Channel>;

class CloudServiceImplTest : public MainThreadTest {
protected:
  // One blocking call on the channel; the fake answers it with a failure response.
  static grpc::Status callAccess(const ChannelPointer& channel) {
    auto stub = access::RequestAccessInSpaceService::NewStub(channel);
    // A ClientContext serves one RPC only, so each call makes its own.
    grpc::ClientContext clientContext;
    // Without a deadline, a peer that never answers would block the test for good.
    clientContext.set_deadline(std::chrono::system_clock::now() + std::chrono::seconds(10));
    access::RequestAccessInSpaceRequest request;
    request.set_space_id("s");
    access::RequestAccessInSpaceResponse response;
    return stub->execute(&clientContext, request, &response);
  }

  // Two calls with the same host give equal values, which the tests on repeated and changed
  // configurations rely on.
  static CloudService::Configuration configuration(const std::string& host) {
    CloudService::Configuration result;
    result.cloudHostname = host;
    result.metadata = {{"authorization", "Bearer token"}, {"x-client", "videowall"}};
    result.sessionContext.set_user_id("user-1");
    return result;
  }

  CloudServiceImpl service{nullptr};
  // The spies are connected before a test body runs, so their counts start at zero and miss
  // nothing.
  QSignalSpy channels{&service, &CloudServiceImpl::channelChanged};
  QSignalSpy sessions{&service, &CloudService::sessionContextChanged};
};

TEST_F(CloudServiceImplTest, EveryCallCarriesEachMetadataPairOnce) {
  FakeCloud cloud;
  service.setConfiguration(configuration(cloud.address()));
  ASSERT_EQ(channels.size(), 1);
  // Takes the channel from the signal, as a listener would, rather than from service.channel().
  const ChannelPointer channel = channels.at(0).at(0).value<ChannelPointer>();
  ASSERT_TRUE(callAccess(channel).ok());
  // The second call on the same channel shows that the pairs do not pile up from call to call.
  ASSERT_TRUE(callAccess(channel).ok());

  ASSERT_TRUE(waitFor([&] { return cloud.events("call").size() == 2; }));
  for (const QJsonObject& call : cloud.events("call")) {
    // A plain set would hide a pair that was sent twice; with a multiset the count shows it.
    std::multiset<std::string> pairs;
    for (const QJsonValue& pair : call.value("metadata").toArray()) {
      pairs.insert(pair[0].toString().toStdString() + "=" + pair[1].toString().toStdString());
    }
    EXPECT_EQ(pairs.count("authorization=Bearer token"), 1u);
    EXPECT_EQ(pairs.count("x-client=videowall"), 1u);
  }
  // The connected state may be updated only after the reply has arrived, hence the wait.
  EXPECT_TRUE(waitFor([&] { return service.isConnected(); }));
}

// gRPC aborts the process on a key outside [0-9a-z-_.] or a text value outside printable ASCII: such a
// key is lower-cased or its pair left out, with a warning that names the key and never the value.
TEST_F(CloudServiceImplTest, CallsCarryOnlyMetadataThatGrpcAccepts) {
  FakeCloud cloud;
  QtMessageCapture capture;
  CloudService::Configuration settings = configuration(cloud.address());
  // Authorization is lower-cased and x.ok_key-2 passes unchanged. The space in "x-Bad Key", the
  // bytes outside ASCII in the value of x-name and the newline in that of x-line each cost their
  // pair. The refused values share the prefix "secret-", so one search finds any that reach the
  // log.
  settings.metadata = {{"Authorization", "Bearer token"},
                       {"x-Bad Key", "secret-one"},
                       {"x-name", "caf\xc3\xa9 secret-two"},
                       {"x-line", "a\nsecret-three"},
                       {"", "secret-four"},
                       {"x.ok_key-2", "plain value ~"}};
  service.setConfiguration(settings);
  ASSERT_EQ(channels.size(), 1);
  ASSERT_TRUE(callAccess(channels.at(0).at(0).value<ChannelPointer>()).ok());

  ASSERT_TRUE(waitFor([&] { return cloud.events("call").size() == 1; }));
  std::set<std::string> pairs;
  for (const QJsonValue& pair : cloud.events("call").at(0).value("metadata").toArray()) {
    const std::string key = pair[0].toString().toStdString();
    // gRPC adds metadata of its own, such as user-agent, so the comparison is limited to keys that
    // can stem from this configuration.
    if (key.starts_with("x-") || key.starts_with("x.") || key == "authorization") {
      pairs.insert(key + "=" + pair[1].toString().toStdString());
    }
  }
  EXPECT_EQ(pairs, (std::set<std::string>{"authorization=Bearer token", "x.ok_key-2=plain value ~"}));

  QStringList refused;
  for (const QtMessageCapture::Message& message : capture.messages()) {
    // Checked on every captured message, not just the refusals, since a value could also leak
    // through another category.
    EXPECT_FALSE(message.text.contains(u"secret-")) << message.text.toStdString();
    if (message.type == QtWarningMsg && message.category == u"cloud_service" &&
        message.text.startsWith(u"Refused call metadata key")) {
      refused.append(message.text);
    }
  }
  ASSERT_EQ(refused.size(), 4) << refused.join(u'\n').toStdString();
  // The warning quotes the key as it was configured, with its capitals and its space, so that it
  // can be found in the settings.
  for (const char* key : {"\"x-Bad Key\"", "\"x-name\"", "\"x-line\"", "\"\""}) {
    EXPECT_EQ(refused.filter(QString::fromUtf8(key)).size(), 1) << key;
  }
}

// A binary key ("-bin") carries any bytes: gRPC sends them base64-encoded.
TEST_F(CloudServiceImplTest, BinaryMetadataKeepsAnyBytes) {
  // The string starts with NUL, so its length has to be given: three raw bytes, a space and five
  // bytes of text, as the accented letter takes two, make 9.
  const std::string bytes("\x00\x01\xff caf\xc3\xa9", 9);
  EXPECT_EQ(checkedCallMetadata({{"Trace-Bin", bytes}}),
            (std::unordered_map<std::string, std::string>{{"trace-bin", bytes}}));
}

TEST_F(CloudServiceImplTest, SameConfigurationTwiceBuildsOneChannel) {
  service.setConfiguration(configuration("127.0.0.1:1"));
  // An equal configuration changes nothing, so neither signal is sent again.
  service.setConfiguration(configuration("127.0.0.1:1"));
  EXPECT_EQ(channels.size(), 1);
  EXPECT_EQ(sessions.size(), 1);
}

TEST_F(CloudServiceImplTest, ChangedSessionContextAloneRebuildsTheChannel) {
  service.setConfiguration(configuration("127.0.0.1:1"));
  CloudService::Configuration changed = configuration("127.0.0.1:1");
  // Host and metadata stay equal; the company id alone has to make the two configurations differ.
  changed.sessionContext.mutable_company_context()->set_company_id("company");
  service.setConfiguration(changed);

  ASSERT_EQ(channels.size(), 2);
  // The spy still holds both pointers, so the first channel is alive and its address cannot have
  // been reused for the second.
  EXPECT_NE(channels.at(0).at(0).value<ChannelPointer>(), channels.at(1).at(0).value<ChannelPointer>());
  ASSERT_EQ(sessions.size(), 2);
  EXPECT_EQ(sessions.at(1).at(0).value<orvo::desktop::videowall::v1::types::SessionContext>()
                .company_context()
                .company_id(),
            "company");
  EXPECT_EQ(service.sessionContext().company_context().company_id(), "company");
}

// A log-out (an empty configuration) ends the session: nothing reconnects to the old host, and the
// same log-in afterwards connects again.
TEST_F(CloudServiceImplTest, EmptyHostEndsTheSession) {
  service.setConfiguration(configuration("127.0.0.1:1"));
  service.setConfiguration(CloudService::Configuration{});
  ASSERT_EQ(channels.size(), 2);
  // Listeners learn of the log-out through a null channel. The session signal stays silent, so its
  // count remains 1.
  EXPECT_EQ(channels.at(1).at(0).value<ChannelPointer>(), nullptr);
  EXPECT_EQ(sessions.size(), 1);
  EXPECT_EQ(service.channel(), nullptr);
  EXPECT_TRUE(service.configuration() == CloudService::Configuration{});

  // Reachability alone must not bring the old session back: the host is gone from the
  // configuration.
  service.connectIfReachable();
  EXPECT_EQ(channels.size(), 2);
  EXPECT_EQ(service.channel(), nullptr);

  service.setConfiguration(configuration("127.0.0.1:1"));
  ASSERT_EQ(channels.size(), 3);
  EXPECT_NE(service.channel(), nullptr);
  // The session context equals the one before the log-out but is announced again, because the
  // log-out lies in between.
  EXPECT_EQ(sessions.size(), 2);
  EXPECT_EQ(service.sessionContext().user_id(), "user-1");
}

TEST_F(CloudServiceImplTest, ReachabilityDropsAndRebuildsTheChannel) {
  using Reachability = QNetworkInformation::Reachability;
  service.setConfiguration(configuration("127.0.0.1:1"));
  // Site is enough to keep the channel. Local, the next lower level in Qt's enum, drops it.
  service.onReachabilityChanged(Reachability::Site);
  EXPECT_EQ(channels.size(), 1);

  service.onReachabilityChanged(Reachability::Local);
  ASSERT_EQ(channels.size(), 2);
  EXPECT_EQ(service.channel(), nullptr);
  // The configuration is still set, but the last reported level holds the connection back, so no
  // signal is sent.
  service.connectIfReachable();
  EXPECT_EQ(channels.size(), 2);

  service.onReachabilityChanged(Reachability::Online);
  EXPECT_EQ(channels.size(), 3);
  EXPECT_NE(service.channel(), nullptr);
  // While the network is reachable, this call replaces even an existing channel, so the count goes
  // from 3 to 4. Setting an equal configuration, by contrast, leaves the channel alone.
  service.connectIfReachable();
  EXPECT_EQ(channels.size(), 4);
}

TEST_F(CloudServiceImplTest, ShutdownWithoutChannelIsSilent) {
  QtMessageCapture capture;
  service.shutdown();
  // There was no channel to drop, so listeners get no null channel either.
  EXPECT_EQ(channels.size(), 0);
  EXPECT_TRUE(capture.messages().empty());
}

TEST_F(CloudServiceImplTest, PlainCredentialsToARemoteHostAreWarnedAbout) {
  // Must match the service's text word for word. After a rewording only the EXPECT_TRUE below
  // would notice; the EXPECT_FALSE checks would pass without testing anything.
  const QString warning = "TLS is off for a remote host: the call metadata travels in clear";
  const auto warned = [&](const QtMessageCapture& capture) {
    for (const auto& message : capture.messages()) {
      if (message.type == QtWarningMsg && message.category == "cloud_service" && message.text == warning) {
        return true;
      }
    }
    return false;
  };
  {
    // Each block has a capture of its own, so a warning from one cannot count in the next.
    QtMessageCapture capture;
    service.setConfiguration(configuration("localhost:1"));
    service.setConfiguration(configuration("[::1]:1"));
    service.setConfiguration(configuration("127.0.0.1:1"));
    // Unix sockets name no loopback host, yet they do not leave the machine and so need no
    // warning.
    service.setConfiguration(configuration("unix:/run/cloud.sock"));
    service.setConfiguration(configuration("unix-abstract:cloud"));
    EXPECT_FALSE(warned(capture));
  }
  {
    QtMessageCapture capture;
    // The .invalid domain is reserved and never resolves. The warning depends on the
    // configuration, not on a connection.
    service.setConfiguration(configuration("cloud.example.invalid:443"));
    EXPECT_TRUE(warned(capture));
  }
  {
    QtMessageCapture capture;
    CloudService::Configuration secure = configuration("cloud.example.invalid:443");
    // The host is the same as in the block before; TLS alone makes the difference.
    secure.useSsl = true;
    service.setConfiguration(secure);
    EXPECT_FALSE(warned(capture));
  }
}

// gRPC reads its default root certificates once per process; each of these tests runs in a process
// of its own and points the roots file at the CA it trusts before the first TLS channel.
class CloudServiceTlsTest : public CloudServiceImplTest {
protected:
  // caKey names the entry of the peer's ready record that holds the path of a CA file. The peer
  // must start first, since that record supplies both this path and the port, and the variable
  // must be set before setConfiguration builds the channel.
  grpc::Status callWithRoots(const char* caKey) {
    FakeCloud cloud({"--tls-dir", tlsDirectory.path()});
    setenv("GRPC_DEFAULT_SSL_ROOTS_FILE_PATH", cloud.ready().value(caKey).toString().toUtf8().constData(), 1);
    // The host is given by name because TLS checks the certificate against the name in the target.
    CloudService::Configuration secure =
        configuration("localhost:" + std::to_string(cloud.ready().value("port").toInt()));
    secure.useSsl = true;
    service.setConfiguration(secure);
    // The call blocks until it has its status, so the local peer is still running while it is
    // needed.
    return callAccess(service.channel());
  }

  QTemporaryDir tlsDirectory;
};

TEST_F(CloudServiceTlsTest, ConnectsWithTheTrustedCa) {
  const grpc::Status status = callWithRoots("ca");
  EXPECT_TRUE(status.ok()) << status.error_message();
}

TEST_F(CloudServiceTlsTest, FailsWithAnotherCa) {
  const grpc::Status status = callWithRoots("other_ca");
  // With an untrusted certificate the handshake fails and no connection comes about. gRPC reports
  // that as UNAVAILABLE, not as an authentication error.
  EXPECT_EQ(status.error_code(), grpc::StatusCode::UNAVAILABLE) << status.error_message();
}

// A cloud "on this machine" is one whose target names the loopback host, in any of its spellings.
TEST(CloudServiceConfigurationTest, TheLoopbackTargetsAreThoseOfThisMachine) {
  const std::pair<const char*, bool> cases[] = {
      {"127.0.0.1:50051", true}, {"127.8.9.10:1", true},  {"[::1]:443", true},     {"LocalHost:80", true},
      {"192.0.2.1:50051", false}, {"[2001:db8::1]:1", false}, {"localhost.:80", false}, {"", false},
  };
  for (const auto& [target, loopback] : cases) {
    CloudService::Configuration configuration;
    configuration.cloudHostname = target;
    EXPECT_EQ(configuration.isLoopback(), loopback) << target;
  }
}

}  // namespace
}  // namespace desktop::videowall
