#pragma once

#include "webrtc_facade/media_tracks.h"
#include "webrtc_facade/task_runner.h"

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

namespace Orvo::Driftwing::Rtc {

// What the transceivers of every backend keep alike: the kind, the mid once the transceiver is
// associated with a media section, and a receiver and sender of the backend's own types.
template <typename BackendReceiver, typename BackendSender>
class TransceiverBase : public Transceiver {
 public:
  TransceiverBase(std::shared_ptr<TaskRunner> signalling, MediaKind kind, std::optional<std::string> mid,
                  std::shared_ptr<BackendReceiver> receiver, std::shared_ptr<BackendSender> sender)
      : signalling_(std::move(signalling)),
        kind_(kind),
        receiver_(std::move(receiver)),
        sender_(std::move(sender)),
        mid_(std::move(mid)) {}

  MediaKind kind() const override { return kind_; }
  std::optional<std::string> mid() const override {
    std::lock_guard lock(mutex_);
    return mid_;
  }
  std::shared_ptr<Receiver> receiver() const override { return receiver_; }
  std::shared_ptr<Sender> sender() const override { return sender_; }

  void setMid(std::string mid) {
    std::lock_guard lock(mutex_);
    mid_ = std::move(mid);
  }

 protected:
  const std::shared_ptr<TaskRunner> signalling_;
  const MediaKind kind_;
  const std::shared_ptr<BackendReceiver> receiver_;
  const std::shared_ptr<BackendSender> sender_;

 private:
  mutable std::mutex mutex_;
  std::optional<std::string> mid_;
};

}  // namespace Orvo::Driftwing::Rtc
