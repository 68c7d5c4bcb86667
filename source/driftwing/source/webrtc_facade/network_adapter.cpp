#include "webrtc_facade/network_adapter.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if_arp.h>
#include <netinet/in.h>

#include <cstring>
#include <fstream>

namespace Orvo::Driftwing::Rtc {

namespace {

int readNumber(const std::filesystem::path& file) {
  std::ifstream in(file);
  int value = -1;
  in >> value;
  return in ? value : -1;
}

}  // namespace

AdapterType adapterTypeOfInterface(const std::string& name, const std::filesystem::path& sysClassNet) {
  if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..") {
    return AdapterType::kUnknown;
  }
  const std::filesystem::path entry = sysClassNet / name;
  std::error_code error;
  if (!std::filesystem::exists(entry, error)) {
    return AdapterType::kUnknown;
  }
  const int type = readNumber(entry / "type");
  if (type == ARPHRD_LOOPBACK) {
    return AdapterType::kLoopback;
  }
  if (std::filesystem::exists(entry / "wireless", error) || std::filesystem::exists(entry / "phy80211", error)) {
    return AdapterType::kWifi;
  }
  if (type == ARPHRD_NONE || type == 65534 || std::filesystem::exists(entry / "tun_flags", error) ||
      name.starts_with("wg") || name.starts_with("tun") || name.starts_with("tap")) {
    return AdapterType::kVpn;
  }
  if (type == ARPHRD_ETHER) {
    return AdapterType::kEthernet;
  }
  return AdapterType::kUnknown;
}

AdapterType adapterTypeOfAddress(const std::string& address, const std::filesystem::path& sysClassNet) {
  in_addr v4{};
  in6_addr v6{};
  const bool isV4 = inet_pton(AF_INET, address.c_str(), &v4) == 1;
  const bool isV6 = !isV4 && inet_pton(AF_INET6, address.c_str(), &v6) == 1;
  if (!isV4 && !isV6) {
    return AdapterType::kUnknown;
  }
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) {
    return AdapterType::kUnknown;
  }
  std::string name;
  for (const ifaddrs* entry = list; entry != nullptr && name.empty(); entry = entry->ifa_next) {
    if (entry->ifa_addr == nullptr || entry->ifa_name == nullptr) {
      continue;
    }
    if (isV4 && entry->ifa_addr->sa_family == AF_INET) {
      const auto* inet = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr);
      if (inet->sin_addr.s_addr == v4.s_addr) {
        name = entry->ifa_name;
      }
    } else if (isV6 && entry->ifa_addr->sa_family == AF_INET6) {
      const auto* inet6 = reinterpret_cast<const sockaddr_in6*>(entry->ifa_addr);
      if (std::memcmp(&inet6->sin6_addr, &v6, sizeof v6) == 0) {
        name = entry->ifa_name;
      }
    }
  }
  freeifaddrs(list);
  return adapterTypeOfInterface(name, sysClassNet);
}

}  // namespace Orvo::Driftwing::Rtc
