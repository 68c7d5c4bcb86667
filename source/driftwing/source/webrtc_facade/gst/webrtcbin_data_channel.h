#pragma once

#include "webrtc_facade/data_channel.h"
#include "webrtc_facade/data_channel_inbox.h"
#include "webrtc_facade/task_runner.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

typedef struct _GstWebRTCDataChannel GstWebRTCDataChannel;

namespace Orvo::Driftwing::Rtc {

// Counters of one data channel, for the statistics report.
struct DataChannelCounters {
  std::uint64_t bytesReceived = 0;
  std::uint64_t bytesSent = 0;
  std::uint32_t messagesReceived = 0;
  std::uint32_t messagesSent = 0;
};

// A data channel of webrtcbin. Its signals arrive on webrtcbin's threads and are posted to the
// signalling runner; messages are held back while `admit` says the peer is not verified.
class WebrtcbinDataChannel : public DataChannel, public std::enable_shared_from_this<WebrtcbinDataChannel> {
 public:
  // Messages handed to the signalling runner and not yet taken from it. A peer that sends more
  // than this while that thread is busy gets its channel closed: a dropped message would cut a
  // frame of the stream of bytes.
  static constexpr std::size_t kMaxInFlightBytes = 32 * 1024 * 1024;

  static std::shared_ptr<WebrtcbinDataChannel> create(std::shared_ptr<TaskRunner> signalling,
                                                      GstWebRTCDataChannel* channel, std::function<bool()> admit);
  ~WebrtcbinDataChannel() override;

  std::string label() const override;
  int id() const override;
  DataState state() const override;
  void registerObserver(DataChannelObserver* observer) override;
  void unregisterObserver() override;
  bool send(const DataBuffer& buffer) override;
  void close() override;
  std::uint64_t bufferedAmount() const override;

  DataChannelCounters counters() const;
  // Stops every callback (the peer connection closes).
  void detach();

 private:
  WebrtcbinDataChannel(std::shared_ptr<TaskRunner> signalling, GstWebRTCDataChannel* channel,
                       std::function<bool()> admit);
  void connectSignals();
  void notifyState();
  void deliver(DataBuffer buffer);

  struct Context;

  const std::shared_ptr<TaskRunner> signalling_;
  GstWebRTCDataChannel* const channel_;
  const std::function<bool()> admit_;
  std::vector<unsigned long> handlers_;
  std::atomic<bool> detached_ = false;
  std::atomic<std::size_t> inFlightBytes_ = 0;
  std::atomic<bool> overflowed_ = false;
  DataChannelInbox inbox_;
  mutable std::mutex mutex_;
  DataChannelCounters counters_;
};

}  // namespace Orvo::Driftwing::Rtc
