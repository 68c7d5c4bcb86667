#pragma once

#include "webrtc_facade/rtc_types.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace Orvo::Driftwing::Rtc {

enum class DataState { kConnecting, kOpen, kClosing, kClosed };

// "kConnecting", "kOpen", "kClosing", "kClosed".
std::string_view dataStateName(DataState state);

struct DataBuffer {
  SharedBytes data;
  bool binary = true;

  // What holding the message costs a queue: its payload plus the shared buffer, queue entry and
  // posted task around it, so that a flood of tiny messages is charged what it takes.
  std::size_t cost() const { return data.size() + kOverheadBytes; }
  static constexpr std::size_t kOverheadBytes = 256;
};

// Called on the signalling runner, never after unregisterObserver() returned.
class DataChannelObserver {
 public:
  virtual ~DataChannelObserver() = default;
  virtual void onStateChange() = 0;
  virtual void onMessage(const DataBuffer& buffer) = 0;
  virtual void onBufferedAmountChange(std::uint64_t sentDataSize) { (void)sentDataSize; }
};

// A data channel, in this system always opened by the remote side.
class DataChannel {
 public:
  virtual ~DataChannel() = default;
  virtual std::string label() const = 0;
  virtual int id() const = 0;
  virtual DataState state() const = 0;
  // Register/unregister on the signalling runner. One observer at a time. Messages that arrive
  // while no observer is registered are kept (within a bound) and delivered, in order, after
  // the next registration.
  virtual void registerObserver(DataChannelObserver* observer) = 0;
  virtual void unregisterObserver() = 0;
  // Any thread. False when the channel is not open or the message is refused.
  virtual bool send(const DataBuffer& buffer) = 0;
  virtual void close() = 0;
  virtual std::uint64_t bufferedAmount() const = 0;
};

}  // namespace Orvo::Driftwing::Rtc
