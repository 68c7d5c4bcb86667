// Bundled sections take the ICE credentials of their group's first section (RFC 8843: the
// offerer's tagged section carries the bundle's transport).

#include "webrtc_facade/gst/bundled_ice_credentials.h"

#include <gst/sdp/sdp.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Orvo::Driftwing::Rtc {
namespace {

// A description to rewrite and what it must hold afterwards. The entries of `sections`, `ufrags`
// and `pwds` belong together by index, so the three need the same length. `changed` counts the
// sections given other credentials: when three bundled sections each have their own, the first
// keeps them and the count is 2.
struct Case {
  const char* name;
  std::string session;                 // session-level lines after "t="
  std::vector<std::string> sections;   // each section's lines after its "m=" line
  int changed;
  std::vector<std::string> ufrags;     // each section's ufrag afterwards ("" when it has none)
  std::vector<std::string> pwds;
};

// Returns a complete section, its m= line included. The credentials go in as ready-made attribute
// lines; an empty string gives a section that has none of its own.
std::string media(const std::string& mid, const std::string& credentials) {
  return "m=video 9 UDP/TLS/RTP/SAVPF 96\r\nc=IN IP4 0.0.0.0\r\na=mid:" + mid + "\r\n" + credentials +
         "a=rtpmap:96 H264/90000\r\n";
}

// Also used for the session part, as the two lines read the same at either level.
std::string credentials(const std::string& ufrag, const std::string& pwd) {
  return "a=ice-ufrag:" + ufrag + "\r\na=ice-pwd:" + pwd + "\r\n";
}

// Looks at the section alone and not at the session. A missing attribute comes back as a null
// pointer, which must not be turned into a std::string, so it becomes "".
std::string attributeOf(const GstSDPMedia* section, const char* key) {
  const char* value = gst_sdp_media_get_attribute_val(section, key);
  return value != nullptr ? value : "";
}

// GoogleTest finds this function through the argument's namespace and prints the case's name;
// otherwise a failure would show the bytes of the struct.
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class BundledIceCredentialsTest : public ::testing::TestWithParam<Case> {};

// Parses the text, rewrites the parsed message in place and reads the credentials of each section
// back from it.
TEST_P(BundledIceCredentialsTest, SectionsOfABundleShareTheFirstSectionsCredentials) {
  const Case& c = GetParam();
  // The case's session lines come after t= and before the first m= line, which is what makes them
  // session-level.
  std::string sdp = "v=0\r\no=- 1 0 IN IP4 0.0.0.0\r\ns=-\r\nt=0 0\r\n" + c.session;
  for (const std::string& section : c.sections) {
    sdp += section;
  }
  GstSDPMessage* message = nullptr;
  // Parsing allocates the message, which the test owns and frees at its end. Nothing below can
  // work without it, hence the assertion.
  ASSERT_EQ(gst_sdp_message_new_from_text(sdp.c_str(), &message), GST_SDP_OK);
  EXPECT_EQ(unifyBundledIceCredentials(message), c.changed);
  // Equal counts keep the index in the loop inside `ufrags` and `pwds`.
  ASSERT_EQ(gst_sdp_message_medias_len(message), c.ufrags.size());
  for (guint index = 0; index < gst_sdp_message_medias_len(message); ++index) {
    SCOPED_TRACE(index);
    EXPECT_EQ(attributeOf(gst_sdp_message_get_media(message, index), "ice-ufrag"), c.ufrags[index]);
    EXPECT_EQ(attributeOf(gst_sdp_message_get_media(message, index), "ice-pwd"), c.pwds[index]);
  }
  gst_sdp_message_free(message);
}

// The source of the credentials is the section named first in the group, not the first in the
// text: with "BUNDLE 1 0" section 0 takes bbbb from section 1. If that section has none, the
// session's apply to it: section 1 is given ssss, while section 0 stays without its own and is not
// counted. A section outside the group, equal credentials and a description without a group change
// nothing. The case names become part of the test names, so they may hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, BundledIceCredentialsTest,
    ::testing::Values(
        Case{"EachSectionItsOwn", "a=group:BUNDLE 0 1 2\r\n",
             {media("0", credentials("aaaa", "pwd-of-section-zero-000")),
              media("1", credentials("bbbb", "pwd-of-section-one-1111")),
              media("2", credentials("cccc", "pwd-of-section-two-2222"))},
             2,
             {"aaaa", "aaaa", "aaaa"},
             {"pwd-of-section-zero-000", "pwd-of-section-zero-000", "pwd-of-section-zero-000"}},
        Case{"TheGroupsOrderNotTheSections", "a=group:BUNDLE 1 0\r\n",
             {media("0", credentials("aaaa", "pwd-of-section-zero-000")),
              media("1", credentials("bbbb", "pwd-of-section-one-1111"))},
             1,
             {"bbbb", "bbbb"},
             {"pwd-of-section-one-1111", "pwd-of-section-one-1111"}},
        Case{"ASectionOutsideTheGroupKeepsItsOwn", "a=group:BUNDLE 0 1\r\n",
             {media("0", credentials("aaaa", "pwd-of-section-zero-000")),
              media("1", credentials("bbbb", "pwd-of-section-one-1111")),
              media("2", credentials("cccc", "pwd-of-section-two-2222"))},
             1,
             {"aaaa", "aaaa", "cccc"},
             {"pwd-of-section-zero-000", "pwd-of-section-zero-000", "pwd-of-section-two-2222"}},
        Case{"SessionCredentialsOfTheFirstSection",
             "a=group:BUNDLE 0 1\r\n" + credentials("ssss", "pwd-of-the-session-0000"),
             {media("0", ""), media("1", credentials("bbbb", "pwd-of-section-one-1111"))},
             1,
             {"", "ssss"},
             {"", "pwd-of-the-session-0000"}},
        Case{"AlreadyShared", "a=group:BUNDLE 0 1\r\n",
             {media("0", credentials("aaaa", "pwd-of-section-zero-000")),
              media("1", credentials("aaaa", "pwd-of-section-zero-000"))},
             0,
             {"aaaa", "aaaa"},
             {"pwd-of-section-zero-000", "pwd-of-section-zero-000"}},
        Case{"NoBundle", "",
             {media("0", credentials("aaaa", "pwd-of-section-zero-000")),
              media("1", credentials("bbbb", "pwd-of-section-one-1111"))},
             0,
             {"aaaa", "bbbb"},
             {"pwd-of-section-zero-000", "pwd-of-section-one-1111"}}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace Orvo::Driftwing::Rtc
