#pragma once

#include <memory>

namespace boost::asio {
class cancellation_signal;
}

namespace CoroUtils {

// Handle of one spawned coroutine. While the handle keeps its keep-alive token, the coroutine's
// executor runs its continuations; releasing the handle (destroying or overwriting it) does not
// tell the coroutine, but its next continuation through the executor is dropped with its frame.
class Cancelable {
public:
  Cancelable() = default;
  Cancelable(std::weak_ptr<boost::asio::cancellation_signal> signal, std::shared_ptr<void> token);

  Cancelable(Cancelable&&) noexcept = default;
  Cancelable& operator=(Cancelable&&) noexcept = default;
  Cancelable(const Cancelable&) = delete;
  Cancelable& operator=(const Cancelable&) = delete;
  ~Cancelable() = default;

  // Emits cancellation of every type on the coroutine's signal, synchronously in the calling
  // thread (the task's thread), then releases the handle. Harmless on an empty or finished task.
  void cancel();

private:
  std::weak_ptr<boost::asio::cancellation_signal> m_signal;
  std::shared_ptr<void> m_token;
};

} // namespace CoroUtils
