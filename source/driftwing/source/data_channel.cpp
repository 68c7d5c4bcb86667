#include "data_channel.h"

#include "agrpc/grpc_context.h"

#include <boost/asio/detached.hpp>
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

DataChannel::DataChannel(agrpc::GrpcContext& context, std::shared_ptr<Rtc::DataChannel> channel)
    : channel_(std::move(channel)), queue_(boost::asio::any_io_executor(context.get_executor()), 1), logger_(dcpLogger()) {
  channel_->registerObserver(this);
  logger_.trace("dcp channel created");
}

DataChannel::~DataChannel() {
  channel_->unregisterObserver();
  stateEvent_.set();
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
  backlogBytes_ += buffer.cost();
  if (backlogBytes_ > kMaxBacklogBytes) {
    // Dropping a message would cut a frame: the reader gives the channel up instead.
    overflowed_ = true;
    return;
  }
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
    co_await stateEvent_.wait();
    stateEvent_.reset();
  }
}

boost::asio::awaitable<std::optional<Rtc::SharedBytes>> DataChannel::readMessage() {
  if (overflowed_) {
    co_return std::nullopt;
  }
  Rtc::SharedBytes bytes = co_await queue_.async_receive(boost::asio::use_awaitable);
  backlogBytes_ -= Rtc::DataBuffer{bytes}.cost();
  if (overflowed_) {
    co_return std::nullopt;
  }
  co_return bytes;
}

}  // namespace Orvo::Driftwing
