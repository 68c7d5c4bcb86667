/*
 * Resumes one waiter from whichever comes first: the awaited signal, the object's destruction or a
 * cancellation. watch stores both connections and fills the cancellation slot. All three events
 * end in finish, which takes the handler, drops the connections and calls it.
 */
#include "qt_asio/signal_listener.h"

#include <boost/asio/associated_cancellation_slot.hpp>
#include <boost/asio/cancellation_type.hpp>
#include <boost/system/errc.hpp>

#include <QObject>

#include <utility>

namespace QtAsio::Internal {

Listener::Listener(Handler handler) : m_handler(std::move(handler)) {}

void Listener::watch(const std::shared_ptr<Listener>& listener, QObject* object,
                     QMetaObject::Connection signalConnection) {
  listener->m_signal = std::move(signalConnection);
  // Strong pointers in these callbacks would keep the listener alive after the signal's
  // connection, its owner, is gone.
  const std::weak_ptr<Listener> weak = listener;
  listener->m_destroyed = QObject::connect(
      object, &QObject::destroyed, object,
      [weak] {
        if (const auto alive = weak.lock()) {
          alive->complete(make_error_code(boost::system::errc::owner_dead));
        }
      },
      Qt::AutoConnection);

  auto slot = boost::asio::get_associated_cancellation_slot(listener->m_handler);
  if (slot.is_connected()) {
    slot.assign([weak](boost::asio::cancellation_type) {
      if (const auto alive = weak.lock()) {
        alive->finish(make_error_code(boost::system::errc::operation_canceled), true);
      }
    });
  }
}

void Listener::complete(boost::system::error_code error) { finish(error, false); }

void Listener::finish(boost::system::error_code error, bool fromCancellation) {
  if (!m_handler) {
    return;
  }
  // Emptying m_handler first makes a later or nested completion return at the check above. The
  // disconnect below can release the owning reference, so callers hold a shared pointer
  // throughout.
  Handler handler = std::move(m_handler);
  QObject::disconnect(m_signal);
  QObject::disconnect(m_destroyed);
  // The cancellation handler is the one running when cancellation completes us; clearing the slot
  // would destroy it under its own feet.
  if (!fromCancellation) {
    auto slot = boost::asio::get_associated_cancellation_slot(handler);
    if (slot.is_connected()) {
      slot.clear();
    }
  }
  std::move(handler)(error);
}

} // namespace QtAsio::Internal
