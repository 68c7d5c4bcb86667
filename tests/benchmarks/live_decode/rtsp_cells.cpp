/*
 * Plays RTSP cameras through the program's own services and counts the frames that reach each
 * cell's sink. The constructor fills the service container; open() then builds a content per cell,
 * points it at the test server and hands its player a sink, whose frame signal drives the count
 * and the watcher. A drawInto() callback is consulted only while cells open, so it must be set
 * before open(), whereas watchFrames() takes effect at the next frame. close() drops the cells and
 * drains the work they leave behind, so that a new round starts with none of the old streams.
 */
#include "rtsp_cells.h"

#include "ffmpeg_decoders.h"
#include "videowall/services/rtsp_service/rtsp_service_impl.h"
#include "videowall/services/screenshot_service/screenshot_service_impl.h"
#include "videowall/services/settings_service/settings_service_impl.h"
#include "videowall/services/store_context_service/store_context_service_impl.h"
#include "videowall/services/user_settings_service/user_settings_service_impl.h"
#include "videowall/utils/audio/null_audio_output.h"
#include "videowall/utils/audio/sink_impl.h"
#include "videowall/stores/third_party_player/rtsp_player_store.h"
#include "videowall/stores/video_widget/video_widget_third_party_content_store.h"

#include <QCoreApplication>
#include <QThreadPool>
#include <QVideoFrame>
#include <QVideoSink>

#include <SQLiteCpp/Database.h>

#include <algorithm>
#include <utility>

namespace desktop::videowall::benchmark {

// Held by unique_ptr and not copyable, because the counting lambda keeps the cell's address and
// sink may point into the cell itself: neither may move when the list of cells grows.
struct RtspCells::Cell {
  Cell() = default;
  Cell(const Cell&) = delete;
  Cell& operator=(const Cell&) = delete;
  // A sink given to the cells outlives them: its frames stop being counted with the cell.
  ~Cell() { QObject::disconnect(counting); }

  // The sinks outlive the content, whose player draws into one of them.
  QVideoSink ownSink;
  QVideoSink* sink = &ownSink;
  QMetaObject::Connection counting;
  std::shared_ptr<VideoWidgetThirdPartyContentStore> content;
  QString path;
  long long frames = 0;
};

RtspCells::RtspCells(const QString& mp4File, Sound sound)
    : _server(mp4File),
      _sound(sound),
      _database(std::make_shared<SQLite::Database>(":memory:", SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE)) {
  _container.registerService(new UserSettingsServiceImpl(&_application));
  // The database is in memory, so it begins empty for each RtspCells object and leaves nothing on
  // disk.
  auto* settings = new SettingsServiceImpl(_database, &_application);
  _container.registerService(settings);
  _container.registerService(new ScreenshotServiceImpl(settings, _pictures.path(), &_application));
  // The factory makes a new sink over a null output at each call, so cameras with a tone need no
  // audio device.
  _container.registerService(new RtspServiceImpl(&_application, [] {
    return std::make_shared<orvo::desktop::utils::audio::SinkImpl>(
        std::make_unique<orvo::desktop::utils::audio::NullAudioOutput>());
  }));
  _container.registerService(new StoreContextServiceImpl(_container, Application::kKordelApp, &_application));
}

RtspCells::~RtspCells() {
  close();
}

bool RtspCells::open(int count) {
  const auto context = _container.get<StoreContextService>()->getStoreContext();
  for (int index = 0; index < count; ++index) {
    auto cell = std::make_unique<Cell>();
    // Numbers continue from the cells already open: with two open and no sound, the next path is
    // /file/3. After close() they start at 1 again.
    cell->path = QStringLiteral("%1/%2").arg(mount()).arg(_cells.size() + 1);
    cell->content = std::make_shared<VideoWidgetThirdPartyContentStore>(context);
    cell->content->openRtsp(QStringLiteral("Camera %1").arg(_cells.size() + 1),
                            QString::fromStdString(_server.url(cell->path.toStdString())));
    // The player can be looked up only after openRtsp(). If it is missing or of another type, this
    // cell is dropped, while the cells opened before it stay until close().
    auto* player = qobject_cast<RtspPlayerStore*>(cell->content->playerStore());
    if (player == nullptr) {
      return false;
    }
    if (_sinkOf) {
      cell->sink = _sinkOf(_cells.size());
    }
    // Connected before the player gets the sink, so that the first frame is counted too. The
    // lambda holds a bare pointer to the cell, which is valid because the cell's destructor breaks
    // the connection.
    cell->counting = QObject::connect(cell->sink, &QVideoSink::videoFrameChanged, cell->sink,
                     [this, counted = cell.get(), index = _cells.size()](const QVideoFrame& frame) {
                       ++counted->frames;
                       if (_watch) {
                         _watch(index, frame);
                       }
                     });
    player->setVideoSink(cell->sink);
    _cells.push_back(std::move(cell));
  }
  return true;
}

// Also true when no cell is open.
bool RtspCells::everyCellShows() const {
  return std::ranges::all_of(_cells, [](const auto& cell) { return cell->frames > 0; });
}

std::vector<long long> RtspCells::framesShown() const {
  std::vector<long long> frames;
  for (const auto& cell : _cells) {
    frames.push_back(cell->frames);
  }
  return frames;
}

void RtspCells::watchFrames(std::function<void(std::size_t, const QVideoFrame&)> watch) {
  _watch = std::move(watch);
}

void RtspCells::drawInto(std::function<QVideoSink*(std::size_t)> sinkOf) {
  _sinkOf = std::move(sinkOf);
}

QString RtspCells::mount() const {
  return _sound == Sound::kTone ? QStringLiteral("/filesound") : QStringLiteral("/file");
}

QString RtspCells::cameraOf(std::size_t cell) const {
  return _cells.at(cell)->path;
}

bool RtspCells::close() {
  _cells.clear();
  // The players go with their contents' deferred deletions; the RTSP service then deletes their
  // streams on the global pool.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCoreApplication::processEvents();
  // Waits for the whole global pool, so it must come after the events above, which are what queue
  // the streams' deletion there.
  QThreadPool::globalInstance()->waitForDone();
  return true;
}

std::vector<Reference> RtspCells::references() {
  // The address is copied into the lambda and carries the mount without a cell number; the same
  // arguments serve whatever count is asked for.
  return {{QStringLiteral("ffmpeg -f null"), [url = QString::fromStdString(_server.url(mount().toStdString()))](int count) {
             return std::make_unique<FfmpegDecoders>(count, QStringList{"-i", url});
           }}};
}

}  // namespace desktop::videowall::benchmark
