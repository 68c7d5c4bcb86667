#pragma once

#include <atomic>
#include <cstddef>

namespace Orvo::Driftwing {

// One limit for the bytes that several queues hold together: the data channels of one client
// share it, so that an edge cannot multiply the memory it makes the client hold by spreading a
// flood over channels.
class ByteBudget {
 public:
  explicit ByteBudget(std::size_t limit);
  ByteBudget(const ByteBudget&) = delete;
  ByteBudget& operator=(const ByteBudget&) = delete;

  // Takes `bytes` when they fit beside what is held; otherwise takes nothing and answers false.
  bool take(std::size_t bytes);
  // Gives back bytes taken before.
  void give(std::size_t bytes);
  std::size_t held() const { return held_.load(); }
  std::size_t limit() const { return limit_; }

 private:
  const std::size_t limit_;
  std::atomic<std::size_t> held_{0};
};

}  // namespace Orvo::Driftwing
