#include "coro_utils/scoped_cancelable.h"

#include <utility>

namespace CoroUtils {

ScopedCancelable::ScopedCancelable(Cancelable cancelable) : m_cancelable(std::move(cancelable)) {}

ScopedCancelable& ScopedCancelable::operator=(ScopedCancelable&& other) noexcept {
  if (this != &other) {
    *this = std::move(other.m_cancelable);
  }
  return *this;
}

ScopedCancelable& ScopedCancelable::operator=(Cancelable&& cancelable) noexcept {
  // The incoming handle is taken first: cancelling the old task can run its code, which must not
  // reach a handle in the middle of being moved.
  Cancelable incoming = std::move(cancelable);
  m_cancelable.cancel();
  m_cancelable = std::move(incoming);
  return *this;
}

ScopedCancelable::~ScopedCancelable() { m_cancelable.cancel(); }

void ScopedCancelable::cancel() { m_cancelable.cancel(); }

} // namespace CoroUtils
