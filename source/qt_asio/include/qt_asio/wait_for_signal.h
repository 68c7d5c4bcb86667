#pragma once

#include "qt_asio/signal_listener.h"

#include <boost/asio/async_result.hpp>
#include <boost/asio/deferred.hpp>
#include <boost/system/errc.hpp>
#include <boost/system/error_code.hpp>

#include <QObject>

#include <memory>
#include <utility>

namespace QtAsio {

// Completes at the next emission of `signal` of `object` (its arguments are not delivered), with
// `bad_address` at once for a null object, `owner_dead` when the object is destroyed first and
// `operation_canceled` when the waiter is cancelled first. The completion resumes the waiter
// directly in the thread that emits, so await it from the object's own thread.
template <typename Object, typename Signal, typename CompletionToken = boost::asio::deferred_t>
auto waitForSignal(Object* object, Signal signal, CompletionToken&& token = {}) {
  return boost::asio::async_initiate<CompletionToken, void(boost::system::error_code)>(
      [](auto handler, Object* target, Signal awaited) {
        Internal::Listener::Handler erased(std::move(handler));
        if (target == nullptr) {
          std::move(erased)(make_error_code(boost::system::errc::bad_address));
          return;
        }
        auto listener = std::make_shared<Internal::Listener>(std::move(erased));
        auto connection = QObject::connect(
            target, awaited, target,
            [listener] {
              const std::shared_ptr<Internal::Listener> keep = listener;
              keep->complete({});
            },
            Qt::AutoConnection);
        Internal::Listener::watch(listener, target, std::move(connection));
      },
      token, object, signal);
}

} // namespace QtAsio
