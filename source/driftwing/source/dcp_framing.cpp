/*
 * Packs messages into length-prefixed frames and cuts them out again from a byte stream. append()
 * collects bytes, and next() can then be called until it stops returning kFrame. consumed_ marks
 * how far frames were handed out; the bytes before it are erased only at the next append().
 */
#include "dcp_framing.h"

namespace Orvo::Driftwing {

// ByteSizeLong() must run first, as it caches the sizes that the serialiser uses. A message of 300
// bytes gets length 304, written as 30 01 00 00 in hex.
std::vector<uint8_t> DcpFraming::frame(const google::protobuf::MessageLite& message) {
  const std::size_t size = message.ByteSizeLong();
  std::vector<uint8_t> bytes(size + 4);
  const auto length = static_cast<uint32_t>(size + 4);
  bytes[0] = static_cast<uint8_t>(length);
  bytes[1] = static_cast<uint8_t>(length >> 8);
  bytes[2] = static_cast<uint8_t>(length >> 16);
  bytes[3] = static_cast<uint8_t>(length >> 24);
  message.SerializeWithCachedSizesToArray(bytes.data() + 4);
  return bytes;
}

bool DcpFraming::append(std::span<const uint8_t> bytes) {
  if (consumed_ > 0) {
    // Drop what was handed out so far; the rest moves to the front.
    buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(consumed_));
    consumed_ = 0;
  }
  if (buffer_.size() + bytes.size() > static_cast<std::size_t>(kMaxFrameLength) * 2) {
    return false;
  }
  buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
  return true;
}

DcpFraming::Result DcpFraming::next(std::string_view& payload) {
  const std::size_t available = buffer_.size() - consumed_;
  if (available <= 4) {
    return Result::kNeedMore;
  }
  const uint8_t* head = buffer_.data() + consumed_;
  const uint32_t length = static_cast<uint32_t>(head[0]) | (static_cast<uint32_t>(head[1]) << 8) |
                          (static_cast<uint32_t>(head[2]) << 16) | (static_cast<uint32_t>(head[3]) << 24);
  if (length < 4 || length > kMaxFrameLength) {
    return Result::kInvalid;
  }
  if (available < length) {
    return Result::kNeedMore;
  }
  // The view points into buffer_, so append() invalidates it by erasing or reallocating.
  payload = std::string_view(reinterpret_cast<const char*>(head + 4), length - 4);
  consumed_ += length;
  return Result::kFrame;
}

}  // namespace Orvo::Driftwing
