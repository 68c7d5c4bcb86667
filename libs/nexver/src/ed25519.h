#pragma once

#include "metadata_signer.h"

#include <array>
#include <string>

namespace Updates::Ed25519 {

// Replaces both texts with the Base64 of a fresh raw 32-byte public and private key. Throws
// std::runtime_error; the texts are written only when both keys were obtained.
void generateEd25519KeyPair(std::string& publicKey, std::string& privateKey);

class Ed25519MetadataSigner : public MetadataSigner
{
public:
  // Throws std::invalid_argument (after logging the reason) unless the text is the Base64 of 32 bytes.
  explicit Ed25519MetadataSigner(const std::string& privateKeyBase64);
  ~Ed25519MetadataSigner() override;
  std::string signMetadata(const std::string_view& data) const override;

private:
  std::array<unsigned char, 32> privateKey{};
};

class Ed25519SignatureVerifier : public SignatureVerifier
{
public:
  // Throws std::invalid_argument (after logging the reason) unless the text is the Base64 of 32 bytes.
  explicit Ed25519SignatureVerifier(const std::string& publicKeyBase64);
  // Pure Ed25519 over exactly `data`; every rejection is logged once, nothing throws.
  bool verifyMetadataSignature(const std::string_view& data, const std::string& signature) const override;

private:
  std::array<unsigned char, 32> publicKey{};
};

} // namespace Updates::Ed25519
