#pragma once

#include <boost/asio/any_completion_handler.hpp>
#include <boost/system/error_code.hpp>

#include <QMetaObject>

#include <memory>

class QObject;

namespace QtAsio::Internal {

// One pending waitForSignal: the completion handler and the two connections that can complete it.
// The awaited signal's connection owns the listener; everything else only observes it.
class Listener {
public:
  using Handler = boost::asio::any_completion_handler<void(boost::system::error_code)>;

  explicit Listener(Handler handler);

  Listener(const Listener&) = delete;
  Listener& operator=(const Listener&) = delete;

  // Completes with `owner_dead` when `object` is destroyed first, and with `operation_canceled`
  // when the handler's cancellation slot is emitted first.
  static void watch(const std::shared_ptr<Listener>& listener, QObject* object,
                    QMetaObject::Connection signalConnection);

  // The first completion disconnects both signals and resumes the waiter directly in the calling
  // thread; later ones do nothing.
  void complete(boost::system::error_code error);

private:
  void finish(boost::system::error_code error, bool fromCancellation);

  Handler m_handler;
  QMetaObject::Connection m_signal;
  QMetaObject::Connection m_destroyed;
};

} // namespace QtAsio::Internal
