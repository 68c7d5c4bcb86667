#pragma once

#include <cstdint>
#include <mutex>
#include <set>
#include <utility>
#include <vector>

namespace Orvo::Driftwing::Rtc {

// The received streams (RTP session, SSRC) of sections that ended. Their late packets (sent before
// the peer saw the end, or queued behind a busy receiver) would build a new path for the SSRC once
// rtpbin let the old one go: they are dropped before rtpbin until a section that starts receiving
// may be sending with the SSRC. Any thread.
class EndedStreams {
 public:
  // A section's streams of one session ended.
  void end(unsigned session, const std::vector<std::uint32_t>& ssrcs);
  // Whether a packet of the SSRC goes on into the session's rtpbin.
  bool admits(unsigned session, std::uint32_t ssrc) const;
  // A section starts receiving with the SSRCs its description announces; announcing none, it may
  // send with any ended SSRC.
  void readmit(const std::vector<std::uint32_t>& announced);

 private:
  mutable std::mutex mutex_;
  std::set<std::pair<unsigned, std::uint32_t>> ended_;
};

}  // namespace Orvo::Driftwing::Rtc
