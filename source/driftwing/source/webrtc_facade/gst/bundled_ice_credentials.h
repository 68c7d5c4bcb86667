#pragma once

#include <gst/sdp/gstsdpmessage.h>

namespace Orvo::Driftwing::Rtc {

// Gives every media section of a BUNDLE group the ICE ufrag and pwd of the group's first section
// (the section whose transport the bundle uses). Some stacks write credentials of their own into
// each bundled section, which webrtcbin refuses; the other sections' transports are dropped once
// the bundle is accepted, so their credentials mean nothing. Returns how many sections changed.
int unifyBundledIceCredentials(GstSDPMessage* message);

}  // namespace Orvo::Driftwing::Rtc
