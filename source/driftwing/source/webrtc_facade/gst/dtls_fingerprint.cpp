/*
 * Checks a certificate against the fingerprints announced in SDP. sdpFingerprints() collects them
 * with the hash name in lower case and the digest in upper case, and certificateFingerprint()
 * produces the same form, so certificateMatches() can compare plain strings. Input that cannot be
 * used yields no fingerprint and so never counts as a match.
 */
#include "webrtc_facade/gst/dtls_fingerprint.h"

#include "webrtc_facade/gst/ascii_case.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <algorithm>
#include <memory>

namespace Orvo::Driftwing::Rtc {

namespace {

std::string_view trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
    text.remove_prefix(1);
  }
  // Lines are split at the newline alone, so the carriage return of a CRLF ending is still here to
  // remove.
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) {
    text.remove_suffix(1);
  }
  return text;
}

// Case does not matter in the name; null stands for an unsupported hash.
const EVP_MD* digestNamed(std::string_view algorithm) {
  const std::string name = asciiLower(algorithm);
  if (name == "sha-1") {
    return EVP_sha1();
  }
  if (name == "sha-224") {
    return EVP_sha224();
  }
  if (name == "sha-256") {
    return EVP_sha256();
  }
  if (name == "sha-384") {
    return EVP_sha384();
  }
  if (name == "sha-512") {
    return EVP_sha512();
  }
  return nullptr;
}

}  // namespace

std::vector<DtlsFingerprint> sdpFingerprints(std::string_view sdp) {
  std::vector<DtlsFingerprint> result;
  std::size_t position = 0;
  while (position < sdp.size()) {
    std::size_t end = sdp.find('\n', position);
    if (end == std::string_view::npos) {
      end = sdp.size();
    }
    std::string_view line = trim(sdp.substr(position, end - position));
    // For a last line without a newline this is size + 1, which still ends the loop.
    position = end + 1;
    constexpr std::string_view kPrefix = "a=fingerprint:";
    if (!line.starts_with(kPrefix)) {
      continue;
    }
    line = trim(line.substr(kPrefix.size()));
    const std::size_t space = line.find(' ');
    if (space == std::string_view::npos) {
      continue;
    }
    // For example, "a=fingerprint:SHA-256 ab:cd" gives "sha-256" and "AB:CD".
    DtlsFingerprint fingerprint{asciiLower(trim(line.substr(0, space))), asciiUpper(trim(line.substr(space + 1)))};
    // Sections often repeat one fingerprint; it is kept once, in order of first appearance.
    if (std::find(result.begin(), result.end(), fingerprint) == result.end()) {
      result.push_back(std::move(fingerprint));
    }
  }
  return result;
}

std::optional<DtlsFingerprint> certificateFingerprint(std::string_view pem, std::string_view algorithm) {
  const EVP_MD* digest = digestNamed(algorithm);
  if (digest == nullptr || pem.empty()) {
    return std::nullopt;
  }
  // The BIO reads the caller's memory without copying it, and the explicit length means the text
  // needs no terminating null.
  std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())), &BIO_free);
  if (!bio) {
    return std::nullopt;
  }
  std::unique_ptr<X509, decltype(&X509_free)> certificate(PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr),
                                                          &X509_free);
  if (!certificate) {
    return std::nullopt;
  }
  unsigned char bytes[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (X509_digest(certificate.get(), digest, bytes, &length) != 1) {
    return std::nullopt;
  }
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string text;
  for (unsigned int index = 0; index < length; ++index) {
    if (index > 0) {
      text.push_back(':');
    }
    // High half first: the byte 0x0f becomes "0F", and the 32 bytes of SHA-256 become 95
    // characters with their colons.
    text.push_back(kHex[bytes[index] >> 4]);
    text.push_back(kHex[bytes[index] & 0x0f]);
  }
  return DtlsFingerprint{asciiLower(algorithm), text};
}

bool certificateMatches(std::string_view pem, const std::vector<DtlsFingerprint>& announced) {
  if (announced.empty()) {
    return false;
  }
  for (const DtlsFingerprint& expected : announced) {
    // The certificate is hashed anew with the algorithm of each entry. An entry with an
    // unsupported hash gives nullopt and is passed over, so a later one can still match.
    const auto actual = certificateFingerprint(pem, expected.algorithm);
    if (actual && *actual == expected) {
      return true;
    }
  }
  return false;
}

}  // namespace Orvo::Driftwing::Rtc
