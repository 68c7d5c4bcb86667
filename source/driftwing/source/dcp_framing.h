#pragma once

#include <google/protobuf/message_lite.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace Orvo::Driftwing {

// Data-channel protocol frames: a 4-byte little-endian total length (header included), then one
// serialised message. Frames are cut from the concatenation of the messages of one channel.
class DcpFraming {
 public:
  // Larger frames are refused before anything is allocated for them.
  static constexpr uint32_t kMaxFrameLength = 16U * 1024U * 1024U;

  // The frame of one message.
  static std::vector<uint8_t> frame(const google::protobuf::MessageLite& message);

  enum class Result { kNeedMore, kFrame, kInvalid };

  // Appends received bytes; false when the buffered data would exceed what one frame may hold.
  bool append(std::span<const uint8_t> bytes);
  // kFrame: `payload` views the next frame's message bytes (valid until the next call);
  // kNeedMore: wait for more data; kInvalid: a length below 4 or above the maximum; the data is
  // unusable and the channel must be given up.
  Result next(std::string_view& payload);
  std::size_t buffered() const { return buffer_.size() - consumed_; }

 private:
  std::vector<uint8_t> buffer_;
  std::size_t consumed_ = 0;
};

}  // namespace Orvo::Driftwing
