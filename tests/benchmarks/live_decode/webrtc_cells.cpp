#include "webrtc_cells.h"

#include "ffmpeg_decoders.h"
#include "videowall/services/driftwing_service/driftwing_service_impl.h"
#include "videowall/services/settings_service/settings_service_impl.h"
#include "videowall/services/user_settings_service/user_settings_service_impl.h"
#include "videowall/stores/fake_player_sources_repository.h"
#include "videowall/stores/framework/store_context.h"
#include "videowall/stores/idle_automation_control_store.h"
#include "videowall/stores/player/live_store_impl.h"
#include "videowall/stores/player/player_store.h"
#include "videowall/stores/recording_export_store.h"
#include "videowall/stores/test_stores.h"
#include "webrtc_facade/gst/webrtcbin_factory.h"
#include "webrtcbin_decoders.h"

#include <QCoreApplication>
#include <QVideoFrame>
#include <QVideoSink>

#include <SQLiteCpp/Database.h>
#include <grpcpp/create_channel.h>
#include <grpcpp/security/credentials.h>

#include <algorithm>
#include <utility>
#include <chrono>

namespace desktop::videowall::benchmark {

namespace Driftwing = Orvo::Driftwing;

namespace {

// The program's streaming client on webrtcbin, except that an edge's client goes as soon as its
// last stream does: a closed round's peers would otherwise keep receiving into the next round.
std::shared_ptr<Driftwing::IService> streamingClient(agrpc::GrpcContext& context) {
  Driftwing::IService::Configuration configuration = DriftwingServiceImpl::configuration();
  configuration.clientRemovalDelay = 0;
  Driftwing::IService::Dependencies dependencies;
  dependencies.peerConnectionFactory =
      [](const Driftwing::Rtc::FactoryDependencies& rtc) -> std::shared_ptr<Driftwing::Rtc::PeerConnectionFactory> {
    return Driftwing::Rtc::WebrtcbinFactory::create(rtc);
  };
  return Driftwing::createService(configuration, dependencies, context);
}

}  // namespace

struct WebrtcCells::Cell {
  Cell() = default;
  Cell(const Cell&) = delete;
  Cell& operator=(const Cell&) = delete;
  // A sink given to the cells outlives them: its frames stop being counted with the cell.
  ~Cell() { QObject::disconnect(counting); }

  // The sinks outlive the player, which draws into one of them.
  QVideoSink ownSink;
  QVideoSink* sink = &ownSink;
  QMetaObject::Connection counting;
  std::shared_ptr<test::FakePlayerSourcesRepository> repository = std::make_shared<test::FakePlayerSourcesRepository>();
  std::unique_ptr<PlayerStore> player;
  QString channel;
  long long frames = 0;
};

WebrtcCells::WebrtcCells(const QString& mp4File)
    : _file(mp4File),
      _cloud(QStringList{QStringLiteral("--cameras"), QStringLiteral("--camera-file"), mp4File}),
      _userSettings(new UserSettingsServiceImpl(&_application)),
      _database(std::make_shared<SQLite::Database>(":memory:", SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE)),
      _settings(new SettingsServiceImpl(_database, &_application)),
      _streaming(new DriftwingServiceImpl(streamingClient(_thread.context()), &_application)),
      _context(std::make_shared<StoreContext>(_userSettings, Application::kVideoWallApp)),
      _root(std::make_unique<test::RootStore>(_context)) {
  _streaming->setChannel(grpc::CreateChannel(_cloud.address(), grpc::InsecureChannelCredentials()));
  _context->registerFactory<LiveStore>(
      [this](AbstractStore* parent) -> LiveStore* { return new LiveStoreImpl(*_streaming, parent); });
  // The automation and export panels take no part in playing.
  _context->registerFactory<AutomationControlStore, QString>(
      [](AbstractStore* parent, QString) -> AutomationControlStore* { return new test::IdleAutomationControlStore(parent); });
  _context->registerFactory<ExportStore>(
      [](AbstractStore* parent) -> ExportStore* { return new test::RecordingExportStore(parent); });
}

WebrtcCells::~WebrtcCells() {
  close();
  _root.reset();
  delete _streaming;
  _thread.shutdown();
}

bool WebrtcCells::open(int count) {
  for (int index = 0; index < count; ++index) {
    const int number = ++_edges;
    PlayerSourceData source;
    source.sourceKind = 1;
    source.videoEdgeId = QStringLiteral("edge-%1").arg(number);
    source.channelId = QStringLiteral("channel-%1").arg(number);
    source.videoEdgeName = source.videoEdgeId;
    source.channelName = QStringLiteral("Camera %1").arg(number);
    source.isEdgeOnline = true;
    source.isChannelOnline = true;
    source.hasAccessToLive = true;
    // The main stream, whatever the cell's size.
    source.hasSubStream = false;

    auto cell = std::make_unique<Cell>();
    cell->repository->sources = {source};
    cell->repository->state = PlayerStateClass::kLoaded;
    cell->channel = source.channelId;
    cell->player = std::make_unique<PlayerStore>(nullptr, _streaming, _settings, nullptr, nullptr, nullptr, nullptr,
                                                 nullptr, std::chrono::milliseconds(30000), _root.get());
    if (_sinkOf) {
      cell->sink = _sinkOf(_cells.size());
    }
    cell->counting = QObject::connect(cell->sink, &QVideoSink::videoFrameChanged, cell->sink,
                     [this, counted = cell.get(), index = _cells.size()](const QVideoFrame& frame) {
                       ++counted->frames;
                       if (_watch) {
                         _watch(index, frame);
                       }
                     });
    cell->player->setVideoSink(cell->sink);
    cell->player->init("space-1", source.videoEdgeId, source.channelId, cell->repository, std::nullopt);
    // What the grid's cell does once it shows.
    cell->player->openLive();
    _cells.push_back(std::move(cell));
  }
  return true;
}

bool WebrtcCells::everyCellShows() const {
  return std::ranges::all_of(_cells, [](const auto& cell) { return cell->frames > 1; });
}

std::vector<long long> WebrtcCells::framesShown() const {
  std::vector<long long> frames;
  for (const auto& cell : _cells) {
    frames.push_back(cell->frames);
  }
  return frames;
}

void WebrtcCells::watchFrames(std::function<void(std::size_t, const QVideoFrame&)> watch) {
  _watch = std::move(watch);
}

void WebrtcCells::drawInto(std::function<QVideoSink*(std::size_t)> sinkOf) {
  _sinkOf = std::move(sinkOf);
}

QString WebrtcCells::cameraOf(std::size_t cell) const {
  return _cells.at(cell)->channel;
}

bool WebrtcCells::close() {
  _cells.clear();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  // An edge's client goes with its last stream and ends its signalling call: the streams are gone
  // once the cloud has heard every call end.
  return _cloud.waitUntil([this] {
    QCoreApplication::processEvents();
    return _cloud.events(QStringLiteral("requests_done")).size() == _cloud.events(QStringLiteral("call")).size();
  });
}

std::vector<Reference> WebrtcCells::references() {
  return {
      // The same calls from the same cloud, received by webrtcbin into a bare decoder.
      {QStringLiteral("webrtcbin ! avdec_h264"),
       [this](int count) { return std::make_unique<WebrtcbinDecoders>(count, _cloud); }},
      // The file at its own pace, as the cameras send it, without any WebRTC receive path.
      {QStringLiteral("ffmpeg -re -f null, the file"),
       [file = _file](int count) { return std::make_unique<FfmpegDecoders>(count, QStringList{"-re", "-i", file}); }},
  };
}

}  // namespace desktop::videowall::benchmark
