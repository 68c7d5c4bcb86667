// The data-channel frame reader as the client runs it: every message of the input appended in turn,
// each frame cut out counted and parsed. Oracle: the frames handed out are exactly those that a plain
// reading of all bytes received finds, in order, and a bad length is reported where that reading
// meets it.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <spdlog/logger.h>

#include "dcp_framing.h"
#include "frame_count.h"
#include "length_prefixed_inputs.h"
#include "orvo/dcp/v1/dcp.pb.h"
#include "quiet_protobuf.h"

namespace {

using Orvo::Driftwing::DcpFraming;

// The frames of `bytes` read front to back while more than the 4 bytes of a length are left (the
// protocol looks at a length only then); `invalid` when a length below 4 or above the maximum stops
// the reading.
std::vector<std::string_view> plainFrames(std::string_view bytes, bool& invalid) {
  std::vector<std::string_view> frames;
  invalid = false;
  while (bytes.size() > 4) {
    const auto* head = reinterpret_cast<const std::uint8_t*>(bytes.data());
    const std::uint32_t length = head[0] | head[1] << 8 | head[2] << 16 | static_cast<std::uint32_t>(head[3]) << 24;
    if (length < 4 || length > DcpFraming::kMaxFrameLength) {
      invalid = true;
      break;
    }
    if (bytes.size() < length) {
      break;
    }
    frames.push_back(bytes.substr(4, length - 4));
    bytes.remove_prefix(length);
  }
  return frames;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static spdlog::logger logger("fuzz_dcp_framing");  // no sinks: the parser's lines go nowhere
  DcpFraming framing;
  std::string received;
  std::vector<std::string> handedOut;
  bool invalid = false;
  for (const std::span<const std::uint8_t> message : mosaiq::fuzz::lengthPrefixedInputs({data, size})) {
    const std::size_t before = framing.buffered();
    if (!framing.append(message)) {
      if (before + message.size() <= 2 * static_cast<std::size_t>(DcpFraming::kMaxFrameLength)) {
        __builtin_trap();  // refused data that fits the bound
      }
      break;  // the client gives the channel up here
    }
    received.append(reinterpret_cast<const char*>(message.data()), message.size());
    std::string_view frame;
    DcpFraming::Result result;
    while ((result = framing.next(frame)) == DcpFraming::Result::kFrame) {
      handedOut.emplace_back(frame);
      if (!Orvo::Driftwing::admitFrames(frame, orvo::dcp::v1::ServerMsg::kFrameDataFieldNumber, logger)) {
        continue;
      }
      orvo::dcp::v1::ServerMsg parsed;
      if (parsed.ParseFromArray(frame.data(), static_cast<int>(frame.size())) && parsed.has_frame_data() &&
          static_cast<std::size_t>(parsed.frame_data().frames_size()) > Orvo::Driftwing::kMaxFramesPerMessage) {
        __builtin_trap();  // a message over the frame cap got through
      }
    }
    if (result == DcpFraming::Result::kInvalid) {
      invalid = true;
      break;
    }
  }
  bool plainInvalid = false;
  const std::vector<std::string_view> expected = plainFrames(received, plainInvalid);
  if (handedOut.size() != expected.size() || invalid != plainInvalid) {
    __builtin_trap();
  }
  for (std::size_t index = 0; index < expected.size(); ++index) {
    if (handedOut[index] != expected[index]) {
      __builtin_trap();
    }
  }
  return 0;
}
