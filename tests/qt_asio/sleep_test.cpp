#include "main_thread_test.h"

#include <qt_asio/executor.h>
#include <qt_asio/sleep.h>

#include <boost/asio/bind_cancellation_slot.hpp>
#include <boost/asio/cancellation_signal.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/system/errc.hpp>
#include <boost/system/system_error.hpp>

#include <QElapsedTimer>

#include <chrono>
#include <optional>

namespace {

using QtAsioSleep = MainThreadTest;
using namespace std::chrono_literals;

TEST_F(QtAsioSleep, CompletesOnTheCallingThreadAfterTheDuration) {
  bool done = false;
  QThread* resumedOn = nullptr;
  QElapsedTimer clock;
  clock.start();
  boost::asio::co_spawn(
      context->get_executor(),
      [&]() -> boost::asio::awaitable<void> {
        co_await QtAsio::sleep(30ms);
        resumedOn = QThread::currentThread();
        done = true;
      },
      boost::asio::detached);
  EXPECT_FALSE(done);
  ASSERT_TRUE(waitFor([&] { return done; }));
  EXPECT_GE(clock.elapsed(), 30);
  EXPECT_EQ(resumedOn, QThread::currentThread());
}

TEST_F(QtAsioSleep, ZeroDurationCompletesOnALaterPassOfTheEventLoop) {
  bool done = false;
  boost::asio::co_spawn(
      context->get_executor(),
      [&]() -> boost::asio::awaitable<void> {
        co_await QtAsio::sleep(0ms);
        done = true;
      },
      boost::asio::detached);
  EXPECT_FALSE(done);
  ASSERT_TRUE(waitFor([&] { return done; }));
}

TEST_F(QtAsioSleep, CancellationThrowsOperationCanceledAtOnce) {
  std::optional<boost::system::error_code> thrown;
  boost::asio::cancellation_signal cancel;
  boost::asio::co_spawn(
      context->get_executor(),
      [&]() -> boost::asio::awaitable<void> {
        try {
          co_await QtAsio::sleep(1h);
        } catch (const boost::system::system_error& error) {
          thrown = error.code();
        }
      },
      boost::asio::bind_cancellation_slot(cancel.slot(), boost::asio::detached));
  ASSERT_FALSE(thrown.has_value());
  cancel.emit(boost::asio::cancellation_type::terminal);
  ASSERT_TRUE(thrown.has_value()) << "the sleep must end inside the cancellation";
  EXPECT_EQ(*thrown, make_error_code(boost::system::errc::operation_canceled));
  EXPECT_EQ(thrown->category(), boost::system::generic_category());
  spin();
}

} // namespace
