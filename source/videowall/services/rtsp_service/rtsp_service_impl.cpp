/*
 * Checks an RTSP address, creates a stream for it and decides where that stream is destroyed. The
 * shared_ptr from createStream() carries a deleter that first detaches the callbacks and mutes the
 * sound. It then hands the stream to deleteStream() on the main thread while the service lives,
 * and deletes it in place otherwise. deleteStream() queues a pool task and keeps its future, on
 * which the destructor waits.
 */
#include "rtsp_service_impl.h"

#include "qt_asio/queue_fence.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>
#include <QPromise>
#include <QRunnable>
#include <QThreadPool>
#include <QUrl>

#include <spdlog/spdlog.h>

#include <algorithm>
#include <cctype>
#include <ranges>
#include <string_view>

namespace desktop::videowall {

namespace {

constexpr std::string_view kScheme = "rtsp";

// One stream's deletion as a task of Qt's global thread pool, which deletes the task when it has run.
class StreamDeletion : public QRunnable {
public:
  // Marked as started before the task is queued, so that a wait on the future also covers its time
  // in the queue.
  explicit StreamDeletion(rtsp::Stream* stream) : _stream(stream) { _done.start(); }

  QFuture<void> future() { return _done.future(); }

  void run() override {
    QtAsio::Internal::QueueFence::acquire();
    // The future finishes only after the stream's destructor has returned, so a finished deletion
    // has already joined the stream's threads.
    delete _stream;
    _done.finish();
  }

private:
  rtsp::Stream* _stream;
  QPromise<void> _done;
  // Last: the task is complete when the pool's queue hands it over (ThreadSanitizer cannot see
  // Qt's locks).
  QtAsio::Internal::QueueFence _fence;
};

bool onMainThread() {
  const QCoreApplication* application = QCoreApplication::instance();
  return application != nullptr && QThread::currentThread() == application->thread();
}

}  // namespace

RtspServiceImpl::RtspServiceImpl(QObject* parent) : RtspService(parent) {}

RtspServiceImpl::RtspServiceImpl(QObject* parent, rtsp::StreamImpl::AudioSinkMaker makeAudioSink)
    : RtspService(parent), _makeAudioSink(std::move(makeAudioSink)) {}

RtspServiceImpl::~RtspServiceImpl() {
  for (QFuture<void>& deletion : std::ranges::reverse_view(_deletions)) {
    deletion.waitForFinished();
  }
}

std::shared_ptr<rtsp::Stream> RtspServiceImpl::createStream(std::string url) {
  if (url.empty()) {
    spdlog::error("{}: Stream URL is empty", "createStream");
    return {};
  }
  const QUrl parsed(QString::fromStdString(url), QUrl::TolerantMode);
  if (!parsed.isValid() || parsed.scheme().compare(QStringLiteral("rtsp"), Qt::CaseInsensitive) != 0) {
    spdlog::error("{}: Stream URL is not RTSP", "createStream");
    return {};
  }
  // FFmpeg knows its protocols by their lower-case names only.
  if (url.size() > kScheme.size() && url[kScheme.size()] == ':' &&
      std::equal(kScheme.begin(), kScheme.end(), url.begin(),
                 [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); })) {
    std::copy(kScheme.begin(), kScheme.end(), url.begin());
  }
  auto* stream = _makeAudioSink ? new rtsp::StreamImpl(std::move(url), _makeAudioSink)
                                : new rtsp::StreamImpl(std::move(url));
  return {stream,
          [service = QPointer<RtspServiceImpl>(this)](rtsp::Stream* released) {
            // Cut the stream off from its user before the user goes.
            released->setFrameCallback({});
            released->setStateCallback({});
            released->muteAudio(true);
            // The QPointer is null once the service is gone. Testing the thread first keeps other
            // threads away from the service and its _deletions.
            if (onMainThread() && service) {
              service->deleteStream(released);
            } else {
              delete released;
            }
          }};
}

void RtspServiceImpl::deleteStream(rtsp::Stream* stream) {
  std::erase_if(_deletions, [](const QFuture<void>& deletion) { return deletion.isFinished(); });
  auto* deletion = new StreamDeletion(stream);
  // The future is taken before start(), since the pool may run and delete the task at once.
  _deletions.push_back(deletion->future());
  QThreadPool::globalInstance()->start(deletion);
}

}  // namespace desktop::videowall
