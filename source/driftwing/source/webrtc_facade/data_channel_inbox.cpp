/*
 * Passes each message to the registered observer or, while there is none, into a bounded queue
 * that drain() empties later. One mutex guards the observer, queue and byte count. It is released
 * before every callback, so an observer may call back into the inbox without deadlock.
 */
#include "webrtc_facade/data_channel_inbox.h"

#include <utility>

namespace Orvo::Driftwing::Rtc {

bool DataChannelInbox::setObserver(DataChannelObserver* observer) {
  std::lock_guard lock(mutex_);
  observer_ = observer;
  return observer != nullptr && !held_.empty();
}

bool DataChannelInbox::observed() const { return observer() != nullptr; }

DataChannelObserver* DataChannelInbox::observer() const {
  std::lock_guard lock(mutex_);
  return observer_;
}

void DataChannelInbox::deliver(const DataBuffer& buffer) {
  DataChannelObserver* observer = nullptr;
  {
    std::lock_guard lock(mutex_);
    observer = observer_;
    if (observer == nullptr) {
      // A message that would take the total past the bound is dropped silently.
      if (heldBytes_ + buffer.cost() <= kMaxHeldBytes) {
        heldBytes_ += buffer.cost();
        held_.push_back(buffer);
      }
      return;
    }
  }
  observer->onMessage(buffer);
}

void DataChannelInbox::notifyState() {
  if (DataChannelObserver* current = observer()) {
    current->onStateChange();
  }
}

void DataChannelInbox::drain(const std::function<bool()>& proceed) {
  while (proceed()) {
    DataChannelObserver* current = nullptr;
    DataBuffer buffer;
    {
      std::lock_guard lock(mutex_);
      // Read afresh for each message, so unregistering inside onMessage() stops the loop and
      // leaves the rest held.
      current = observer_;
      if (current == nullptr || held_.empty()) {
        return;
      }
      buffer = std::move(held_.front());
      held_.pop_front();
      heldBytes_ -= buffer.cost();
    }
    current->onMessage(buffer);
  }
}

}  // namespace Orvo::Driftwing::Rtc
