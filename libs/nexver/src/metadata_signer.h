#pragma once

#include <string>
#include <string_view>

namespace Updates {

// Signs metadata payloads for the publishing side.
class MetadataSigner
{
public:
  virtual ~MetadataSigner() = default;
  // The Base64 text of the signature of `data`.
  virtual std::string signMetadata(const std::string_view& data) const = 0;
};

// Checks metadata payloads against their signature text.
class SignatureVerifier
{
public:
  virtual ~SignatureVerifier() = default;
  virtual bool verifyMetadataSignature(const std::string_view& data, const std::string& signature) const = 0;
};

} // namespace Updates
