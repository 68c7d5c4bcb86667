/*
 * Turns the callbacks of one media-layer channel into coroutine steps. onMessage charges a payload
 * to the shared budget and queues it, readMessage takes it out and gives the charge back, and the
 * destructor returns what was never read. State changes and retire() set stateEvent_, which sends
 * waitForOpen round its loop again. After an overflow the channel is finished for reading, even if
 * messages are still queued.
 */
#include "data_channel.h"

#include "agrpc/grpc_context.h"

#include <boost/asio/detached.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/system/system_error.hpp>
#include <spdlog/spdlog.h>

namespace Orvo::Driftwing {

namespace {

spdlog::logger dcpLogger() {
  auto defaultLogger = spdlog::default_logger();
  spdlog::logger logger("dcp", defaultLogger->sinks().begin(), defaultLogger->sinks().end());
  logger.set_level(defaultLogger->level());
  return logger;
}

}  // namespace

DataChannel::DataChannel(agrpc::GrpcContext& context, std::shared_ptr<Rtc::DataChannel> channel,
                         std::shared_ptr<ByteBudget> budget)
    : channel_(std::move(channel)),
      queue_(boost::asio::any_io_executor(context.get_executor()), 1),
      budget_(std::move(budget)),
      logger_(dcpLogger()) {
  channel_->registerObserver(this);
  logger_.trace("dcp channel created");
}

DataChannel::~DataChannel() {
  channel_->unregisterObserver();
  stateEvent_.set();
  // The messages still queued go with the channel.
  budget_->give(backlogBytes_);
}

void DataChannel::onStateChange() {
  const Rtc::DataState state = channel_->state();
  logger_.trace("dcp state {}", Rtc::dataStateName(state));
  if (state == Rtc::DataState::kClosing || state == Rtc::DataState::kClosed) {
    queue_.close();
  }
  stateEvent_.set();
}

void DataChannel::onMessage(const Rtc::DataBuffer& buffer) {
  if (buffer.data.empty() || !queue_.is_open() || overflowed_) {
    return;
  }
  if (!budget_->take(buffer.cost())) {
    // Dropping a message would cut a frame: the reader gives the channel up instead. Closing the
    // queue wakes a reader that waits on it (another channel may have taken the budget).
    overflowed_ = true;
    queue_.close();
    return;
  }
  backlogBytes_ += buffer.cost();
  // The queue holds one message; further sends stay pending inside it in order, so this call
  // neither blocks nor drops, and only the budget bounds the backlog.
  queue_.async_send(boost::system::error_code(), buffer.data, boost::asio::detached);
}

void DataChannel::retire() {
  retired_ = true;
  queue_.close();
  stateEvent_.set();
  channel_->close();
}

boost::asio::awaitable<bool> DataChannel::waitForOpen() {
  for (;;) {
    if (retired_) {
      co_return false;
    }
    const Rtc::DataState state = channel_->state();
    if (state == Rtc::DataState::kOpen) {
      co_return true;
    }
    if (state != Rtc::DataState::kConnecting) {
      co_return false;
    }
    // The state is read again after each wake-up, and nothing suspends between reset() and that
    // read, so a change cannot slip by unseen.
    co_await stateEvent_.wait();
    stateEvent_.reset();
  }
}

boost::asio::awaitable<std::optional<Rtc::SharedBytes>> DataChannel::readMessage() {
  if (overflowed_) {
    co_return std::nullopt;
  }
  boost::system::error_code error;
  Rtc::SharedBytes bytes = co_await queue_.async_receive(boost::asio::redirect_error(boost::asio::use_awaitable, error));
  // Tested again, and before the error: an overflow during the wait closes the queue, and that
  // error would otherwise be thrown instead of giving nothing.
  if (overflowed_) {
    co_return std::nullopt;
  }
  if (error) {
    throw boost::system::system_error(error);
  }
  const std::size_t cost = Rtc::DataBuffer{bytes}.cost();
  backlogBytes_ -= cost;
  budget_->give(cost);
  co_return bytes;
}

}  // namespace Orvo::Driftwing
