#include "webrtc_facade/gst/dtls_fingerprint.h"
#include "webrtc_facade/gst/ice_server_urls.h"
#include "webrtc_facade/stats_json.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <unistd.h>

namespace Orvo::Driftwing::Rtc {
namespace {

TEST(StatsJson, ObjectsKeepTypeIdAndMemberOrder) {
  StatsObject object("inbound-rtp", "in-1");
  object.set("trackId", "track-\"0\"").set("frameWidth", 320).set("framesPerSecond", 15.5).setBool("remote", true);
  object.set("frameWidth", 640);
  EXPECT_EQ(statsReportJson({object, StatsObject("codec", "c")}),
            R"([{"type":"inbound-rtp","id":"in-1","trackId":"track-\"0\"","frameWidth":640,"framesPerSecond":15.5,)"
            R"("remote":true},{"type":"codec","id":"c"}])");
  EXPECT_EQ(camelCase("bytes-received"), "bytesReceived");
  EXPECT_EQ(camelCase("selected-candidate-pair-id"), "selectedCandidatePairId");
  EXPECT_EQ(jsonString(std::string("a\nb\x01", 4)), "\"a\\nb\\u0001\"");
}

TEST(DtlsFingerprint, ReadsEveryFingerprintOfADescription) {
  const std::string sdp =
      "v=0\r\na=fingerprint:SHA-256 ab:cd\r\nm=video 9 UDP/TLS/RTP/SAVPF 96\r\na=fingerprint:sha-256 AB:CD\r\n"
      "m=application 9 x\r\na=fingerprint:sha-1 01:02 \r\n";
  EXPECT_EQ(sdpFingerprints(sdp),
            (std::vector<DtlsFingerprint>{{"sha-256", "AB:CD"}, {"sha-1", "01:02"}}));
}

TEST(DtlsFingerprint, MatchesTheCertificateOnlyWithItsOwnDigest) {
  // A throw-away certificate from the openssl program, as an independent judge of the digest.
  std::string pattern = ::testing::TempDir() + "/fingerprint-XXXXXX";
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const std::string directory = pattern;
  const std::string key = directory + "/fp.key";
  const std::string certificate = directory + "/fp.pem";
  const std::string command = "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 1 "
                              "-subj /CN=edge -keyout " + key + " -out " + certificate + " 2>/dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::ifstream file(certificate);
  std::stringstream pem;
  pem << file.rdbuf();
  FILE* pipe = popen(("openssl x509 -noout -fingerprint -sha256 -in " + certificate).c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  char line[256] = {};
  ASSERT_NE(fgets(line, sizeof line, pipe), nullptr);
  pclose(pipe);
  std::string expected = line;  // "sha256 Fingerprint=AA:BB..."
  expected = expected.substr(expected.find('=') + 1);
  expected.erase(expected.find_last_not_of("\r\n") + 1);

  const auto actual = certificateFingerprint(pem.str(), "sha-256");
  ASSERT_TRUE(actual);
  EXPECT_EQ(actual->digest, expected);
  EXPECT_TRUE(certificateMatches(pem.str(), {{"sha-1", "00"}, {"sha-256", expected}}));
  EXPECT_FALSE(certificateMatches(pem.str(), {{"sha-256", "00:11"}}));
  EXPECT_FALSE(certificateMatches(pem.str(), {}));
  EXPECT_FALSE(certificateFingerprint(pem.str(), "md5"));
  EXPECT_FALSE(certificateFingerprint("not a certificate", "sha-256"));
  std::remove(key.c_str());
  std::remove(certificate.c_str());
  rmdir(directory.c_str());
}

TEST(IceServerUrls, StunOnceTurnEachWithEscapedCredentials) {
  const std::vector<IceServer> servers{
      {{"stun:stun.example.org:3478", "stun:second.example.org"}, "", ""},
      {{"turn:turn.example.org:3478?transport=udp", "turns:turn.example.org:5349?transport=tcp", "http://x",
        "turn:evil@host:1", "turn:host:1?transport=udp&x=1", "turn:host/path"},
       "user:name@x", "p@ss/w:rd%"},
  };
  const WebrtcbinIceServers urls = webrtcbinIceServers(servers);
  EXPECT_EQ(urls.stun, "stun://stun.example.org:3478");
  EXPECT_EQ(urls.turn, (std::vector<std::string>{
                           "turn://user%3Aname%40x:p%40ss%2Fw%3Ard%25@turn.example.org:3478?transport=udp",
                           "turns://user%3Aname%40x:p%40ss%2Fw%3Ard%25@turn.example.org:5349?transport=tcp"}));
  EXPECT_FALSE(webrtcbinIceServers({}).stun);
}

}  // namespace
}  // namespace Orvo::Driftwing::Rtc
