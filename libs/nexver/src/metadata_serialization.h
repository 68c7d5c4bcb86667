#pragma once

#include "metadata.h"
#include "metadata_signer.h"

#include <string>

namespace Updates {

// Metadata to signed text: the signature line, a line feed, then the signed JSON payload.
class MetadataSerializer
{
public:
  virtual ~MetadataSerializer() = default;
  virtual std::string serialize(const Metadata& metadata) const = 0;
};

// Signed text to metadata; empty on any failure, never throws.
class MetadataDeserializer
{
public:
  virtual ~MetadataDeserializer() = default;
  virtual MetadataPtr validateAndDeserialize(const std::string& text) const = 0;
};

class JsonMetadataSerializer : public MetadataSerializer
{
public:
  // The signer must outlive the serializer.
  explicit JsonMetadataSerializer(const MetadataSigner& signer);
  std::string serialize(const Metadata& metadata) const override;

private:
  const MetadataSigner& signer;
};

class JsonMetadataDeserializer : public MetadataDeserializer
{
public:
  // The verifier must outlive the deserializer.
  explicit JsonMetadataDeserializer(const SignatureVerifier& verifier);
  // Checks the payload's signature, and only then parses it and reads the fields.
  MetadataPtr validateAndDeserialize(const std::string& text) const override;

private:
  const SignatureVerifier& verifier;
};

} // namespace Updates
