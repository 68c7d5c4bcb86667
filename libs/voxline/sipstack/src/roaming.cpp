#include "core.h"

namespace mosaiq::voxsip {
namespace detail {
namespace {

// How often the default route's address is looked at. A change is noticed within this time.
constexpr uint64_t kCheckIntervalMs = 1000;

::tmr gCheck{};
bool gRunning = false;

void check(void*)
{
  Stack& s = stack();
  ::sa current;
  defaultLocalAddress(&current);
  if (!sa_cmp(&current, &s.localAddress, SA_ADDR)) {
    info("netroam: the local address moved from %j to %j\n", &s.localAddress, &current);
    // From the old address the contact is withdrawn and calls that cannot follow end; then the
    // transports move, the agents register again and established calls are re-INVITEd.
    for (::le* le = s.userAgents.head; le != nullptr; le = le->next)
      agentNetworkChanged(static_cast<struct ua*>(le->data), false);
    s.localAddress = current;
    sip_transp_flush(s.sip);
    const int err = addTransports();
    if (err != 0)
      warning("netroam: SIP transports could not move to %j (%m)\n", &current, err);
    for (::le* le = s.userAgents.head; le != nullptr; le = le->next)
      agentNetworkChanged(static_cast<struct ua*>(le->data), true);
  }
  tmr_start(&gCheck, kCheckIntervalMs, check, nullptr);
}

} // namespace

void roamingStart()
{
  if (gRunning)
    return;
  gRunning = true;
  debug("netroam: watching the local address %j\n", &stack().localAddress);
  tmr_init(&gCheck);
  tmr_start(&gCheck, kCheckIntervalMs, check, nullptr);
}

void roamingStop()
{
  if (!gRunning)
    return;
  tmr_cancel(&gCheck);
  gRunning = false;
}

} // namespace detail
} // namespace mosaiq::voxsip
