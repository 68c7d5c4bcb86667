#pragma once

#include "webrtc_facade/data_channel.h"
#include "webrtc_facade/data_channel_inbox.h"
#include "webrtc_facade/task_runner.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace Orvo::Driftwing::Rtc {

// A data channel whose remote side the test plays: it changes the state and delivers messages;
// what the client sends is recorded.
class ScriptedDataChannel : public DataChannel, public std::enable_shared_from_this<ScriptedDataChannel> {
 public:
  ScriptedDataChannel(std::shared_ptr<TaskRunner> signalling, std::string label, int id,
                      DataState initial = DataState::kConnecting);

  std::string label() const override { return label_; }
  int id() const override { return id_; }
  DataState state() const override { return state_.load(); }
  void registerObserver(DataChannelObserver* observer) override;
  void unregisterObserver() override;
  bool send(const DataBuffer& buffer) override;
  void close() override;
  std::uint64_t bufferedAmount() const override { return 0; }

  // Script: the state changes now; the observer hears of it on the signalling runner.
  void setState(DataState state);
  // Script: a message from the remote side, delivered on the signalling runner.
  void receive(DataBuffer buffer);
  void receive(std::string_view bytes) { receive(DataBuffer{SharedBytes::fromString(bytes), true}); }
  // Script: several messages in one step of the signalling runner, as a burst that arrives while
  // the reader is busy.
  void receiveBurst(const std::vector<std::string>& messages);
  // Script: several bursts, one per channel in the order given, all in one step of the first
  // channel's signalling runner (the channels of one connection share it).
  static void receiveBursts(
      const std::vector<std::pair<std::shared_ptr<ScriptedDataChannel>, std::vector<std::string>>>& bursts);
  // Script: make send() refuse (as a full or broken channel would).
  void refuseSends(bool refuse) { refuseSends_ = refuse; }
  // What the client sent, in order (any thread).
  std::vector<DataBuffer> sent() const;
  bool observed() const;

 private:
  std::shared_ptr<TaskRunner> signalling_;
  const std::string label_;
  const int id_;
  std::atomic<DataState> state_;
  std::atomic<bool> refuseSends_ = false;
  DataChannelInbox inbox_;
  mutable std::mutex mutex_;
  std::vector<DataBuffer> sent_;
};

}  // namespace Orvo::Driftwing::Rtc
