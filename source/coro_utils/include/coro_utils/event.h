#pragma once

#include <boost/asio/any_completion_handler.hpp>
#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/async_result.hpp>
#include <boost/system/error_code.hpp>

#include <cstdint>
#include <list>
#include <memory>
#include <utility>

namespace CoroUtils {

// An awaitable gate, created not set. Waits complete without error, each posted to the executor it
// was given: at once on a set event, else at the next set(), in the order they started. A
// cancelled wait completes the same way. No lock: every call runs on the owner's thread.
class Event {
public:
  using Handler = boost::asio::any_completion_handler<void(boost::system::error_code)>;

  Event() = default;
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;
  ~Event();

  template <typename Executor, typename CompletionToken>
  auto wait(Executor executor, CompletionToken&& token) {
    return boost::asio::async_initiate<CompletionToken, void(boost::system::error_code)>(
        [this](auto handler, boost::asio::any_io_executor target) {
          startWait(std::move(target), Handler(std::move(handler)));
        },
        token, boost::asio::any_io_executor(std::move(executor)));
  }

  void set();
  void reset();
  bool isSet() const noexcept;

private:
  class Waiter;

  void startWait(boost::asio::any_io_executor executor, Handler handler);
  void remove(const Waiter* waiter);

  std::uint32_t m_state = 1;
  std::list<std::shared_ptr<Waiter>> m_waiters;
};

} // namespace CoroUtils
