/*
 * Runs a table of addresses through isFragmentUrlAllowed, with the loopback allowance off and on.
 */
#include "videowall/cloud_archive/fragment_url.h"

#include <QUrl>

#include <gtest/gtest.h>

namespace Orvo::CloudArchive {
namespace {

struct UrlCase {
  const char* url;
  bool loopbackHttpAllowed;
  bool allowed;
};

TEST(FragmentUrlTest, OnlyHttpsOrLoopbackHttpUnderTheAllowanceIsFetched) {
  // One loopback http address appears under both flag values, so the flag alone decides it. The
  // other refused schemes and hosts are tried with the flag on, its most lenient setting. The
  // upper-case scheme passes because QUrl lowers schemes when parsing.
  const UrlCase cases[] = {
      {"https://192.0.2.1/f/1?X-Amz-Date=1", false, true},
      {"HTTPS://192.0.2.1/f/1", false, true},
      {"http://192.0.2.1/f/1", false, false},
      {"http://192.0.2.1/f/1", true, false},
      {"http://127.0.0.1:8080/f/1", false, false},
      {"http://127.0.0.1:8080/f/1", true, true},
      {"http://[::1]:8080/f/1", true, true},
      {"http://localhost/f/1", true, true},
      {"file:///etc/hostname", true, false},
      {"file://127.0.0.1/etc/hostname", true, false},
      {"ftp://127.0.0.1/f", true, false},
      {"data:text/plain,x", true, false},
      {"https:///no-host", true, false},
      {"", true, false},
  };
  for (const UrlCase& c : cases) {
    EXPECT_EQ(isFragmentUrlAllowed(QUrl(c.url), c.loopbackHttpAllowed), c.allowed) << c.url;
  }
}

}  // namespace
}  // namespace Orvo::CloudArchive
