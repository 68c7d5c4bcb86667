#include "webrtc_facade/gst/ended_streams.h"

#include <algorithm>

namespace Orvo::Driftwing::Rtc {

void EndedStreams::end(unsigned session, const std::vector<std::uint32_t>& ssrcs) {
  std::lock_guard lock(mutex_);
  for (const std::uint32_t ssrc : ssrcs) {
    ended_.emplace(session, ssrc);
  }
}

bool EndedStreams::admits(unsigned session, std::uint32_t ssrc) const {
  std::lock_guard lock(mutex_);
  return !ended_.contains({session, ssrc});
}

void EndedStreams::readmit(const std::vector<std::uint32_t>& announced) {
  std::lock_guard lock(mutex_);
  if (announced.empty()) {
    ended_.clear();
    return;
  }
  std::erase_if(ended_, [&](const auto& stream) {
    return std::find(announced.begin(), announced.end(), stream.second) != announced.end();
  });
}

}  // namespace Orvo::Driftwing::Rtc
