/*
 * Writes and reads signed update metadata: the signature on the first line, then a JSON document
 * with a single "v1" object. The signature covers exactly the bytes after the first newline, so
 * changing even white space there invalidates it. Reading goes in a fixed order of signature,
 * nesting depth, parsing and fields, and a failure at any of these steps is logged and gives a
 * null pointer.
 */
#include "log.h"
#include "metadata_serialization.h"

#include <boost/property_tree/json_parser.hpp>
#include <boost/property_tree/ptree.hpp>

#include <cctype>
#include <sstream>
#include <stdexcept>

namespace Updates {

namespace {

namespace pt = boost::property_tree;

// Optional surrounding white space around decimal digits only.
std::uint64_t parseFileSize(const std::string& text)
{
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && std::isspace(static_cast<unsigned char>(text[begin])))
    ++begin;
  while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1])))
    --end;
  if (begin == end)
    throw std::invalid_argument("file_size is not a decimal number: " + text);
  std::uint64_t value = 0;
  for (std::size_t k = begin; k < end; ++k) {
    const char c = text[k];
    // Signs are refused as well, so "-1" cannot wrap around to a huge size.
    if (c < '0' || c > '9')
      throw std::invalid_argument("file_size is not a decimal number: " + text);
    const auto digit = static_cast<std::uint64_t>(c - '0');
    // Tested before multiplying, because the product itself could wrap. For UINT64_MAX,
    // 18446744073709551615, the last digit 5 meets value 1844674407370955161, which equals the
    // limit and passes; a last digit 6 lowers the limit by one and throws.
    if (value > (UINT64_MAX - digit) / 10)
      throw std::invalid_argument("file_size is out of range: " + text);
    value = value * 10 + digit;
  }
  return value;
}

// The JSON reader recurses per nesting level, so a hostile document could exhaust the stack; the metadata
// is two levels deep.
constexpr int kMaxJsonDepth = 32;

// Only counts brackets outside strings and leaves malformed JSON to the parser. {"a":"[["} has
// depth 1, since the brackets in the string do not count.
void checkJsonDepth(std::string_view payload)
{
  int depth = 0;
  bool inString = false;
  bool escaped = false;
  for (const char c : payload) {
    if (inString) {
      // The character after a backslash is skipped, so an escaped quote does not end the string.
      if (escaped)
        escaped = false;
      else if (c == '\\')
        escaped = true;
      else if (c == '"')
        inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '{' || c == '[') {
      if (++depth > kMaxJsonDepth)
        throw std::invalid_argument("JSON nesting is too deep");
    } else if ((c == '}' || c == ']') && depth > 0) {
      // The guard on this branch keeps surplus closing brackets from pushing the count below zero,
      // which would allow deeper nesting later.
      --depth;
    }
  }
}

} // namespace

// The signer is held by reference and must outlive the serializer.
JsonMetadataSerializer::JsonMetadataSerializer(const MetadataSigner& signer) : signer(signer) {}

std::string JsonMetadataSerializer::serialize(const Metadata& metadata) const
{
  pt::ptree v1;
  v1.put("file_hash", metadata.fileHash());
  v1.put("file_size", std::to_string(metadata.fileSize()));
  v1.put("version_number", metadata.versionNumber().toString());
  v1.put("version_string", metadata.versionString());
  v1.put("package_file_name", metadata.packageFileName());
  v1.put("updater_path", metadata.updaterPath());
  pt::ptree root;
  root.add_child("v1", v1);
  std::ostringstream payload;
  pt::write_json(payload, root, true);
  // The same string is signed and returned; writing the tree a second time for the output would
  // risk bytes that differ from the signed ones.
  const std::string text = payload.str();
  // The reader splits at the first newline, so the signature must not contain one; the payload
  // may.
  return signer.signMetadata(text) + '\n' + text;
}

JsonMetadataDeserializer::JsonMetadataDeserializer(const SignatureVerifier& verifier) : verifier(verifier) {}

MetadataPtr JsonMetadataDeserializer::validateAndDeserialize(const std::string& text) const
{
  try {
    // Without a newline the whole text is taken as the signature and the payload is empty.
    const std::size_t lineEnd = text.find('\n');
    const std::string signature = text.substr(0, lineEnd);
    const std::string_view payload =
        lineEnd == std::string::npos ? std::string_view() : std::string_view(text).substr(lineEnd + 1);

    // Only signed bytes reach the JSON reader.
    if (!verifier.verifyMetadataSignature(payload, signature)) {
      NEXVER_LOG(error, "Signature verification failed");
      return {};
    }

    checkJsonDepth(payload);
    pt::ptree root;
    std::istringstream stream{std::string(payload)};
    pt::read_json(stream, root);
    const pt::ptree& v1 = root.get_child("v1");

    // get_child throws when a field is absent, so each of these fields is required.
    std::string fileHash = v1.get_child("file_hash").data();
    const std::uint64_t fileSize = parseFileSize(v1.get_child("file_size").data());
    const Version versionNumber(v1.get_child("version_number").data());
    std::string versionString = v1.get_child("version_string").data();
    std::string packageFileName = v1.get_child("package_file_name").data();
    std::string updaterPath = v1.get_child("updater_path").data();
    return std::make_shared<const Metadata>(std::move(fileHash), fileSize, versionNumber, std::move(versionString),
                                            std::move(packageFileName), std::move(updaterPath));
  } catch (const std::exception& e) {
    NEXVER_LOG(error, "Failed to parse JSON: ", e.what());
    // A bad signature and a bad document look the same to the caller; only the log tells them
    // apart.
    return {};
  }
}

} // namespace Updates
