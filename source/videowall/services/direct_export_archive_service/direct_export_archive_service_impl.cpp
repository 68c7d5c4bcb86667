#include "direct_export_archive_service_impl.h"

#include "videowall/services/direct_export_archive_ui_service/direct_export_archive_ui_service.h"
#include "videowall/services/driftwing_service/driftwing_service.h"
#include "videowall/services/push_service/i_push_service.h"
#include "videowall/services/service_container.h"
#include "videowall/stores/framework/queued_call.h"

#include <QDir>
#include <QFileInfo>
#include <QTimer>
#include <QUuid>

#include <spdlog/spdlog.h>

#include <algorithm>
#include <cmath>
#include <ranges>
#include <string_view>

namespace desktop::videowall {

using Orvo::Driftwing::ExportArchiveChunk;
using Orvo::Driftwing::ExportArchiveFile;
using Orvo::Driftwing::ExportArchiveStatus;
using Orvo::Driftwing::Hello;
using Orvo::Driftwing::IStream;
using Orvo::Driftwing::StreamRequestData;

namespace {

constexpr std::chrono::milliseconds kReceiveChunkInterval{1000};
constexpr std::chrono::milliseconds kReportProgressInterval{3000};
// How long a disconnected export stream waits before it is asked to resume.
constexpr std::chrono::milliseconds kReconnectWindow{18000};
// Bytes of acknowledged chunks that may wait for the disk: past them the device is asked for the
// next piece only as the disk takes the bytes, so that a slow disk does not fill the memory.
constexpr uint64_t kMaxUnwrittenBytes = 4 * 1024 * 1024;
constexpr int32_t kMainStream = 1;
constexpr int32_t kSubStream = 2;

std::string_view stateName(ExportArchiveStatus::State state) {
  switch (state) {
    case ExportArchiveStatus::State::kOther: return "kOther";
    case ExportArchiveStatus::State::kIdle: return "kIdle";
    case ExportArchiveStatus::State::kInProgress: return "kInProgress";
    case ExportArchiveStatus::State::kDone: return "kDone";
  }
  return {};
}

std::string_view errorName(ExportArchiveStatus::Error error) {
  switch (error) {
    case ExportArchiveStatus::Error::kOther: return "kOther";
    case ExportArchiveStatus::Error::kOk: return "kOk";
    case ExportArchiveStatus::Error::kInvalidRanges: return "kInvalidRanges";
    case ExportArchiveStatus::Error::kTooManyRequests: return "kTooManyRequests";
    case ExportArchiveStatus::Error::kNoData: return "kNoData";
    case ExportArchiveStatus::Error::kIoError: return "kIoError";
    case ExportArchiveStatus::Error::kInUse: return "kInUse";
  }
  return {};
}

StreamRequestData makeStreamRequestData(const QString& channel, const QString& edge, const QString& space,
                                        bool highQuality, bool video, bool audio, uint32_t metadataMask,
                                        const std::vector<std::pair<std::chrono::seconds, std::chrono::seconds>>& ranges) {
  StreamRequestData request;
  request.id = QUuid::createUuid().toString().toStdString();
  request.numericId = StreamRequestData::kUnassignedNumericId;
  request.channelId = channel.toStdString();
  request.videoEdgeId = edge.toStdString();
  request.spaceId = space.toStdString();
  request.streamType = highQuality ? kMainStream : kSubStream;
  request.audio = audio;
  request.video = video;
  request.metadata = metadataMask;
  for (const auto& [from, to] : ranges) {
    request.exportRanges.emplace_back(from.count(), to.count());
  }
  return request;
}

// One spelling of a file's path, to compare paths by: its folder as the system resolves it, so that
// a folder reached through a link is the same folder.
QString comparablePath(const QString& path) {
  const QFileInfo info(path);
  const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
  return folder.isEmpty() ? info.absoluteFilePath() : QDir(folder).filePath(info.fileName());
}

// The n-th output file (n >= 1 counts the files before it): "cam.mp4" is followed by "cam(1).mp4".
QString numberedPath(const QString& path, int number) {
  const QFileInfo info(path);
  const QString suffix = info.suffix().isEmpty() ? QString() : "." + info.suffix();
  return info.dir().filePath(QStringLiteral("%1(%2)%3").arg(info.completeBaseName()).arg(number).arg(suffix));
}

}  // namespace

struct DirectExportArchiveServiceImpl::Session {
  QString requestId;
  QString channelGuid;
  QString edgeId;
  QString spaceId;
  QString filePath;
  StreamRequestData requestData;
  std::shared_ptr<IStream> stream;
  QString currentFilePath;
  // Every file opened so far, currentFilePath last.
  QStringList files;
  DirectExportArchiveSaver* saver = nullptr;
  QTimer* receiveChunkTimer = nullptr;
  QTimer* reportProgressTimer = nullptr;
  QTimer* reconnectTimer = nullptr;
  std::optional<std::chrono::steady_clock::time_point> disconnectedAt;
  uint32_t lastSeqNr = 0;
  int32_t fileCount = 0;
  uint64_t bytesReceived = 0;
  // Of bytesReceived, those the saver has not written yet.
  uint64_t bytesUnwritten = 0;
  // An accepted chunk's acknowledgement that waits for the disk.
  std::optional<uint32_t> heldAck;
  uint64_t bytesAtLastReport = 0;
  float speed = 0;
  float progress = 0;
  std::chrono::steady_clock::time_point lastReportTime;
};

DirectExportArchiveServiceImpl::DirectExportArchiveServiceImpl(const ServiceContainer& container, QObject* parent,
                                                               Clock now, SaverFactory makeSaver)
    : DirectExportArchiveService(parent),
      m_container(container),
      m_now(std::move(now)),
      m_makeSaver(std::move(makeSaver)),
      m_saverThreadContext(std::make_unique<QObject>()) {
  m_saverThreadContext->moveToThread(&m_saverThread);
}

DirectExportArchiveServiceImpl::~DirectExportArchiveServiceImpl() {
  // Without a shutdown the saver thread must still not outlive its object.
  if (m_saverThread.isRunning()) {
    shutdown();
  }
}

void DirectExportArchiveServiceImpl::init(const boost::property_tree::ptree&) {
  m_saverThread.setObjectName("ExportArchiveSaversThread");
  m_uiService = m_container.get<DirectExportArchiveUIService>();
  m_pushService = m_container.get<IPushService>();
  m_streamService = m_container.get<DriftwingService>();
  m_logger = spdlog::default_logger()->clone("direct_export");
}

void DirectExportArchiveServiceImpl::shutdown() {
  for (const SessionPointer& session : m_sessions) {
    stopSession(session);
  }
  m_sessions.clear();
  if (m_saverThread.isRunning()) {
    // Queued after every write and close already posted: none of them is dropped.
    queueCall(m_saverThreadContext.get(), [] { QThread::currentThread()->quit(); });
    m_saverThread.wait();
  }
}

void DirectExportArchiveServiceImpl::startDirectExport(const DirectExportRequest& request) {
  if (refusesFileInUse(request) ||
      !startExportArchive(request.requestId, request.channelGuid, request.edgeId, request.spaceId,
                          request.inHighQuality, true, request.withAudio, 0, request.ranges, request.filePath)) {
    m_logger->error("Export start failed");
    return;
  }
  lastExportFolder = QFileInfo(request.filePath).absolutePath();
  m_requests.push_back(request);
  // Opening the window makes the store that listens for exportStarted.
  if (m_uiService) {
    m_uiService->openWindow();
  }
  Q_EMIT exportStarted(request);
}

bool DirectExportArchiveServiceImpl::restartDirectExport(QString requestId) {
  const auto found = std::ranges::find(m_requests, requestId, &DirectExportRequest::requestId);
  if (found == m_requests.end()) {
    return false;
  }
  const DirectExportRequest request = *found;
  if (refusesFileInUse(request) ||
      !startExportArchive(request.requestId, request.channelGuid, request.edgeId, request.spaceId,
                          request.inHighQuality, true, request.withAudio, 0, request.ranges, request.filePath)) {
    return false;
  }
  // Counted as running again, so that a second export of the same source is refused meanwhile.
  std::ranges::find(m_requests, requestId, &DirectExportRequest::requestId)->status = kDownloading;
  return true;
}

bool DirectExportArchiveServiceImpl::isBusyDownloading(const QString& channel, const QString& edge,
                                                       const QString& space) const {
  return std::ranges::any_of(m_requests, [&](const DirectExportRequest& request) {
    return request.channelGuid == channel && request.edgeId == edge && request.spaceId == space &&
           request.status == kDownloading;
  });
}

void DirectExportArchiveServiceImpl::cancelExport(QString channel, QString edge, QString space) {
  const auto found = std::ranges::find_if(m_sessions, [&](const SessionPointer& session) {
    return session->channelGuid == channel && session->edgeId == edge && session->spaceId == space;
  });
  if (found == m_sessions.end()) {
    return;
  }
  const SessionPointer session = *found;
  stopSession(session);
  m_sessions.erase(found);
  // Forget the cancelled export's own request, not an older ended one of the same source: a request
  // left downloading would refuse every later export of the source.
  std::erase_if(m_requests, [&](const DirectExportRequest& request) {
    return request.requestId == session->requestId && request.filePath == session->filePath &&
           request.channelGuid == channel && request.edgeId == edge && request.spaceId == space;
  });
  m_logger->info("Cancelled. Ch='{}', EdgeId='{}', SpaceId='{}'", channel.toStdString(), edge.toStdString(),
                 space.toStdString());
}

void DirectExportArchiveServiceImpl::cancelAllExports() {
  for (const SessionPointer& session : m_sessions) {
    stopSession(session);
  }
  m_sessions.clear();
  m_requests.clear();
  m_logger->info("All exports cancelled");
}

bool DirectExportArchiveServiceImpl::startExportArchive(const QString& requestId, const QString& channel,
                                                        const QString& edge, const QString& space, bool highQuality,
                                                        bool video, bool audio, uint32_t metadataMask,
                                                        const Ranges& ranges, const QString& filePath) {
  if (isBusyDownloading(channel, edge, space)) {
    return false;
  }
  if (!m_streamService) {
    m_logger->error("Export streams request service not provided");
    return false;
  }
  auto session = std::make_shared<Session>();
  session->requestId = requestId;
  session->channelGuid = channel;
  session->edgeId = edge;
  session->spaceId = space;
  session->filePath = filePath;
  session->requestData =
      makeStreamRequestData(channel, edge, space, highQuality, video, audio, metadataMask, ranges);
  session->currentFilePath = filePath;
  session->lastReportTime = m_now();

  // In the list before the stream exists, so that a callback arriving at once finds its session.
  m_sessions.push_back(session);
  std::shared_ptr<IStream> stream = createStream(session->requestData, session);
  if (!stream) {
    m_sessions.remove(session);
    m_logger->error("Create stream failed. Ch='{}'", channel.toStdString());
    return false;
  }
  m_logger->info("Start export. Ch='{}', Edge='{}, SpaceId='{}'", channel.toStdString(), edge.toStdString(),
                 space.toStdString());
  // What an export into this folder left when the program ended before it did goes now.
  for (const QString& leftover : DirectExportArchiveSaver::removeLeftovers(QFileInfo(filePath).absolutePath())) {
    m_logger->info("Removed '{}', left by an export that did not finish", leftover.toStdString());
  }
  session->stream = std::move(stream);
  if (!m_saverThread.isRunning()) {
    m_saverThread.start(QThread::InheritPriority);
  }
  return true;
}

std::shared_ptr<IStream> DirectExportArchiveServiceImpl::createStream(const StreamRequestData& requestData,
                                                                      const SessionPointer& session) {
  // The callbacks run on the streaming client's threads: they only copy and post. Releasing the stream
  // nullifies them first, so none runs once the service has let the session go.
  auto post = [this, session](auto handler, auto value) {
    queueCall(this, [this, session, handler, value = std::move(value)]() mutable {
      if (isRunningSession(session)) {
        (this->*handler)(session, std::move(value));
      }
    });
  };
  IStream::StreamCallbacks callbacks;
  callbacks.onHello = [post](Hello hello) { post(&DirectExportArchiveServiceImpl::processHello, hello); };
  callbacks.onExportArchiveChunk = [post](ExportArchiveChunk chunk) {
    post(&DirectExportArchiveServiceImpl::processChunk, std::move(chunk));
  };
  callbacks.onExportArchiveStatus = [post](ExportArchiveStatus status) {
    post(&DirectExportArchiveServiceImpl::processStatus, status);
  };
  callbacks.onExportArchiveFile = [post](ExportArchiveFile file) {
    post(&DirectExportArchiveServiceImpl::processFile, file);
  };
  std::shared_ptr<IStream> stream = m_streamService->createStream(requestData, std::move(callbacks));
  if (stream) {
    stream->setConnectionStatusCallback(
        [post](bool connected) { post(&DirectExportArchiveServiceImpl::processConnectionStatus, connected); });
  }
  return stream;
}

bool DirectExportArchiveServiceImpl::isRunningSession(const SessionPointer& session) const {
  return std::ranges::find(m_sessions, session) != m_sessions.end();
}

bool DirectExportArchiveServiceImpl::isFileOfRunningExport(const QString& path) const {
  const QString wanted = comparablePath(path);
  const auto holds = [&](const SessionPointer& session) {
    return comparablePath(session->filePath) == wanted ||
           std::ranges::any_of(session->files, [&](const QString& file) { return comparablePath(file) == wanted; });
  };
  return std::ranges::any_of(m_sessions, holds) || std::ranges::any_of(m_settlingSessions, holds);
}

bool DirectExportArchiveServiceImpl::refusesFileInUse(const DirectExportRequest& request) {
  // A second export into the file would take its place when done: the running one's bytes would be
  // lost while both report success.
  if (!isFileOfRunningExport(request.filePath)) {
    return false;
  }
  m_logger->error("File in use by another export. File='{}'. Ch='{}'", request.filePath.toStdString(),
                  request.channelGuid.toStdString());
  if (m_pushService) {
    Q_EMIT m_pushService->showSnackbar(QT_TRID_NOOP("export_file_in_use_title"),
                                       QT_TRID_NOOP("export_file_in_use_descr"), false, request.windowId);
  }
  return true;
}

void DirectExportArchiveServiceImpl::processHello(const SessionPointer& session, const Hello& hello) {
  if (!hello.supportsExportArchive) {
    m_logger->warn("Export not supported. Ch='{}'", session->channelGuid.toStdString());
    reportAndRemoveSession(session, kNotSupported);
    return;
  }
  m_logger->debug("Hello. Ch='{}'", session->channelGuid.toStdString());
  scheduleReportProgressTimer(session);
  scheduleReceiveChunkTimer(session);
}

void DirectExportArchiveServiceImpl::processStatus(const SessionPointer& session, const ExportArchiveStatus& status) {
  m_logger->debug("Status. State={} error={} progress={:.2f}%. Ch='{}'", stateName(status.state),
                  errorName(status.error), status.progress, session->channelGuid.toStdString());
  switch (status.error) {
    case ExportArchiveStatus::Error::kOk:
      switch (status.state) {
        case ExportArchiveStatus::State::kIdle:
          if (session->lastSeqNr == 0) {
            acknowledge(session, 0);
            scheduleReceiveChunkTimer(session);
          } else {
            reportAndRemoveSession(session, kDownloadFailed);
          }
          return;
        case ExportArchiveStatus::State::kInProgress:
          // Percent from the edge: a value that is no number keeps the last one, others are held to 0..100.
          if (std::isfinite(status.progress)) {
            session->progress = std::clamp(status.progress, 0.0F, 100.0F);
          }
          return;
        case ExportArchiveStatus::State::kDone:
          reportAndRemoveSession(session, kDownloaded);
          return;
        case ExportArchiveStatus::State::kOther:
          return;
      }
      return;
    case ExportArchiveStatus::Error::kTooManyRequests:
    case ExportArchiveStatus::Error::kInUse:
      reportAndRemoveSession(session, kTooManyExports);
      return;
    case ExportArchiveStatus::Error::kNoData:
      reportAndRemoveSession(session, kNoData);
      return;
    case ExportArchiveStatus::Error::kInvalidRanges:
    case ExportArchiveStatus::Error::kIoError:
    case ExportArchiveStatus::Error::kOther:
      break;
  }
  reportAndRemoveSession(session, kDownloadFailed);
}

void DirectExportArchiveServiceImpl::processFile(const SessionPointer& session, const ExportArchiveFile& file) {
  if (file.seqNo != session->lastSeqNr + 1) {
    return;
  }
  if (session->saver) {
    DirectExportArchiveSaver* saver = std::exchange(session->saver, nullptr);
    // The device has moved on to the next file: this one is complete, and in place once its last bytes
    // are on the disk and it has its name. The service outlives the saver thread.
    queueCall(saver, [this, saver, session, closed = session->currentFilePath] {
      const bool saved = saver->done(true);
      delete saver;
      queueCall(this, [this, session, closed, saved] {
        if (!saved) {
          m_logger->error("Save failed. File='{}'. Ch='{}'", closed.toStdString(), session->channelGuid.toStdString());
        }
        Q_EMIT fileFinished({session->requestId, closed, saved ? kDownloaded : kSaveFailed});
      });
    });
  }
  // The user chose the first name; the later ones are ours and skip files already there or another
  // export's.
  QString path = session->filePath;
  for (int number = session->fileCount;
       number > 0 && (QFileInfo::exists(path = numberedPath(session->filePath, number)) || isFileOfRunningExport(path));
       ++number) {
  }
  DirectExportArchiveSaver* saver = createSaver(session, path, session->fileCount == 0);
  if (!saver) {
    if (session->fileCount > 0) {
      // The export fails on a row of the file that could not be opened: the one before it reports its
      // own outcome once it is closed.
      session->currentFilePath = path;
      reportProgress(session);
    }
    reportAndRemoveSession(session, kSaveFailed);
    return;
  }
  saver->moveToThread(&m_saverThread);
  session->saver = saver;
  session->lastSeqNr = file.seqNo;
  ++session->fileCount;
  session->currentFilePath = path;
  session->files.append(path);
  acknowledge(session, file.seqNo);
  scheduleReceiveChunkTimer(session);
  reportProgress(session);
  m_logger->debug("New file '{}'. SeqNr={}. Ch='{}'", path.toStdString(), file.seqNo,
                  session->channelGuid.toStdString());
}

void DirectExportArchiveServiceImpl::processChunk(const SessionPointer& session, ExportArchiveChunk chunk) {
  if (chunk.seqNo != session->lastSeqNr + 1) {
    m_logger->error("Out-of-bound chunk. SeqNr={} ExpectedSeqNr={}. Ch='{}'", chunk.seqNo, session->lastSeqNr + 1,
                    session->channelGuid.toStdString());
    return;
  }
  // The device always opens a file first; bytes with nowhere to go would be lost while counted as saved.
  if (!session->saver) {
    m_logger->error("Chunk without a file. SeqNr={}. Ch='{}'", chunk.seqNo, session->channelGuid.toStdString());
    reportAndRemoveSession(session, kDownloadFailed);
    return;
  }
  m_logger->debug("Chunk. SeqNr={} NofBytes={}. Ch='{}'", chunk.seqNo, chunk.data.size(),
                  session->channelGuid.toStdString());
  session->bytesReceived += chunk.data.size();
  session->bytesUnwritten += chunk.data.size();
  session->lastSeqNr = chunk.seqNo;
  DirectExportArchiveSaver* saver = session->saver;
  queueCall(saver, [saver, bytes = std::move(chunk.data)] { saver->processChunk(bytes); });
  acknowledgeWhenWritten(session, chunk.seqNo);
  scheduleReceiveChunkTimer(session);
}

void DirectExportArchiveServiceImpl::acknowledgeWhenWritten(const SessionPointer& session, uint32_t seqNo) {
  if (session->bytesUnwritten > kMaxUnwrittenBytes) {
    session->heldAck = seqNo;
    return;
  }
  acknowledge(session, seqNo);
}

void DirectExportArchiveServiceImpl::onChunkWritten(const SessionPointer& session, qint64 bytes) {
  session->bytesUnwritten -= std::min(session->bytesUnwritten, static_cast<uint64_t>(bytes));
  if (session->heldAck && session->bytesUnwritten <= kMaxUnwrittenBytes) {
    acknowledge(session, *std::exchange(session->heldAck, std::nullopt));
    scheduleReceiveChunkTimer(session);
  }
}

void DirectExportArchiveServiceImpl::processConnectionStatus(const SessionPointer& session, bool connected) {
  if (!connected) {
    if (session->reconnectTimer) {
      session->reconnectTimer->stop();
    }
    if (session->disconnectedAt) {
      return;
    }
    m_logger->warn("Stream disconnected. Ch='{}'", session->channelGuid.toStdString());
    session->disconnectedAt = m_now();
    // Paused: the stream stays, asking for nothing until it is resumed.
    StreamRequestData paused = session->requestData;
    paused.audio = false;
    paused.video = false;
    paused.metadata = 0;
    session->stream->update(paused);
    return;
  }
  if (!session->disconnectedAt) {
    return;
  }
  if (!session->reconnectTimer) {
    session->reconnectTimer = new QTimer();
    session->reconnectTimer->setSingleShot(true);
    connect(session->reconnectTimer, &QTimer::timeout, this, [this, session] {
      if (isRunningSession(session)) {
        session->stream->update(session->requestData);
      }
    });
  }
  const auto away = std::chrono::duration_cast<std::chrono::milliseconds>(m_now() - *session->disconnectedAt);
  const std::chrono::milliseconds delay = std::max(kReconnectWindow - away, std::chrono::milliseconds{0});
  session->disconnectedAt.reset();
  session->reconnectTimer->start(delay);
  m_logger->info("Reconnecting stream in {}s. Ch='{}'",
                 std::chrono::duration_cast<std::chrono::seconds>(delay).count(), session->channelGuid.toStdString());
}

DirectExportArchiveSaver* DirectExportArchiveServiceImpl::createSaver(const SessionPointer& session,
                                                                      const QString& path, bool replace) {
  DirectExportArchiveSaver* saver = m_makeSaver(path, replace).release();
  if (!saver) {
    m_logger->error("Failed to open '{}' for writing", path.toStdString());
    return nullptr;
  }
  connect(
      saver, &DirectExportArchiveSaver::saveFailed, this,
      [this, session](const QString& failedFile) {
        // A file the export has left reports its own outcome when it is closed.
        if (isRunningSession(session) && failedFile == session->currentFilePath) {
          m_logger->error("Save failed. File='{}'. Ch='{}'", failedFile.toStdString(),
                          session->channelGuid.toStdString());
          reportAndRemoveSession(session, kSaveFailed);
        }
      },
      Qt::QueuedConnection);
  connect(
      saver, &DirectExportArchiveSaver::chunkWritten, this,
      [this, session](qint64 bytes) {
        if (isRunningSession(session)) {
          onChunkWritten(session, bytes);
        }
      },
      Qt::QueuedConnection);
  return saver;
}

void DirectExportArchiveServiceImpl::acknowledge(const SessionPointer& session, uint32_t seqNo) {
  session->stream->requestNextExportArchiveChunk(seqNo);
}

void DirectExportArchiveServiceImpl::scheduleReceiveChunkTimer(const SessionPointer& session) {
  if (!session->receiveChunkTimer) {
    session->receiveChunkTimer = new QTimer();
    session->receiveChunkTimer->setSingleShot(true);
    session->receiveChunkTimer->setInterval(kReceiveChunkInterval);
    // A lost item or acknowledgement is asked for again once a second until the export ends; not
    // while an acknowledgement waits for the disk, which would ask for the next piece early.
    connect(session->receiveChunkTimer, &QTimer::timeout, this, [this, session] {
      if (isRunningSession(session)) {
        if (!session->heldAck) {
          acknowledge(session, session->lastSeqNr);
        }
        session->receiveChunkTimer->start();
      }
    });
  }
  session->receiveChunkTimer->start();
}

void DirectExportArchiveServiceImpl::scheduleReportProgressTimer(const SessionPointer& session) {
  if (!session->reportProgressTimer) {
    session->reportProgressTimer = new QTimer();
    session->reportProgressTimer->setInterval(kReportProgressInterval);
    connect(session->reportProgressTimer, &QTimer::timeout, this, [this, session] { reportProgress(session); });
  }
  session->reportProgressTimer->start();
}

void DirectExportArchiveServiceImpl::reportProgress(const SessionPointer& session) {
  const auto now = m_now();
  const auto elapsed = std::chrono::duration_cast<std::chrono::microseconds>(now - session->lastReportTime);
  if (elapsed.count() >= 1) {
    session->speed = static_cast<float>(session->bytesReceived - session->bytesAtLastReport) /
                     static_cast<float>(elapsed.count()) * 1'000'000.0F;
  }
  session->bytesAtLastReport = session->bytesReceived;
  session->lastReportTime = now;
  Q_EMIT exportProgress({session->requestId, session->currentFilePath, session->progress,
                         session->speed / 1024.0F / 1024.0F});
}

void DirectExportArchiveServiceImpl::reportAndRemoveSession(const SessionPointer& session, Status status) {
  DirectExportArchiveSaver* saver = std::exchange(session->saver, nullptr);
  stopSession(session);
  m_sessions.remove(session);
  if (!saver) {
    reportFinished(session, status);
    return;
  }
  // The last chunks may still be on their way to the disk: the outcome waits for them, so that a
  // write that fails there is reported as a failed save, never as a finished export. Until then the
  // file is not in place, and another export into its name would take that place when it ends.
  // The service outlives the saver thread (shutdown waits for it), so the answer can be posted to it.
  m_settlingSessions.push_back(session);
  queueCall(saver, [this, saver, session, status] {
    // Only a complete export takes its name; any other outcome leaves no part of it behind.
    const bool saved = saver->done(status == kDownloaded);
    delete saver;
    queueCall(this, [this, session, status, saved] {
      m_settlingSessions.remove(session);
      reportFinished(session, saved || status != kDownloaded ? status : kSaveFailed);
    });
  });
}

void DirectExportArchiveServiceImpl::reportFinished(const SessionPointer& session, Status status) {
  // The session's own request: an ended export of the same channel into the same file may still be
  // listed, and settling that one would leave this one downloading, refusing every later export.
  const auto found = std::ranges::find_if(m_requests | std::views::reverse, [&](const DirectExportRequest& request) {
    return request.requestId == session->requestId && request.channelGuid == session->channelGuid &&
           request.edgeId == session->edgeId && request.spaceId == session->spaceId &&
           request.filePath == session->filePath;
  });
  if (found == std::ranges::rend(m_requests)) {
    return;
  }
  found->status = status;
  Q_EMIT exportFinished({session->requestId, session->currentFilePath, status});
}

void DirectExportArchiveServiceImpl::stopSession(const SessionPointer& session) {
  if (session->stream) {
    session->stream->nullifyCallbacks();
    session->stream.reset();
  }
  if (DirectExportArchiveSaver* saver = std::exchange(session->saver, nullptr)) {
    // Cancelled or interrupted: the file is not complete.
    queueCall(saver, [saver] {
      saver->done(false);
      delete saver;
    });
  }
  for (QTimer** timer : {&session->receiveChunkTimer, &session->reportProgressTimer, &session->reconnectTimer}) {
    if (*timer) {
      (*timer)->stop();
      (*timer)->deleteLater();
      *timer = nullptr;
    }
  }
  m_logger->info("Session stopped. Ch='{}'", session->channelGuid.toStdString());
}

}  // namespace desktop::videowall
