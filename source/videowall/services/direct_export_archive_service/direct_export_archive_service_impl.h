#pragma once

#include "direct_export_archive_saver.h"
#include "direct_export_archive_service.h"

#include <streaming_interface.h>

#include <QPointer>
#include <QThread>

#include <chrono>
#include <functional>
#include <list>
#include <memory>
#include <optional>

class QTimer;

namespace spdlog {
class logger;
}

namespace desktop::videowall {

class DirectExportArchiveUIService;
class IPushService;
class DriftwingService;
class ServiceContainer;

// Runs direct exports: one export stream per export, acknowledged item by item, each file header
// opening the next output file on the saver thread.
class DirectExportArchiveServiceImpl : public DirectExportArchiveService {
  Q_OBJECT

public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;
  // Makes the saver of one output file, as DirectExportArchiveSaver::create does.
  using SaverFactory = std::function<std::unique_ptr<DirectExportArchiveSaver>(const QString& path, bool replace)>;

  DirectExportArchiveServiceImpl(const ServiceContainer& container, QObject* parent,
                                 Clock now = &std::chrono::steady_clock::now,
                                 SaverFactory makeSaver = &DirectExportArchiveSaver::create);
  ~DirectExportArchiveServiceImpl() override;

  void init(const boost::property_tree::ptree& configuration) override;
  void shutdown() override;

  void startDirectExport(const DirectExportRequest& request) override;
  bool restartDirectExport(QString requestId) override;
  bool isBusyDownloading(const QString& channel, const QString& edge, const QString& space) const override;
  void cancelExport(QString channel, QString edge, QString space) override;
  void cancelAllExports() override;

private:
  struct Session;
  using SessionPointer = std::shared_ptr<Session>;
  using Ranges = std::vector<std::pair<std::chrono::seconds, std::chrono::seconds>>;

  bool startExportArchive(const QString& requestId, const QString& channel, const QString& edge, const QString& space,
                          bool highQuality, bool video, bool audio, uint32_t metadataMask, const Ranges& ranges,
                          const QString& filePath);
  std::shared_ptr<Orvo::Driftwing::IStream> createStream(const Orvo::Driftwing::StreamRequestData& requestData,
                                                         const SessionPointer& session);
  bool isRunningSession(const SessionPointer& session) const;
  // Whether a running export writes, or will write, the file at path, or an ended one has yet to put
  // it in place.
  bool isFileOfRunningExport(const QString& path) const;
  // Refuses a request whose file a running export holds, and tells the window that asked.
  bool refusesFileInUse(const DirectExportRequest& request);

  void processHello(const SessionPointer& session, const Orvo::Driftwing::Hello& hello);
  void processStatus(const SessionPointer& session, const Orvo::Driftwing::ExportArchiveStatus& status);
  void processFile(const SessionPointer& session, const Orvo::Driftwing::ExportArchiveFile& file);
  void processChunk(const SessionPointer& session, Orvo::Driftwing::ExportArchiveChunk chunk);
  void processConnectionStatus(const SessionPointer& session, bool connected);

  // A generated name (replace false) never takes the place of a file that exists.
  DirectExportArchiveSaver* createSaver(const SessionPointer& session, const QString& path, bool replace);
  void acknowledge(const SessionPointer& session, uint32_t seqNo);
  // Acknowledges an accepted chunk once the bytes not yet written leave room for the next.
  void acknowledgeWhenWritten(const SessionPointer& session, uint32_t seqNo);
  void onChunkWritten(const SessionPointer& session, qint64 bytes);
  void scheduleReceiveChunkTimer(const SessionPointer& session);
  void scheduleReportProgressTimer(const SessionPointer& session);
  void reportProgress(const SessionPointer& session);

  void reportAndRemoveSession(const SessionPointer& session, Status status);
  void reportFinished(const SessionPointer& session, Status status);
  void stopSession(const SessionPointer& session);

  const ServiceContainer& m_container;
  Clock m_now;
  SaverFactory m_makeSaver;
  QPointer<DriftwingService> m_streamService;
  std::shared_ptr<spdlog::logger> m_logger;
  std::vector<DirectExportRequest> m_requests;
  std::list<SessionPointer> m_sessions;
  // Ended sessions whose saver has not settled its file yet: they still hold their names.
  std::list<SessionPointer> m_settlingSessions;
  QThread m_saverThread;
  // Lives on the saver thread, so that quitting it can queue behind the writes already posted.
  std::unique_ptr<QObject> m_saverThreadContext;
  QPointer<DirectExportArchiveUIService> m_uiService;
  QPointer<IPushService> m_pushService;
};

}  // namespace desktop::videowall
