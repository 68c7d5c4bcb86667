#include "coro_utils/spawn.h"

#include "coro_utils/cancelable_executor.h"

#include <qt_asio/executor.h>

#include <boost/asio/bind_cancellation_slot.hpp>
#include <boost/asio/cancellation_signal.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/consign.hpp>
#include <boost/asio/detached.hpp>

#include <memory>
#include <utility>

namespace CoroUtils {
namespace {

// The keep-alive token owns nothing; only its control block's liveness matters.
std::shared_ptr<void> makeToken() {
  static char anchor;
  return std::shared_ptr<void>(&anchor, [](void*) {});
}

} // namespace

template <typename Executor>
Cancelable spawn(Executor executor, boost::asio::awaitable<void> task) {
  auto signal = std::make_shared<boost::asio::cancellation_signal>();
  std::shared_ptr<void> token = makeToken();
  const CancelableExecutor wrapped(boost::asio::any_io_executor(std::move(executor)), token);
  // The completion carries the signal so that it lives exactly as long as the coroutine.
  boost::asio::co_spawn(
      wrapped, std::move(task),
      boost::asio::bind_cancellation_slot(signal->slot(),
                                          boost::asio::consign(boost::asio::detached, signal)));
  return Cancelable(signal, std::move(token));
}

template Cancelable spawn(QtAsio::Executor<true> executor, boost::asio::awaitable<void> task);
template Cancelable spawn(boost::asio::any_io_executor executor, boost::asio::awaitable<void> task);

} // namespace CoroUtils
