#pragma once

#include "rtsp_service.h"
#include "rtsp_stream_impl.h"

#include <QFuture>

#include <vector>

namespace desktop::videowall {

// Destroying a stream joins its reader and decoder threads, which may take as long as a network
// timeout; a stream released last on the main thread is therefore destroyed on a worker of Qt's
// global thread pool, and the service waits for those deletions when it goes.
class RtspServiceImpl : public RtspService {
  Q_OBJECT

public:
  // Streams play audio on the default output device.
  explicit RtspServiceImpl(QObject* parent);
  // Streams play audio through the sinks makeAudioSink makes.
  RtspServiceImpl(QObject* parent, rtsp::StreamImpl::AudioSinkMaker makeAudioSink);
  ~RtspServiceImpl() override;

  std::shared_ptr<rtsp::Stream> createStream(std::string url) override;

private:
  void deleteStream(rtsp::Stream* stream);

  rtsp::StreamImpl::AudioSinkMaker _makeAudioSink;
  // Touched on the main thread only.
  std::vector<QFuture<void>> _deletions;
};

}  // namespace desktop::videowall
