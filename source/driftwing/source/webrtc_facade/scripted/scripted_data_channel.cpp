/*
 * Plays a data channel whose incoming events go through the signalling runner. State changes and
 * messages are posted as tasks that keep the channel alive; each task sets state_ or hands a
 * buffer to inbox_, which serves the registered observer. Outgoing buffers take no such path and
 * are recorded at once under mutex_. The channel must be owned by a shared_ptr, since the tasks
 * are made with shared_from_this().
 */
#include "webrtc_facade/scripted/scripted_data_channel.h"

namespace Orvo::Driftwing::Rtc {

ScriptedDataChannel::ScriptedDataChannel(std::shared_ptr<TaskRunner> signalling, std::string label, int id,
                                         DataState initial)
    : signalling_(std::move(signalling)), label_(std::move(label)), id_(id), state_(initial) {}

void ScriptedDataChannel::registerObserver(DataChannelObserver* observer) {
  if (inbox_.setObserver(observer)) {
    signalling_->post([self = shared_from_this()] { self->inbox_.drain(); });
  }
}

void ScriptedDataChannel::unregisterObserver() { inbox_.setObserver(nullptr); }

bool ScriptedDataChannel::observed() const { return inbox_.observed(); }

bool ScriptedDataChannel::send(const DataBuffer& buffer) {
  // Only kOpen accepts data: a connecting or closing channel refuses too, and a refused buffer
  // does not appear in sent().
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
  // Two separate tasks, so the observer is told of kClosing before kClosed; state() changes as
  // each one runs.
  setState(DataState::kClosing);
  setState(DataState::kClosed);
}

void ScriptedDataChannel::setState(DataState state) {
  // The state is read back by the observer when it is told, as a real channel would have it.
  signalling_->post([self = shared_from_this(), state] {
    self->state_ = state;
    self->inbox_.notifyState();
  });
}

void ScriptedDataChannel::receive(DataBuffer buffer) {
  signalling_->post([self = shared_from_this(), buffer = std::move(buffer)] {
    // Checked when the task runs, not when it is posted: setState(kOpen) followed at once by
    // receive() delivers on a runner that keeps the order, because the opening task is ahead.
    if (self->state_.load() == DataState::kOpen) {
      self->inbox_.deliver(buffer);
    }
  });
}

void ScriptedDataChannel::receiveBurst(const std::vector<std::string>& messages) {
  receiveBursts({{shared_from_this(), messages}});
}

void ScriptedDataChannel::receiveBursts(
    const std::vector<std::pair<std::shared_ptr<ScriptedDataChannel>, std::vector<std::string>>>& bursts) {
  if (bursts.empty()) {
    return;
  }
  std::vector<std::pair<std::shared_ptr<ScriptedDataChannel>, std::vector<DataBuffer>>> buffered;
  for (const auto& [channel, messages] : bursts) {
    auto& buffers = buffered.emplace_back(channel, std::vector<DataBuffer>{}).second;
    for (const std::string& message : messages) {
      buffers.push_back(DataBuffer{SharedBytes::fromString(message), true});
    }
  }
  // A single task carries everything: two channels with two messages each make four deliveries but
  // count as one in ManualTaskRunner::runPending().
  bursts.front().first->signalling_->post([buffered = std::move(buffered)] {
    for (const auto& [channel, buffers] : buffered) {
      for (const DataBuffer& buffer : buffers) {
        if (channel->state_.load() == DataState::kOpen) {
          channel->inbox_.deliver(buffer);
        }
      }
    }
  });
}

std::vector<DataBuffer> ScriptedDataChannel::sent() const {
  std::lock_guard lock(mutex_);
  return sent_;
}

}  // namespace Orvo::Driftwing::Rtc
