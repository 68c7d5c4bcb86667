/*
 * Plays the streaming side of an export, so that tests can send the device's messages and read
 * back the acknowledgements. ExportDriftwingService makes an ExportStream for a request with
 * callbacks unless told to refuse, and each fire method runs the matching callback on a fresh
 * thread and waits for it. One mutex guards the callbacks, the acknowledgements and the nullified
 * flag.
 */
#pragma once

#include <orvo/video/v1/metadata/metadata.pb.h>
#include <videowall/services/driftwing_service/driftwing_service.h>
#include <videowall/support/stream_test_kit.h>

#include <streaming_interface.h>

#include <mutex>
#include <thread>
#include <vector>

namespace desktop::videowall::test {

// An export stream: keeps the export callbacks it was made with, records every acknowledgement and
// feeds the device's side of the conversation from a thread of its own, as the streaming client does.
class ExportStream : public RecordingStream {
public:
  ExportStream(Orvo::Driftwing::StreamRequestData request, Orvo::Driftwing::IStream::StreamCallbacks callbacks)
      : RecordingStream(std::move(request)), _callbacks(std::move(callbacks)) {}

  std::vector<uint32_t> acks() const {
    std::lock_guard lock(_mutex);
    return _acks;
  }
  bool nullified() const {
    std::lock_guard lock(_mutex);
    return _nullified;
  }

  void fireHello(bool supportsExport) {
    Orvo::Driftwing::Hello hello;
    hello.supportsExportArchive = supportsExport;
    // An unset callback, as after nullifyCallbacks, is skipped; the comma expression gives both
    // branches the same type.
    fire([&] { return _callbacks.onHello ? (_callbacks.onHello(hello), true) : false; });
  }
  void fireStatus(Orvo::Driftwing::ExportArchiveStatus::State state, Orvo::Driftwing::ExportArchiveStatus::Error error,
                  float progress = 0) {
    fire([&] {
      return _callbacks.onExportArchiveStatus ? (_callbacks.onExportArchiveStatus({progress, state, error}), true)
                                              : false;
    });
  }
  void fireFile(uint32_t seqNo) {
    Orvo::Driftwing::ExportArchiveFile file;
    file.seqNo = seqNo;
    file.codec = Orvo::Driftwing::ExportArchiveFile::Codec::kH264;
    fire([&] { return _callbacks.onExportArchiveFile ? (_callbacks.onExportArchiveFile(file), true) : false; });
  }
  void fireChunk(uint32_t seqNo, std::string data) {
    fire([&] {
      return _callbacks.onExportArchiveChunk ? (_callbacks.onExportArchiveChunk({seqNo, std::move(data)}), true)
                                             : false;
    });
  }

  // Takes the mutex that fire holds during a callback, so it waits for a running callback to end,
  // and none of the stored ones starts after it returns.
  void nullifyCallbacks() override {
    RecordingStream::nullifyCallbacks();
    std::lock_guard lock(_mutex);
    _callbacks = {};
    _nullified = true;
  }
  void requestNextExportArchiveChunk(uint32_t seqNoAck) override {
    std::lock_guard lock(_mutex);
    _acks.push_back(seqNoAck);
  }

private:
  template <typename Work>
  void fire(Work work) {
    // The callback runs with the mutex held, so it must not call acks, nullifyCallbacks or
    // requestNextExportArchiveChunk on this same thread: std::mutex is not recursive. The join
    // keeps the by-reference captures valid and lets the caller go on once the callback has
    // returned, though work it posted elsewhere may still be waiting.
    std::thread thread([&] {
      std::lock_guard lock(_mutex);
      work();
    });
    thread.join();
  }

  mutable std::mutex _mutex;
  Orvo::Driftwing::IStream::StreamCallbacks _callbacks;
  std::vector<uint32_t> _acks;
  bool _nullified = false;
};

// Hands out an export stream per request, keeping both.
class ExportDriftwingService : public DriftwingService {
public:
  using DriftwingService::DriftwingService;

  void addStreamInterceptor(std::shared_ptr<StreamInterceptor>) override {}
  std::shared_ptr<Orvo::Driftwing::IStream> createStream(const Orvo::Driftwing::StreamRequestData&) override {
    return nullptr;
  }
  std::shared_ptr<Orvo::Driftwing::IStream> createStream(const Orvo::Driftwing::StreamRequestData& request,
                                                         Orvo::Driftwing::IStream::StreamCallbacks callbacks) override {
    // Recorded even when refused, so the two lists can differ in length: after one refusal and one
    // success, requests[1] belongs to streams[0].
    requests.push_back(request);
    if (refuses) {
      return nullptr;
    }
    auto stream = std::make_shared<ExportStream>(request, std::move(callbacks));
    streams.push_back(stream);
    return stream;
  }

  bool refuses = false;
  std::vector<Orvo::Driftwing::StreamRequestData> requests;
  // Weak, so the list does not keep a stream alive and a test can see when its user lets go of it.
  std::vector<std::weak_ptr<ExportStream>> streams;
};

}  // namespace desktop::videowall::test
