#pragma once

#include "webrtc_facade/rtc_types.h"

#include <filesystem>
#include <string>

namespace Orvo::Driftwing::Rtc {

// The kind of network adapter that holds a local address: loopback, Wi-Fi, Ethernet or VPN
// (tunnel, WireGuard), from the interface list and the kernel's description of the interface
// under `sysClassNet` (/sys/class/net). Unknown when no interface holds the address.
AdapterType adapterTypeOfAddress(const std::string& address,
                                 const std::filesystem::path& sysClassNet = "/sys/class/net");

// The kind of the named interface, from its entry under `sysClassNet`.
AdapterType adapterTypeOfInterface(const std::string& name,
                                   const std::filesystem::path& sysClassNet = "/sys/class/net");

}  // namespace Orvo::Driftwing::Rtc
