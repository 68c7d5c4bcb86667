#include "emitter.h"
#include "main_thread_test.h"

#include <qt_asio/executor.h>
#include <qt_asio/wait_for_signal.h>

#include <boost/asio/bind_cancellation_slot.hpp>
#include <boost/asio/cancellation_signal.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/system/errc.hpp>
#include <boost/system/system_error.hpp>

#include <QObject>
#include <QTimer>

#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using QtAsioWaitForSignal = MainThreadTest;
using boost::system::error_code;
namespace errc = boost::system::errc;

// Collects every completion so that a second one would show.
struct Completions {
  std::vector<error_code> received;
  auto handler() {
    return [this](error_code error) { received.push_back(error); };
  }
};

TEST_F(QtAsioWaitForSignal, NullObjectCompletesAtOnceWithBadAddress) {
  Completions completions;
  QtAsio::waitForSignal(static_cast<QTimer*>(nullptr), &QTimer::timeout, completions.handler());
  EXPECT_EQ(completions.received, std::vector<error_code>{make_error_code(errc::bad_address)});
}

TEST_F(QtAsioWaitForSignal, CompletesOnceAtTheNextEmission) {
  Emitter emitter;
  Completions completions;
  Q_EMIT emitter.firedWith(1);
  QtAsio::waitForSignal(&emitter, &Emitter::firedWith, completions.handler());
  EXPECT_TRUE(completions.received.empty()) << "earlier emissions are not remembered";

  Q_EMIT emitter.firedWith(2);
  EXPECT_EQ(completions.received, std::vector<error_code>{error_code()});
  Q_EMIT emitter.firedWith(3);
  EXPECT_EQ(completions.received.size(), 1U);
}

TEST_F(QtAsioWaitForSignal, DestroyingTheObjectFirstCompletesWithOwnerDead) {
  auto object = std::make_unique<Emitter>();
  Completions completions;
  QtAsio::waitForSignal(object.get(), &Emitter::fired, completions.handler());
  object.reset();
  EXPECT_EQ(completions.received, std::vector<error_code>{make_error_code(errc::owner_dead)});
}

TEST_F(QtAsioWaitForSignal, CancellationCompletesWithOperationCanceledInsideTheEmission) {
  Emitter object;
  Completions completions;
  boost::asio::cancellation_signal cancel;
  QtAsio::waitForSignal(&object, &Emitter::fired,
                        boost::asio::bind_cancellation_slot(cancel.slot(), completions.handler()));
  cancel.emit(boost::asio::cancellation_type::terminal);
  EXPECT_EQ(completions.received,
            std::vector<error_code>{make_error_code(errc::operation_canceled)});

  Q_EMIT object.fired();
  cancel.emit(boost::asio::cancellation_type::all);
  EXPECT_EQ(completions.received.size(), 1U);
}

TEST_F(QtAsioWaitForSignal, CancellationAfterCompletionChangesNothing) {
  Emitter object;
  Completions completions;
  boost::asio::cancellation_signal cancel;
  QtAsio::waitForSignal(&object, &Emitter::fired,
                        boost::asio::bind_cancellation_slot(cancel.slot(), completions.handler()));
  Q_EMIT object.fired();
  cancel.emit(boost::asio::cancellation_type::all);
  EXPECT_EQ(completions.received, std::vector<error_code>{error_code()});
}

TEST_F(QtAsioWaitForSignal, EmissionFromAnotherThreadCompletesOnTheObjectsThread) {
  Emitter emitter;
  std::optional<QThread*> completedOn;
  QtAsio::waitForSignal(&emitter, &Emitter::fired,
                        [&](error_code) { completedOn = QThread::currentThread(); });
  std::thread([&emitter] { Q_EMIT emitter.fired(); }).join();
  EXPECT_FALSE(completedOn.has_value());
  ASSERT_TRUE(waitFor([&] { return completedOn.has_value(); }));
  EXPECT_EQ(*completedOn, QThread::currentThread());
}

TEST_F(QtAsioWaitForSignal, AwaitingInACoroutineThrowsTheErrorAndResumesOnTheEmission) {
  auto emitter = std::make_unique<Emitter>();
  std::vector<std::string> steps;
  boost::asio::co_spawn(
      context->get_executor(),
      [&]() -> boost::asio::awaitable<void> {
        co_await QtAsio::waitForSignal(emitter.get(), &Emitter::fired);
        steps.push_back("fired");
        co_await QtAsio::waitForSignal(emitter.get(), &Emitter::firedWith,
                                       boost::asio::use_awaitable);
        steps.push_back("firedWith");
        try {
          co_await QtAsio::waitForSignal(emitter.get(), &Emitter::fired);
        } catch (const boost::system::system_error& error) {
          steps.push_back(error.code() == errc::owner_dead ? "owner dead" : "other error");
        }
      },
      boost::asio::detached);
  Q_EMIT emitter->fired();
  EXPECT_EQ(steps, std::vector<std::string>{"fired"}) << "the emission resumes the waiter directly";
  Q_EMIT emitter->firedWith(7);
  emitter.reset();
  EXPECT_EQ(steps, (std::vector<std::string>{"fired", "firedWith", "owner dead"}));
  spin();
}

} // namespace
