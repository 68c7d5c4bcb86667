/*
 * Cancels through a weak signal, so a finished task, whose signal is gone, is skipped.
 */
#include "coro_utils/cancelable.h"

#include <boost/asio/cancellation_signal.hpp>

#include <utility>

namespace CoroUtils {

Cancelable::Cancelable(std::weak_ptr<boost::asio::cancellation_signal> signal,
                       std::shared_ptr<void> token)
    : m_signal(std::move(signal)), m_token(std::move(token)) {}

void Cancelable::cancel() {
  if (const auto signal = m_signal.lock()) {
    signal->emit(boost::asio::cancellation_type::all);
  }
  // Released after the emit, so continuations it runs inline still find the token alive.
  m_signal.reset();
  m_token.reset();
}

} // namespace CoroUtils
