/*
 * Ties every handler given to execute to a task's token: the wrapper carries a weak reference and
 * tests it when the inner executor gets to the handler, not when it is submitted. Queries go
 * straight to the inner executor, while require and prefer wrap its result again with the same
 * token, so an executor that Asio adapts keeps the check.
 */
#pragma once

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/prefer.hpp>
#include <boost/asio/query.hpp>
#include <boost/asio/require.hpp>

#include <memory>
#include <utility>

namespace CoroUtils {

// Wraps the executor of one task: a handler runs only if the task's keep-alive token still lives
// at the moment the inner executor runs it; otherwise it is destroyed unrun.
class CancelableExecutor {
public:
  CancelableExecutor(boost::asio::any_io_executor inner, std::weak_ptr<void> owner)
      : m_inner(std::move(inner)), m_owner(std::move(owner)) {}

  template <typename Handler>
  void execute(Handler handler) const {
    m_inner.execute([owner = m_owner, handler = std::move(handler)]() mutable {
      // The locked pointer is a temporary, so the running handler does not itself keep the token
      // alive.
      if (owner.lock() == nullptr) {
        return;
      }
      Handler run = std::move(handler);
      std::move(run)();
    });
  }

  template <typename Property>
    requires boost::asio::can_query<const boost::asio::any_io_executor&, Property>::value
  decltype(auto) query(const Property& property) const {
    return boost::asio::query(m_inner, property);
  }

  template <typename Property>
    requires boost::asio::can_require<const boost::asio::any_io_executor&, Property>::value
  CancelableExecutor require(const Property& property) const {
    return CancelableExecutor(boost::asio::require(m_inner, property), m_owner);
  }

  template <typename Property>
    requires boost::asio::can_prefer<const boost::asio::any_io_executor&, Property>::value
  CancelableExecutor prefer(const Property& property) const {
    return CancelableExecutor(boost::asio::prefer(m_inner, property), m_owner);
  }

  // Tokens are compared by control block, which still works once they have expired; spawn's tokens
  // all point at one static object, so their addresses could not tell tasks apart.
  friend bool operator==(const CancelableExecutor& a, const CancelableExecutor& b) noexcept {
    return a.m_inner == b.m_inner && !a.m_owner.owner_before(b.m_owner) &&
           !b.m_owner.owner_before(a.m_owner);
  }

private:
  boost::asio::any_io_executor m_inner;
  std::weak_ptr<void> m_owner;
};

} // namespace CoroUtils
