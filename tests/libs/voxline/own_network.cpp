/*
 * Gives a test a private network namespace and changes addresses and routes inside it.
 * inOwnNetwork() starts the test program again under unshare for the current test alone: in that
 * child it returns true and the test body goes on, while the parent only judges the child's
 * result. OwnNetwork sends its interface requests over one datagram socket, but opens a netlink
 * socket for each default route.
 */
#include "own_network.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <net/if.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

bool inOwnNetwork()
{
  if (!qEnvironmentVariableIsEmpty("VOXLINE_TEST_OWN_NETWORK"))
    return true;
  const auto* test = testing::UnitTest::GetInstance()->current_test_info();
  const QString filter = QStringLiteral("--gtest_filter=%1.%2").arg(QString::fromLatin1(test->test_suite_name()),
                                                                     QString::fromLatin1(test->name()));
  QProcess child;
  auto environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("VOXLINE_TEST_OWN_NETWORK"), QStringLiteral("1"));
  child.setProcessEnvironment(environment);
  child.setProcessChannelMode(QProcess::MergedChannels);
  child.start(QStringLiteral("unshare"), {geteuid() == 0 ? QStringLiteral("-n") : QStringLiteral("-rn"),
                                          QCoreApplication::applicationFilePath(), filter});
  EXPECT_TRUE(child.waitForStarted());
  EXPECT_TRUE(child.waitForFinished(120000));
  const QString output = QString::fromUtf8(child.readAll());
  EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
  // Exit code 0 is not enough: a filter that matches nothing, or a skipped test, can also exit
  // with 0, but then 0 tests are reported as passed.
  EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
  return false;
}

OwnNetwork::OwnNetwork() : fd_(socket(AF_INET, SOCK_DGRAM, 0)) {}

OwnNetwork::~OwnNetwork() { close(fd_); }

bool OwnNetwork::up(const char* interface)
{
  ifreq request{};
  std::strncpy(request.ifr_name, interface, IFNAMSIZ - 1);
  if (ioctl(fd_, SIOCGIFFLAGS, &request) != 0)
    return false;
  // SIOCSIFFLAGS writes the whole set of flags, so IFF_UP is added to those just read.
  request.ifr_flags |= IFF_UP;
  return ioctl(fd_, SIOCSIFFLAGS, &request) == 0;
}

bool OwnNetwork::setAddress(const char* label, const char* address)
{
  ifreq request{};
  std::strncpy(request.ifr_name, label, IFNAMSIZ - 1);
  auto* in = reinterpret_cast<sockaddr_in*>(&request.ifr_addr);
  in->sin_family = AF_INET;
  if (inet_pton(AF_INET, address, &in->sin_addr) != 1 || ioctl(fd_, SIOCSIFADDR, &request) != 0)
    return false;
  // ifr_netmask shares its storage with ifr_addr, so the address has to be sent before the mask is
  // written over it; ifr_name stays valid. INADDR_NONE is all ones, the mask 255.255.255.255.
  auto* mask = reinterpret_cast<sockaddr_in*>(&request.ifr_netmask);
  mask->sin_family = AF_INET;
  mask->sin_addr.s_addr = INADDR_NONE;
  return ioctl(fd_, SIOCSIFNETMASK, &request) == 0;
}

bool OwnNetwork::setDefaultRoute(const char* interface, const char* source)
{
  // Route attributes beyond the ioctl's reach (the preferred source) go over rtnetlink.
  struct
  {
    nlmsghdr header;
    rtmsg route;
    char attributes[64];
  } request{};
  // The length without attributes: 16 bytes of header and 12 of rtmsg make 28. rtm_dst_len stays
  // 0, which makes this a default route.
  request.header.nlmsg_len = NLMSG_LENGTH(sizeof(rtmsg));
  request.header.nlmsg_type = RTM_NEWROUTE;
  request.header.nlmsg_flags = NLM_F_REQUEST | NLM_F_CREATE | NLM_F_REPLACE | NLM_F_ACK;
  request.route.rtm_family = AF_INET;
  request.route.rtm_table = RT_TABLE_MAIN;
  request.route.rtm_protocol = RTPROT_BOOT;
  request.route.rtm_scope = RT_SCOPE_LINK;
  request.route.rtm_type = RTN_UNICAST;
  // Appends one attribute at the aligned end of the message and moves nlmsg_len past it. The two
  // 4-byte values below take 8 bytes each with their rtattr header, so the length goes from 28 to
  // 36 to 44.
  auto add = [&request](unsigned short type, const void* data, size_t size) {
    auto* attribute = reinterpret_cast<rtattr*>(reinterpret_cast<char*>(&request) + NLMSG_ALIGN(request.header.nlmsg_len));
    attribute->rta_type = type;
    attribute->rta_len = static_cast<unsigned short>(RTA_LENGTH(size));
    std::memcpy(RTA_DATA(attribute), data, size);
    request.header.nlmsg_len = NLMSG_ALIGN(request.header.nlmsg_len) + RTA_ALIGN(attribute->rta_len);
  };
  const int index = static_cast<int>(if_nametoindex(interface));
  in_addr address{};
  if (index == 0 || inet_pton(AF_INET, source, &address) != 1)
    return false;
  add(RTA_OIF, &index, sizeof index);
  add(RTA_PREFSRC, &address, sizeof address);

  const int fd = socket(AF_NETLINK, SOCK_RAW, NETLINK_ROUTE);
  if (fd < 0)
    return false;
  sockaddr_nl kernel{};
  kernel.nl_family = AF_NETLINK;
  bool done = sendto(fd, &request, request.header.nlmsg_len, 0, reinterpret_cast<sockaddr*>(&kernel), sizeof kernel) ==
              static_cast<ssize_t>(request.header.nlmsg_len);
  char answer[512];
  const ssize_t length = done ? recv(fd, answer, sizeof answer, 0) : -1;
  const auto* reply = reinterpret_cast<const nlmsghdr*>(answer);
  // With NLM_F_ACK the kernel answers success too, as an NLMSG_ERROR message whose error is 0. The
  // length is tested first because after a failed send or receive it is -1 and `answer` holds
  // nothing to read.
  done = length >= static_cast<ssize_t>(NLMSG_LENGTH(sizeof(nlmsgerr))) && reply->nlmsg_type == NLMSG_ERROR &&
         static_cast<const nlmsgerr*>(NLMSG_DATA(reply))->error == 0;
  close(fd);
  return done;
}
