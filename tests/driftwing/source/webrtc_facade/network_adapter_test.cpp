/*
 * Checks how a network adapter's kind is found, by interface name and by IP address. The fixture
 * builds a fresh directory tree shaped like /sys/class/net before each test and deletes it
 * afterwards, and the name lookup is pointed at that tree. The address lookup takes no root, so
 * its test relies on the loopback address of the machine it runs on.
 */
#include "webrtc_facade/network_adapter.h"

#include <gtest/gtest.h>

#include <fstream>

namespace Orvo::Driftwing::Rtc {
namespace {

// A made-up /sys/class/net with one interface of each kind.
class NetworkAdapter : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the six X in place, so it needs a writable buffer, and root can be set only
    // after it succeeds.
    std::string pattern = ::testing::TempDir() + "/net-XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root = pattern;
    add("lo", 772);
    add("eth0", 1);
    add("wlan0", 1, "wireless");
    add("wg0", 65534);
    add("tun0", 1, "tun_flags");
    add("ib0", 32);
  }
  void TearDown() override { std::filesystem::remove_all(root); }
  void add(const std::string& name, int type, const std::string& marker = {}) {
    std::filesystem::create_directories(root / name);
    std::ofstream(root / name / "type") << type << "\n";
    if (!marker.empty()) {
      std::filesystem::create_directories(root / name / marker);
    }
  }
  std::filesystem::path root;
};

// eth0, wlan0 and tun0 all have type 1, so only the marker entry beside the type file tells them
// apart.
TEST_F(NetworkAdapter, KindsFromTheKernelsDescription) {
  EXPECT_EQ(adapterTypeOfInterface("lo", root), AdapterType::kLoopback);
  EXPECT_EQ(adapterTypeOfInterface("eth0", root), AdapterType::kEthernet);
  EXPECT_EQ(adapterTypeOfInterface("wlan0", root), AdapterType::kWifi);
  EXPECT_EQ(adapterTypeOfInterface("wg0", root), AdapterType::kVpn);
  EXPECT_EQ(adapterTypeOfInterface("tun0", root), AdapterType::kVpn);
  EXPECT_EQ(adapterTypeOfInterface("ib0", root), AdapterType::kUnknown);
  EXPECT_EQ(adapterTypeOfInterface("missing", root), AdapterType::kUnknown);
  EXPECT_EQ(adapterTypeOfInterface("../eth0", root), AdapterType::kUnknown);
  // An empty name leads to root itself, which holds no type file.
  EXPECT_EQ(adapterTypeOfInterface("", root), AdapterType::kUnknown);
}

TEST_F(NetworkAdapter, AddressesOfThisMachine) {
  EXPECT_EQ(adapterTypeOfAddress("127.0.0.1"), AdapterType::kLoopback);
  EXPECT_EQ(adapterTypeOfAddress("192.0.2.77"), AdapterType::kUnknown);  // documentation range
  EXPECT_EQ(adapterTypeOfAddress("not an address"), AdapterType::kUnknown);
}

}  // namespace
}  // namespace Orvo::Driftwing::Rtc
