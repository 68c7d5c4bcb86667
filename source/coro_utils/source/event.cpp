#include "coro_utils/event.h"

#include <boost/asio/append.hpp>
#include <boost/asio/associated_cancellation_slot.hpp>
#include <boost/asio/cancellation_type.hpp>
#include <boost/asio/post.hpp>

#include <algorithm>
#include <optional>

namespace CoroUtils {

// One pending wait: calling it once posts the completion to the waiter's executor.
class Event::Waiter {
public:
  Waiter(boost::asio::any_io_executor executor, Handler handler)
      : m_executor(std::move(executor)), m_handler(std::move(handler)) {}

  void operator()() {
    if (!m_handler) {
      return;
    }
    Handler handler = std::move(*m_handler);
    m_handler.reset();
    boost::asio::post(m_executor,
                      boost::asio::append(std::move(handler), boost::system::error_code()));
  }

  boost::asio::cancellation_slot slot() const {
    return m_handler ? boost::asio::get_associated_cancellation_slot(*m_handler)
                     : boost::asio::cancellation_slot();
  }

private:
  boost::asio::any_io_executor m_executor;
  std::optional<Handler> m_handler;
};

Event::~Event() = default;

void Event::startWait(boost::asio::any_io_executor executor, Handler handler) {
  if (m_state == 0) {
    // Posted like every completion: a handler must not run inside the operation that starts it.
    boost::asio::post(executor, boost::asio::append(std::move(handler), boost::system::error_code()));
    return;
  }
  auto waiter = std::make_shared<Waiter>(std::move(executor), std::move(handler));
  m_waiters.push_back(waiter);
  auto slot = waiter->slot();
  if (slot.is_connected()) {
    // A waiter is alive only while it is in the list, so its event is alive too.
    slot.assign([this, weak = std::weak_ptr<Waiter>(waiter)](boost::asio::cancellation_type) {
      if (const auto alive = weak.lock()) {
        remove(alive.get());
        (*alive)();
      }
    });
  }
}

void Event::remove(const Waiter* waiter) {
  m_waiters.remove_if([waiter](const auto& entry) { return entry.get() == waiter; });
}

void Event::set() {
  if (m_state == 0) {
    return;
  }
  m_state = 0;
  while (!m_waiters.empty()) {
    const std::shared_ptr<Waiter> waiter = std::move(m_waiters.front());
    m_waiters.pop_front();
    (*waiter)();
  }
}

void Event::reset() { m_state = 1; }

bool Event::isSet() const noexcept { return m_state == 0; }

} // namespace CoroUtils
