#pragma once

#include "byte_budget.h"
#include "dcp_framing.h"
#include "event.h"

#include "webrtc_facade/data_channel.h"

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/awaitable.hpp>
#include <boost/asio/experimental/channel.hpp>
#include <spdlog/logger.h>

#include <cstddef>
#include <memory>
#include <optional>

namespace agrpc {
class GrpcContext;
}

namespace Orvo::Driftwing {

// One data channel of the media layer as awaitable steps on the gRPC thread: wait until open,
// read the next message. Incoming messages queue in order; the media layer is never blocked. The
// messages queued on all channels of one client are charged to one budget of the client; the
// channel whose message does not fit loses the channel.
class DataChannel : public Rtc::DataChannelObserver {
 public:
  // The budget of one client: room for the two largest frames a reader may need at once.
  static constexpr std::size_t kMaxBacklogBytes = 2 * static_cast<std::size_t>(DcpFraming::kMaxFrameLength);

  DataChannel(agrpc::GrpcContext& context, std::shared_ptr<Rtc::DataChannel> channel,
              std::shared_ptr<ByteBudget> budget);
  ~DataChannel() override;
  DataChannel(const DataChannel&) = delete;
  DataChannel& operator=(const DataChannel&) = delete;

  // True once open; false when closing or closed.
  boost::asio::awaitable<bool> waitForOpen();
  // The next payload; nothing once the backlog went over its limit (later messages were dropped),
  // also for a reader that was waiting then;
  // throws boost::system::system_error once closed and drained, or when cancelled.
  boost::asio::awaitable<std::optional<Rtc::SharedBytes>> readMessage();

  Rtc::DataChannel& channel() const { return *channel_; }
  // Gives the channel up for a newer one of the same role: closes it and ends its reader.
  void retire();
  bool retired() const { return retired_; }

  void onStateChange() override;
  void onMessage(const Rtc::DataBuffer& buffer) override;

 private:
  using Queue = boost::asio::experimental::channel<boost::asio::any_io_executor,
                                                   void(boost::system::error_code, Rtc::SharedBytes)>;

  std::shared_ptr<Rtc::DataChannel> channel_;
  Queue queue_;
  std::shared_ptr<ByteBudget> budget_;
  // What the messages received and not yet read cost (DataBuffer::cost), taken from the budget;
  // both sides run on the gRPC thread.
  std::size_t backlogBytes_ = 0;
  bool overflowed_ = false;
  bool retired_ = false;
  spdlog::logger logger_;
  Event stateEvent_;
};

}  // namespace Orvo::Driftwing
