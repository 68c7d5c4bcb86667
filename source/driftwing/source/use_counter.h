#pragma once

#include <boost/asio/awaitable.hpp>

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>

namespace agrpc {
class GrpcContext;
}

namespace Orvo::Driftwing {

// Counts work that must end before its owner goes; one awaitable wait for zero.
class UseCounter {
 public:
  // One use, given back when destroyed.
  class Use {
   public:
    Use() = default;
    explicit Use(UseCounter& counter) : counter_(&counter) { counter_->acquire(); }
    Use(Use&& other) noexcept : counter_(std::exchange(other.counter_, nullptr)) {}
    Use& operator=(Use&& other) noexcept {
      if (this != &other) {
        reset();
        counter_ = std::exchange(other.counter_, nullptr);
      }
      return *this;
    }
    Use(const Use&) = delete;
    Use& operator=(const Use&) = delete;
    ~Use() { reset(); }
    void reset() {
      if (counter_ != nullptr) {
        std::exchange(counter_, nullptr)->release();
      }
    }

   private:
    UseCounter* counter_ = nullptr;
  };

  void acquire();
  // Any thread; the last release resumes the waiter (by posting to its context).
  void release();
  uint32_t count() const { return count_.load(); }
  Use use() { return Use(*this); }

  // On the gRPC thread; completes when the count is zero (posted), also when cancelled.
  boost::asio::awaitable<void> wait(agrpc::GrpcContext& context);

 private:
  std::atomic<uint32_t> count_ = 0;
  std::mutex mutex_;
  std::function<void()> onZero_;
};

}  // namespace Orvo::Driftwing
