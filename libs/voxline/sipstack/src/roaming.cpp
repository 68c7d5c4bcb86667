#include "core.h"

#include <vector>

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
    // transports move, the agents register again and established calls are re-INVITEd. A receiver of
    // a call's events may destroy any agent: each is held until the walk is done, and one destroyed
    // on the way is left alone.
    std::vector<struct ua*> agents;
    for (::le* le = s.userAgents.head; le != nullptr; le = le->next)
      agents.push_back(static_cast<struct ua*>(mem_ref(le->data)));
    for (struct ua* agent : agents) {
      if (!agent->closed)
        agentNetworkChanged(agent, false);
    }
    s.localAddress = current;
    sip_transp_flush(s.sip);
    const int err = addTransports();
    if (err != 0)
      warning("netroam: SIP transports could not move to %j (%m)\n", &current, err);
    for (struct ua* agent : agents) {
      if (!agent->closed)
        agentNetworkChanged(agent, true);
      mem_deref(agent);
    }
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
