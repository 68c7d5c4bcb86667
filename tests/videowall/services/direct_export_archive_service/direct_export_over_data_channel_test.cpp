/*
 * Runs a direct export end to end, with the test playing the device over a scripted data channel,
 * and checks that the saved file equals the video that was sent. The service asks
 * ClientDriftwingService for a stream, which hands the request to the harness's streaming client.
 * Traffic is lock-step: an item goes out once the previous one was acknowledged, and the waits run
 * the Qt event loop so that posted work gets done. The ffmpeg, ffprobe and cmp programs must be on
 * the path.
 */
#include <streaming_harness.h>

#include "dcp_framing.h"
#include "orvo/dcp/v1/dcp.pb.h"
#include "orvo/dcp/v1/export_archive.pb.h"

#include <videowall/services/direct_export_archive_service/direct_export_archive_service_impl.h>
#include <videowall/services/driftwing_service/driftwing_service.h>
#include <videowall/services/service_container.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <boost/property_tree/ptree.hpp>

#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace desktop::videowall {
namespace {

using namespace std::chrono_literals;
namespace Rtc = Orvo::Driftwing::Rtc;
namespace dcp = orvo::dcp::v1;

// The streaming service of the program, reduced to handing requests to the streaming client.
class ClientDriftwingService : public DriftwingService {
public:
  ClientDriftwingService(Orvo::Driftwing::IService& client) : DriftwingService(nullptr), _client(client) {}

  void addStreamInterceptor(std::shared_ptr<StreamInterceptor>) override {}
  std::shared_ptr<Orvo::Driftwing::IStream> createStream(const Orvo::Driftwing::StreamRequestData& request) override {
    return createStream(request, {});
  }
  std::shared_ptr<Orvo::Driftwing::IStream> createStream(const Orvo::Driftwing::StreamRequestData& request,
                                                         Orvo::Driftwing::IStream::StreamCallbacks callbacks) override {
    // Recorded before forwarding, since the test needs the id of this request to negotiate the
    // connection.
    requests.push_back(request);
    return _client.createStream(request, std::move(callbacks));
  }

  std::vector<Orvo::Driftwing::StreamRequestData> requests;

private:
  Orvo::Driftwing::IService& _client;
};

std::string framed(const google::protobuf::MessageLite& message) {
  const std::vector<uint8_t> bytes = Orvo::Driftwing::DcpFraming::frame(message);
  return std::string(bytes.begin(), bytes.end());
}

// The acknowledgements the viewer sent on the export channel so far, in order.
std::vector<uint32_t> acknowledgements(Rtc::ScriptedDataChannel& channel) {
  std::vector<uint32_t> result;
  for (const Rtc::DataBuffer& buffer : channel.sent()) {
    const std::string_view bytes = buffer.data.view();
    dcp::ClientMsg message;
    // Four bytes stand ahead of the message in a frame and are skipped; a buffer with nothing
    // after them, or with another kind of client message, is passed over.
    if (bytes.size() > 4 && message.ParseFromArray(bytes.data() + 4, static_cast<int>(bytes.size() - 4)) &&
        message.has_export_archive_next()) {
      result.push_back(message.export_archive_next().seq_no_ack());
    }
  }
  return result;
}

// Runs a program to its end and returns its output. A program that cannot start, runs past 60
// seconds or exits with a non-zero code adds a test failure and gives an empty array; the failure
// does not stop the test, so the caller goes on with that empty result.
QByteArray run(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.start(program, arguments);
  if (!process.waitForFinished(60000) || process.exitCode() != 0) {
    ADD_FAILURE() << program.toStdString() << " failed: " << process.readAllStandardError().toStdString();
    return {};
  }
  return process.readAllStandardOutput();
}

TEST(DirectExportOverDataChannelTest, TheEdgesChunksBecomeAFileThatFfprobeReads) {
  // QCoreApplication keeps references to argc and argv, so both are declared before it and outlive
  // it.
  int argc = 1;
  char name[16] = "mosaiq";
  char* argv[2] = {name, nullptr};
  QCoreApplication application(argc, argv);
  QTemporaryDir folder;
  const QString source = folder.filePath("source.mp4");
  // Three seconds at 25 frames a second, 75 frames: the length of the range requested below and
  // the duration ffprobe must report.
  run("ffmpeg", {"-hide_banner", "-loglevel", "error", "-f", "lavfi", "-i", "testsrc=size=320x240:rate=25", "-t", "3",
                 "-c:v", "libx264", "-pix_fmt", "yuv420p", source});
  QFile sourceFile(source);
  ASSERT_TRUE(sourceFile.open(QIODevice::ReadOnly));
  const QByteArray sourceBytes = sourceFile.readAll();
  ASSERT_FALSE(sourceBytes.isEmpty());

  Orvo::Driftwing::test::StreamingHarness harness;
  ServiceContainer container;
  ClientDriftwingService driftwing(harness.service());
  container.registerService(&driftwing);
  DirectExportArchiveServiceImpl service(container, nullptr);
  service.init({});
  std::vector<DirectExportArchiveService::FinishedData> finished;
  // With the service as context object the lambda runs in the service's thread, which is the
  // test's, so the list needs no lock.
  QObject::connect(&service, &DirectExportArchiveService::exportFinished, &service,
                   [&](const DirectExportArchiveService::FinishedData& data) { finished.push_back(data); });

  DirectExportArchiveService::DirectExportRequest request;
  request.requestId = "5b0f1c2d-3e4f-4a5b-8c6d-7e8f9a0b1c2d";
  request.channelGuid = "channel-1";
  request.edgeId = "edge-1";
  request.spaceId = "space-1";
  request.inHighQuality = true;
  request.filePath = folder.filePath("cam.mp4");
  request.ranges = {{1000s, 1003s}};
  request.status = DirectExportArchiveService::kDownloading;
  service.startDirectExport(request);
  // No events have been processed yet, so the service must have asked for its stream within
  // startDirectExport.
  ASSERT_EQ(driftwing.requests.size(), 1U);

  auto connection = harness.negotiate(0, {driftwing.requests[0].id}, {});
  ASSERT_TRUE(connection);
  const auto init = harness.cloud().requests(0).front();
  ASSERT_EQ(init.init().initial_streams_size(), 1);
  EXPECT_EQ(init.init().initial_streams(0).export_archive().timestamp_ranges_size(), 1);

  auto mainChannel = connection->openDataChannel("main", Rtc::DataState::kOpen);
  auto exportChannel = connection->openDataChannel("export-archive", Rtc::DataState::kOpen);
  dcp::ServerMsg hello;
  hello.mutable_hello()->set_supports_archive_reopen(true);
  hello.mutable_hello()->set_supports_export_archive(true);
  mainChannel->receive(framed(hello));

  // The edge: idle until started, then one item per acknowledgement.
  auto send = [&](auto fill) {
    dcp::ServerMsg message;
    message.set_tag(0);
    fill(message);
    exportChannel->receive(framed(message));
  };
  // Runs the event loop until the latest acknowledgement is seqNo, or gives up after 10 seconds.
  // Just the last one is compared, so a repeated acknowledgement does no harm, but one that ran
  // ahead would not match.
  auto waitForAck = [&](uint32_t seqNo) {
    return QTest::qWaitFor(
        [&] {
          const std::vector<uint32_t> acks = acknowledgements(*exportChannel);
          return !acks.empty() && acks.back() == seqNo;
        },
        10000);
  };
  send([](dcp::ServerMsg& message) {
    message.mutable_export_archive_status()->set_state(dcp::EAS_IDLE);
    message.mutable_export_archive_status()->set_error(dcp::EAE_OK);
  });
  // Acknowledgement 0 answers the idle status and acts as the start request, before any item has a
  // number.
  ASSERT_TRUE(waitForAck(0));
  send([](dcp::ServerMsg& message) {
    message.mutable_export_archive_file()->set_seq_no(1);
    message.mutable_export_archive_file()->mutable_start_ts()->set_seconds(1000);
  });
  ASSERT_TRUE(waitForAck(1));
  const qsizetype pieceSize = 16 * 1024;
  // The file message took number 1, so the chunks begin at 2. A source of 40000 bytes would go out
  // as 16384, 16384 and 7232 bytes numbered 2, 3 and 4, leaving seqNo at 4.
  uint32_t seqNo = 1;
  for (qsizetype from = 0; from < sourceBytes.size(); from += pieceSize) {
    const QByteArray piece = sourceBytes.mid(from, pieceSize);
    send([&](dcp::ServerMsg& message) {
      message.mutable_export_archive_chunk()->set_seq_no(seqNo + 1);
      message.mutable_export_archive_chunk()->set_data(piece.constData(), piece.size());
    });
    ASSERT_TRUE(waitForAck(++seqNo));
  }
  send([](dcp::ServerMsg& message) {
    message.mutable_export_archive_status()->set_state(dcp::EAS_DONE);
    message.mutable_export_archive_status()->set_error(dcp::EAE_OK);
    message.mutable_export_archive_status()->set_progress(100);
  });
  ASSERT_TRUE(QTest::qWaitFor([&] { return !finished.empty(); }, 10000));
  EXPECT_EQ(finished[0].status, DirectExportArchiveService::kDownloaded);

  // Each item was acknowledged in turn, from the start request on.
  std::vector<uint32_t> expected;
  for (uint32_t number = 0; number <= seqNo; ++number) {
    expected.push_back(number);
  }
  std::vector<uint32_t> acks = acknowledgements(*exportChannel);
  // std::unique drops neighbouring repeats, so 0, 1, 1, 2 passes as 0, 1, 2; a gap or a step back
  // still shows up as a difference.
  acks.erase(std::unique(acks.begin(), acks.end()), acks.end());
  EXPECT_EQ(acks, expected);

  QProcess cmp;
  // Compared byte for byte, so a lost or swapped chunk fails here even if ffprobe could still read
  // the file.
  cmp.start("cmp", {source, request.filePath});
  ASSERT_TRUE(cmp.waitForFinished());
  EXPECT_EQ(cmp.exitCode(), 0) << cmp.readAllStandardOutput().toStdString();
  const QString probed = QString::fromUtf8(run("ffprobe", {"-v", "error", "-select_streams", "v:0", "-show_entries",
                                                           "stream=codec_name,duration", "-of", "csv=p=0",
                                                           request.filePath}))
                             .trimmed();
  EXPECT_EQ(probed, "h264,3.000000");
  service.shutdown();
}

}  // namespace
}  // namespace desktop::videowall
