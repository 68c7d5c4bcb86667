#include "client.h"
#include "byte_budget.h"
#include "data_channel.h"
#include "dcp_framing.h"
#include "frame_count.h"
#include "library_logging.h"
#include "service.h"
#include "stream.h"

#include "agrpc/grpc_context.h"

#include <boost/asio/experimental/awaitable_operators.hpp>

namespace Orvo::Driftwing {

using namespace boost::asio::experimental::awaitable_operators;
namespace dcp = orvo::dcp::v1;

namespace {

// Whether the client's decoders (H.264 and H.265) play a negotiated codec ("H264/90000").
bool playable(const std::string& codec) {
  const std::string name = codec.substr(0, codec.find('/'));
  return name == "H264" || name == "H265";
}

}  // namespace

void Client::onDataChannel(std::shared_ptr<Rtc::DataChannel> channel) {
  if (!channel) {
    return;
  }
  spawn(runDataChannel(std::move(channel)), false);
}

boost::asio::awaitable<void> Client::runDataChannel(std::shared_ptr<Rtc::DataChannel> rtcChannel) {
  logger_.info("dcp channel in {} state", Rtc::dataStateName(rtcChannel->state()));
  auto channel = std::make_shared<DataChannel>(grpcContext_, rtcChannel, dataBudget_);
  retireReplaced(channel, rtcChannel->label() == "export-archive" ? exportDataChannel_ : mainDataChannel_);
  try {
    co_await (runDCP(*channel) || restartEvent_.wait());
  } catch (const std::exception& error) {
    logger_.warn("DCP loop ended: {}", error.what());
  }
  if (!channel->retired()) {
    restartEvent_.set();
  }
}

void Client::retireReplaced(const std::shared_ptr<DataChannel>& channel, std::weak_ptr<DataChannel>& role) {
  std::shared_ptr<DataChannel> replaced;
  {
    std::lock_guard lock(dataChannelMutex_);
    replaced = role.lock();
    role = channel;
  }
  // One channel per role: an edge that opens more cannot make the older ones hold readers and buffers.
  if (replaced) {
    warnLimited(logger_, replacedChannelLines_,
                fmt::format("dcp channel {} replaced by {}: closed", replaced->channel().label(), channel->channel().label()));
    replaced->retire();
  }
}

boost::asio::awaitable<void> Client::runDCP(DataChannel& channel) {
  if (!co_await channel.waitForOpen()) {
    co_return;
  }
  dcp::ClientMsg hello;
  hello.set_tag(0);
  hello.mutable_hello()->add_supported_compression_methods(dcp::CM_GZIP);
  if (!sendMessageInternal(hello, channel.channel())) {
    co_return;
  }
  DcpFraming framing;
  try {
    for (;;) {
      const std::optional<Rtc::SharedBytes> payload = co_await channel.readMessage();
      if (!payload) {
        logger_.error("dcp backlog over limit");
        co_return;
      }
      if (!framing.append(payload->span())) {
        logger_.error("dcp data exceeds the frame limit");
        co_return;
      }
      std::string_view frame;
      for (;;) {
        const DcpFraming::Result result = framing.next(frame);
        if (result == DcpFraming::Result::kNeedMore) {
          break;
        }
        if (result == DcpFraming::Result::kInvalid) {
          // A length that cannot describe a frame: the stream of frames is lost.
          logger_.error("dcp frame length invalid");
          co_return;
        }
        if (!admitFrames(frame, dcp::ServerMsg::kFrameDataFieldNumber, logger_)) {
          continue;
        }
        dcp::ServerMsg message;
        if (message.ParseFromArray(frame.data(), static_cast<int>(frame.size()))) {
          routeMessage(message);
        } else {
          logger_.error("dcp message parse error");
        }
      }
    }
  } catch (const std::exception& error) {
    // A replaced channel's reader ends here: the replacement's warning has told of it.
    if (!channel.retired()) {
      logger_.warn("DCP read exception {}", error.what());
    }
  }
}

void Client::routeMessage(const dcp::ServerMsg& message) {
  if (message.has_hello()) {
    if (!message.hello().supports_archive_reopen()) {
      logger_.critical("archive reopen should be supported");
    }
    if (!serverHello_) {
      serverHello_ = message;
    }
    for (const auto& stream : liveStreams()) {
      stream->processMessage(message);
    }
    return;
  }
  for (const auto& stream : liveStreams()) {
    if (stream->dcpTag() == message.tag()) {
      stream->processMessage(message);
      return;
    }
  }
}

bool Client::sendMessageInternal(const dcp::ClientMsg& message, Rtc::DataChannel& channel) {
  logger_.info("{}", message.Utf8DebugString());
  return channel.send(Rtc::DataBuffer{Rtc::SharedBytes(DcpFraming::frame(message)), true});
}

bool Client::sendMessage(const dcp::ClientMsg& message) {
  std::shared_ptr<DataChannel> channel;
  {
    std::lock_guard lock(dataChannelMutex_);
    channel = mainDataChannel_.lock();
  }
  return channel && sendMessageInternal(message, channel->channel());
}

bool Client::sendExportArchiveMessage(const dcp::ClientMsg& message) {
  std::shared_ptr<DataChannel> channel;
  {
    std::lock_guard lock(dataChannelMutex_);
    channel = exportDataChannel_.lock();
  }
  return channel && sendMessageInternal(message, channel->channel());
}

boost::asio::awaitable<void> Client::runMjpegProcessing() {
  for (;;) {
    co_await mjpegEvent_.wait();
    if (!processMjpeg()) {
      mjpegEvent_.reset();
    }
    co_await waitFor(std::chrono::milliseconds(1000));
  }
}

bool Client::processMjpeg() {
  if (!peerConnection_) {
    return false;
  }
  const auto receivers = peerConnection_->receivers();
  if (receivers.empty()) {
    return false;
  }
  const std::string mjpegPayload = mjpeg_.payloadType().value_or("");
  bool retry = false;
  for (const auto& receiver : receivers) {
    const std::vector<std::string> ids = receiver->streamIds();
    if (ids.empty()) {
      retry = true;
      continue;
    }
    const auto codecs = receiver->negotiatedCodecs();
    if (codecs.empty()) {
      logger_.warn("Receiver {}: codecs are absent", receiver->id());
      retry = true;
      continue;
    }
    const bool mjpeg = std::any_of(codecs.begin(), codecs.end(), [&](const auto& codec) {
      return std::to_string(codec.first) == mjpegPayload;
    });
    // A section whose codecs none of the decoders play was refused in the answer: no picture comes.
    const bool played =
        std::any_of(codecs.begin(), codecs.end(), [](const auto& codec) { return playable(codec.second); });
    for (const auto& stream : liveStreams()) {
      if (std::to_string(stream->request().numericId) + "-v" == ids.front()) {
        stream->setCodecSupportChanged(mjpeg || !played ? CodecSupport::kNotSupported : CodecSupport::kSupported);
      }
    }
  }
  return retry;
}

}  // namespace Orvo::Driftwing
