#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Orvo::Driftwing::Rtc {

// A certificate fingerprint as SDP announces it: hash name ("sha-256") and colon-separated
// upper-case hex digest.
struct DtlsFingerprint {
  std::string algorithm;
  std::string digest;

  bool operator==(const DtlsFingerprint&) const = default;
};

// Every a=fingerprint line of the description (session and media level), normalised.
std::vector<DtlsFingerprint> sdpFingerprints(std::string_view sdp);

// The fingerprint of a PEM certificate under the named hash; nullopt when the PEM does not parse
// or the hash is not one of sha-1, sha-224, sha-256, sha-384, sha-512.
std::optional<DtlsFingerprint> certificateFingerprint(std::string_view pem, std::string_view algorithm);

// True when the certificate matches at least one announced fingerprint, and there is at least one.
bool certificateMatches(std::string_view pem, const std::vector<DtlsFingerprint>& announced);

}  // namespace Orvo::Driftwing::Rtc
