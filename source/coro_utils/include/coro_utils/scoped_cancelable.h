#pragma once

#include "coro_utils/cancelable.h"

namespace CoroUtils {

// Owns one task and cancels it when destroyed and before taking another one.
class ScopedCancelable {
public:
  ScopedCancelable() = default;
  ScopedCancelable(Cancelable cancelable);

  ScopedCancelable(ScopedCancelable&& other) noexcept = default;
  ScopedCancelable& operator=(ScopedCancelable&& other) noexcept;
  ScopedCancelable& operator=(Cancelable&& cancelable) noexcept;
  ~ScopedCancelable();

  void cancel();

private:
  Cancelable m_cancelable;
};

} // namespace CoroUtils
