#pragma once

#include "webrtc_facade/data_channel.h"

#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>

namespace Orvo::Driftwing::Rtc {

// The observer of a data channel and the messages kept while none is registered (within a
// bound). The channel calls deliver(), notifyState() and drain() on the signalling runner.
class DataChannelInbox {
 public:
  static constexpr std::size_t kMaxHeldBytes = 16 * 1024 * 1024;

  // True when kept messages wait for the new observer: the channel then posts drain().
  bool setObserver(DataChannelObserver* observer);
  bool observed() const;
  // To the observer, or kept for the next one.
  void deliver(const DataBuffer& buffer);
  void notifyState();
  // The kept messages, in order, while an observer is registered and `proceed` allows.
  void drain(const std::function<bool()>& proceed = [] { return true; });

 private:
  DataChannelObserver* observer() const;

  mutable std::mutex mutex_;
  DataChannelObserver* observer_ = nullptr;
  std::deque<DataBuffer> held_;
  std::size_t heldBytes_ = 0;
};

}  // namespace Orvo::Driftwing::Rtc
