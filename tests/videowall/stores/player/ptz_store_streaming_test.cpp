#include "videowall/services/channel_ptz_service/channel_ptz_control_impl.h"
#include "videowall/services/channel_ptz_service/channel_ptz_service_impl.h"
#include "videowall/services/driftwing_service/driftwing_service_impl.h"
#include "videowall/services/push_service/push_service.h"
#include "videowall/stores/player/live_store_impl.h"
#include "videowall/stores/player/ptz_store_impl.h"

#include "../../../agrpc/test_support.h"
#include "fake_signalling_cloud.h"
#include "streaming_harness.h"
#include "streaming_interface.h"
#include "../streaming_test_kit.h"
#include "../test_stores.h"
#include "webrtc_facade/gst/webrtcbin_factory.h"
#include "webrtc_facade/scripted/scripted_data_channel.h"
#include "webrtc_facade/scripted/scripted_factory.h"
#include "webrtc_facade/scripted/scripted_offer.h"

#include "videowall/stores/gui_application.h"
#include "videowall/support/fake_user_settings_service.h"

#include <grpcpp/create_channel.h>
#include <grpcpp/security/credentials.h>
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace desktop::videowall {
namespace {

namespace Driftwing = Orvo::Driftwing;
using test::processUntil;

// protoc's own reading of a data-channel message (after its four-byte frame header), without our
// schema: "180 { 1: 3 }" for a move right, "183: \"\"" for the empty stop.
std::string decodeRaw(std::string_view bytes) {
  QProcess protoc;
  protoc.start(QStringLiteral("protoc"), {QStringLiteral("--decode_raw")});
  protoc.write(bytes.data() + 4, static_cast<qint64>(bytes.size() - 4));
  protoc.closeWriteChannel();
  EXPECT_TRUE(protoc.waitForFinished(10000));
  const QString text = QString::fromUtf8(protoc.readAllStandardOutput()).simplified();
  // Only the command: not the stream's tag (1) nor the sync marker (200).
  static const QRegularExpression command(QStringLiteral("18[0-3](?: \\{[^}]*\\}|: \"\")"));
  const QRegularExpressionMatch match = command.match(text);
  return match.hasMatch() ? match.captured().toStdString() : text.toStdString();
}

// A cell's PTZ store of a camera that pans, tilts and zooms without presets, steering through the
// streaming service; owned by `root`.
PtzStoreImpl* panTiltZoomStore(DriftwingServiceImpl& streaming, ChannelPtzServiceImpl& ptzService, PushService& push,
                               AbstractStore* root) {
  auto* store = new PtzStoreImpl(std::make_unique<ChannelPtzControlImpl>(&streaming, &ptzService, &push), nullptr,
                                 {{3, 1250}, {6, 1750}, {8, 2000}, {10, 0}}, root);
  store->init("space-1", "edge-1", "channel-1", "window-1", std::bitset<6>(0b000110), 0);
  return store;
}

// A cell's PTZ store over the real streaming client (fake signalling cloud, scripted media layer):
// it steers the live stream that the cell's live store already plays, on the main data channel.
TEST(PtzStoreStreamingTest, PressAndReleaseReachTheEdgeOnThePlayersStream) {
  Driftwing::test::StreamingHarness harness;
  DriftwingServiceImpl streaming(std::shared_ptr<Driftwing::IService>(&harness.service(), [](Driftwing::IService*) {}),
                                 nullptr);
  test::FakeUserSettingsService userSettings(nullptr);
  test::RootStore root(std::make_shared<StoreContext>(&userSettings, Application::kVideoWallApp));
  qint64 now = 0;
  auto live = std::make_unique<LiveStoreImpl>(streaming, nullptr, [&now] { return now; });
  live->setQuality("HQ");
  live->play("space-1", "edge-1", "channel-1", "");
  auto connection = harness.negotiate(0, {"1"}, {Driftwing::Rtc::ScriptedOffer::video("0", "1-v")});
  ASSERT_TRUE(connection);
  ASSERT_EQ(harness.cloud().requests(0).front().init().initial_streams_size(), 1);
  auto channel = connection->openDataChannel("", Driftwing::Rtc::DataState::kOpen);
  ASSERT_TRUE(harness.cloud().waitUntil([&] { return channel->sent().size() == 1; }));

  // The cloud PTZ calls are not used here; the service only needs a context for its clients.
  ChannelPtzServiceImpl ptzService(harness.context(), nullptr);
  PushService push(nullptr);
  auto* store = panTiltZoomStore(streaming, ptzService, push, &root);

  store->pantilt(1, 0);  // press right
  store->stop();         // release
  store->stop();         // nothing moving
  ASSERT_TRUE(harness.cloud().waitUntil([&] { return channel->sent().size() == 4; }));
  EXPECT_EQ(decodeRaw(channel->sent()[1].data.view()), "180 { 1: 3 }");
  // Zero speeds leave nothing on the wire: a move with both speeds 0.
  EXPECT_EQ(decodeRaw(channel->sent()[2].data.view()), "180: \"\"");
  EXPECT_EQ(decodeRaw(channel->sent()[3].data.view()), "183: \"\"");
  // The player's stream was shared: the edge was never asked for a second media stream.
  for (const auto& request : harness.cloud().requests(0)) {
    if (request.has_init()) {
      EXPECT_EQ(request.init().initial_streams_size(), 1);
    }
  }
  EXPECT_EQ(harness.factory()->peerConnections().size(), 1u);

  delete store;
  live.reset();
  QCoreApplication::processEvents();
}

// The same against a camera that nobody here wrote the media of: the client on its GStreamer media
// layer, the edge a webrtcbin camera (webrtc_camera.py) that opens the data channel in its offer
// and tells what arrives there.
TEST(PtzStoreStreamingTest, PressAndReleaseReachAWebrtcbinCameraOverItsDataChannel) {
  Driftwing::test::FakeSignallingCloud cloud{QStringList{QStringLiteral("--cameras")}};
  agrpc_test::ContextThread thread;
  Driftwing::IService::Dependencies dependencies;
  dependencies.peerConnectionFactory =
      [](const Driftwing::Rtc::FactoryDependencies& rtc) -> std::shared_ptr<Driftwing::Rtc::PeerConnectionFactory> {
    return Driftwing::Rtc::WebrtcbinFactory::create(rtc);
  };
  Driftwing::IService::Configuration configuration;
  configuration.clientRemovalDelay = 0;
  std::shared_ptr<Driftwing::IService> service =
      Driftwing::createService(configuration, dependencies, thread.context());
  service->connect(grpc::CreateChannel(cloud.address(), grpc::InsecureChannelCredentials()));
  DriftwingServiceImpl streaming(service, nullptr);

  test::FakeUserSettingsService userSettings(nullptr);
  test::RootStore root(std::make_shared<StoreContext>(&userSettings, Application::kVideoWallApp));
  auto live = std::make_unique<LiveStoreImpl>(streaming, nullptr, [] { return qint64(0); });
  live->setQuality("HQ");
  live->play("space-1", "edge-1", "channel-1", "");

  // What the camera heard on its data channel, as protoc reads each message.
  const auto heard = [&cloud] {
    std::vector<std::string> messages;
    for (const QJsonObject& event : cloud.events(QStringLiteral("data"))) {
      const QByteArray bytes = QByteArray::fromHex(event.value(QStringLiteral("data")).toString().toLatin1());
      messages.push_back(bytes.size() > 4 ? decodeRaw(std::string_view(bytes.constData(), bytes.size())) : "");
    }
    return messages;
  };
  // The client greets the edge once the channel is open.
  ASSERT_TRUE(cloud.waitUntil([&] { return !cloud.events(QStringLiteral("data")).empty(); }, std::chrono::seconds(30)))
      << "the camera's data channel never carried a message";

  ChannelPtzServiceImpl ptzService(thread.context(), nullptr);
  PushService push(nullptr);
  auto* store = panTiltZoomStore(streaming, ptzService, push, &root);

  store->pantilt(1, 0);  // press right
  store->stop();         // release
  store->stop();         // nothing moving
  ASSERT_TRUE(cloud.waitUntil([&] { return heard().size() >= 4; }, std::chrono::seconds(10)));
  const std::vector<std::string> messages = heard();
  ASSERT_EQ(messages.size(), 4u);
  EXPECT_EQ(messages[1], "180 { 1: 3 }");
  EXPECT_EQ(messages[2], "180: \"\"");
  EXPECT_EQ(messages[3], "183: \"\"");

  delete store;
  live.reset();
  QCoreApplication::processEvents();
}

}  // namespace
}  // namespace desktop::videowall
