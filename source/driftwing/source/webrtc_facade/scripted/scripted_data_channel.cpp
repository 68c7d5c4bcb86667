#include "webrtc_facade/scripted/scripted_data_channel.h"

namespace Orvo::Driftwing::Rtc {

ScriptedDataChannel::ScriptedDataChannel(std::shared_ptr<TaskRunner> signalling, std::string label, int id,
                                         DataState initial)
    : signalling_(std::move(signalling)), label_(std::move(label)), id_(id), state_(initial) {}

void ScriptedDataChannel::registerObserver(DataChannelObserver* observer) {
  std::lock_guard lock(mutex_);
  observer_ = observer;
  if (observer == nullptr || held_.empty()) {
    return;
  }
  signalling_->post([self = shared_from_this()] {
    for (;;) {
      DataChannelObserver* current = nullptr;
      DataBuffer buffer;
      {
        std::lock_guard lock(self->mutex_);
        current = self->observer_;
        if (current == nullptr || self->held_.empty()) {
          return;
        }
        buffer = std::move(self->held_.front());
        self->held_.pop_front();
      }
      current->onMessage(buffer);
    }
  });
}

void ScriptedDataChannel::unregisterObserver() {
  std::lock_guard lock(mutex_);
  observer_ = nullptr;
}

bool ScriptedDataChannel::observed() const {
  std::lock_guard lock(mutex_);
  return observer_ != nullptr;
}

bool ScriptedDataChannel::send(const DataBuffer& buffer) {
  if (state_.load() != DataState::kOpen || refuseSends_.load()) {
    return false;
  }
  std::lock_guard lock(mutex_);
  sent_.push_back(buffer);
  return true;
}

void ScriptedDataChannel::close() {
  if (state_.load() == DataState::kClosed) {
    return;
  }
  setState(DataState::kClosing);
  setState(DataState::kClosed);
}

void ScriptedDataChannel::setState(DataState state) {
  // The state is read back by the observer when it is told, as a real channel would have it.
  signalling_->post([self = shared_from_this(), state] {
    self->state_ = state;
    DataChannelObserver* observer = nullptr;
    {
      std::lock_guard lock(self->mutex_);
      observer = self->observer_;
    }
    if (observer != nullptr) {
      observer->onStateChange();
    }
  });
}

void ScriptedDataChannel::receive(DataBuffer buffer) {
  signalling_->post([self = shared_from_this(), buffer = std::move(buffer)] {
    if (self->state_.load() != DataState::kOpen) {
      return;
    }
    DataChannelObserver* observer = nullptr;
    {
      std::lock_guard lock(self->mutex_);
      observer = self->observer_;
      if (observer == nullptr) {
        self->held_.push_back(buffer);
        return;
      }
    }
    observer->onMessage(buffer);
  });
}

std::vector<DataBuffer> ScriptedDataChannel::sent() const {
  std::lock_guard lock(mutex_);
  return sent_;
}

}  // namespace Orvo::Driftwing::Rtc
