#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <utility>
#include <vector>

namespace Orvo::Driftwing::Rtc {

// The received streams (RTP session, SSRC) of sections that ended. rtpbin lets go of an SSRC
// safely only on the thread that receives its session's packets: rtpssrcdemux takes the SSRC out
// of its list under one lock and removes its pads later without the lock under which a packet of
// that SSRC makes them anew ("Padname src_<ssrc> is not unique"). So what an ended section held
// is let go at its session's next packet, on that thread. Its late packets (sent before the peer
// saw the end, or queued behind a busy receiver) would build a new path for the SSRC: they are
// dropped before rtpbin until a section that starts receiving may be sending with the SSRC.
// Any thread.
class EndedStreams {
 public:
  using Release = std::function<void()>;

  // A section's streams of one session ended; `release` lets go of what they held.
  void end(unsigned session, const std::vector<std::uint32_t>& ssrcs, Release release);
  // On the session's receiving thread, before a packet goes on: the releases due there.
  std::vector<Release> takeDue(unsigned session);
  // Whether a packet of the SSRC goes on into the session's rtpbin.
  bool admits(unsigned session, std::uint32_t ssrc) const;
  // A section starts receiving with the SSRCs its description announces; announcing none, it may
  // send with any ended SSRC.
  void readmit(const std::vector<std::uint32_t>& announced);

 private:
  mutable std::mutex mutex_;
  std::map<unsigned, std::vector<Release>> due_;
  std::set<std::pair<unsigned, std::uint32_t>> ended_;
};

}  // namespace Orvo::Driftwing::Rtc
