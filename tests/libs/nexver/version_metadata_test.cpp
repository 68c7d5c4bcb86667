/*
 * Checks how version texts are parsed and ordered, which metadata values are refused, and how
 * signed metadata is written and read back. A metadata text is one signature line, a line feed,
 * and then the JSON payload that the signature covers. The fixture signs payloads with a key pair
 * of its own and passes the text to read(), which verifies it before parsing. Refused values throw
 * from Version and Metadata, while read() returns a null pointer and logs the reason, so the
 * reader tests look at the captured log as well as the result.
 */
#include "ed25519.h"
#include "metadata.h"
#include "metadata_serialization.h"
#include "version.h"

#include "nexver_test_support.h"

#include <gtest/gtest.h>

#include <boost/property_tree/json_parser.hpp>

#include <sstream>
#include <stdexcept>

using Updates::Metadata;
using Updates::Version;
using Level = LoggerCapture::Level;

namespace {

struct ParseCase
{
  std::string text;
  Version expected;
};

TEST(NexverVersion, ParsesFourParts)
{
  // Each part is read as a leading integer: white space and a plus sign before the digits are
  // skipped and letters after them ignored, so " 7.+8.-9.10rc" gives 7, 8, -9, 10. The fourth row
  // holds both ends of the 32-bit range.
  const std::vector<ParseCase> cases = {
      {"1.2.3.4", {1, 2, 3, 4}},
      {" 7.+8.-9.10rc", {7, 8, -9, 10}},
      {"0.0.0.0", {0, 0, 0, 0}},
      {"2147483647.0.0.-2147483648", {2147483647, 0, 0, -2147483648}},
      {"1.20.3.4001", {1, 20, 3, 4001}},
      {"4beta.1.1.1", {4, 1, 1, 1}},
  };
  for (const auto& [text, expected] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(Version(text), expected);
  }
}

TEST(NexverVersion, RejectsMalformedTextsNamingThePiece)
{
  // The count of parts is checked before their content, so an empty text is reported as a wrong
  // count. 2147483648 is one above the largest 32-bit int. The last message ends in two blanks:
  // its own, and the part that is just a blank.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"1.2.3", "Version string must have 4 parts separated by '.'"},
      {"1.2.3.4.5", "Version string must have 4 parts separated by '.'"},
      {"", "Version string must have 4 parts separated by '.'"},
      {"1..3.4", "Version part is not a valid integer: "},
      {"1.2.x.4", "Version part is not a valid integer: x"},
      {"2147483648.0.0.0", "Version part is not a valid integer: 2147483648"},
      {"1.2.3. ", "Version part is not a valid integer:  "},
  };
  for (const auto& [text, message] : cases) {
    SCOPED_TRACE(text);
    try {
      Version parsed(text);
      // Reached only when the constructor did not throw; without it an accepted text would pass
      // unnoticed.
      ADD_FAILURE() << "accepted " << parsed.toString();
    } catch (const std::invalid_argument& e) {
      EXPECT_EQ(std::string(e.what()), message);
    }
  }
}

TEST(NexverVersion, TextRoundTripsAndKeepsSigns)
{
  // Writing normalises: the blank, the plus sign and the "rc" are gone, so different texts can
  // stand for one version.
  EXPECT_EQ(Version(" 7.+8.-9.10rc").toString(), "7.8.-9.10");
  for (const Version& version : {Version(1, 2, 3, 4), Version(-1, 0, 2147483647, -2147483648)})
    EXPECT_EQ(Version(version.toString()), version);
}

TEST(NexverVersion, OrdersPartByPart)
{
  struct Case
  {
    Version lower;
    Version higher;
  };
  // The first differing part decides, by number and not by text: 10 beats 3 in the first pair
  // although "10" sorts before "3", and the lower fourth part no longer counts. Negative parts
  // sort below zero.
  const std::vector<Case> cases = {
      {{1, 2, 3, 4}, {1, 2, 10, 0}}, {{1, 2, 3, -1}, {1, 2, 3, 4}}, {{1, 2, 3, 4}, {1, 2, 3, 5}},
      {{0, 99, 99, 99}, {1, 0, 0, 0}}, {{-1, 0, 0, 0}, {0, 0, 0, 0}},
  };
  for (const auto& [lower, higher] : cases) {
    SCOPED_TRACE(lower.toString() + " < " + higher.toString());
    EXPECT_LT(lower, higher);
    EXPECT_GT(higher, lower);
    // The order is strict: a version is not greater than itself.
    EXPECT_FALSE(lower > lower);
    EXPECT_EQ(lower, Version(lower.toString()));
  }
}

TEST(NexverMetadata, ChecksItsInvariantsInOrder)
{
  struct Case
  {
    std::string hash;
    std::uint64_t size;
    std::string packageName;
    std::string message;
  };
  // The first three rows each mend just the fault reported by the row before, which pins the order
  // of the checks: hash, then size, then package name. The remaining rows hold names with a slash,
  // a backslash or only "..", all refused with one message.
  const std::vector<Case> cases = {
      {"", 0, "", "Metadata: fileHash cannot be empty"},
      {"h", 0, "", "Metadata: fileSize cannot be zero"},
      {"h", 1, "", "Metadata: packageFileName cannot be empty"},
      {"h", 1, "../evil.zip", "Metadata: packageFileName must be a plain file name"},
      {"h", 1, "/tmp/evil.zip", "Metadata: packageFileName must be a plain file name"},
      {"h", 1, "..", "Metadata: packageFileName must be a plain file name"},
      {"h", 1, "dir\\evil.zip", "Metadata: packageFileName must be a plain file name"},
  };
  for (const auto& c : cases) {
    // The package name is part of the trace because several rows share a message.
    SCOPED_TRACE(c.message + " / " + c.packageName);
    try {
      Metadata(c.hash, c.size, Version(1, 0, 0, 0), "", c.packageName, "");
      ADD_FAILURE() << "accepted";
    } catch (const std::invalid_argument& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
  // An empty version string, an empty updater path and a default version are accepted. Two dots
  // inside a longer name do not make it a path.
  EXPECT_NO_THROW(Metadata("h", 1, Version(), "", "a..b.zip", ""));
}

class NexverMetadataFormat : public ::testing::Test
{
protected:
  // The key pair has to be generated first, since the signer takes the private key and the
  // verifier the public one. Coming from one pair, they make read() accept what signedText()
  // signs.
  NexverMetadataFormat()
  {
    Updates::Ed25519::generateEd25519KeyPair(publicKey, privateKey);
    signer = std::make_unique<Updates::Ed25519::Ed25519MetadataSigner>(privateKey);
    verifier = std::make_unique<Updates::Ed25519::Ed25519SignatureVerifier>(publicKey);
  }

  // The quotes and slashes in these values are there because the JSON writer has to escape them.
  Metadata sample() const
  {
    return Metadata("ab12cd", 4096, Version(1, 20, 3, 4001), "1.20 \"final\"/beta", "Package-1.20.zip",
                    "desktop_cpp_modules/Updater.exe");
  }

  // Signs a hand-written payload the way the serializer does.
  std::string signedText(const std::string& payload) const { return signer->signMetadata(payload) + "\n" + payload; }

  // Gives a null pointer for a refused text; the cause is found only in the log.
  Updates::MetadataPtr read(const std::string& text) const
  {
    return Updates::JsonMetadataDeserializer(*verifier).validateAndDeserialize(text);
  }

  std::string publicKey;
  std::string privateKey;
  std::unique_ptr<Updates::Ed25519::Ed25519MetadataSigner> signer;
  std::unique_ptr<Updates::Ed25519::Ed25519SignatureVerifier> verifier;
};

TEST_F(NexverMetadataFormat, WritesTheIndentedShapeAndReadsItBack)
{
  const std::string text = Updates::JsonMetadataSerializer(*signer).serialize(sample());
  const std::size_t lineEnd = text.find('\n');
  ASSERT_NE(lineEnd, std::string::npos);
  // 64 bytes make 21 full groups of three and one padded group, and 22 groups of four characters
  // are 88.
  EXPECT_EQ(lineEnd, 88u); // Base64 of 64 bytes
  const std::string payload = text.substr(lineEnd + 1);
  // The whole payload is compared, so a change in member order, indentation, the size written as a
  // string, the escaped slashes or the closing line feed shows up here. The signature covers these
  // exact bytes.
  EXPECT_EQ(payload, "{\n"
                     "    \"v1\": {\n"
                     "        \"file_hash\": \"ab12cd\",\n"
                     "        \"file_size\": \"4096\",\n"
                     "        \"version_number\": \"1.20.3.4001\",\n"
                     "        \"version_string\": \"1.20 \\\"final\\\"\\/beta\",\n"
                     "        \"package_file_name\": \"Package-1.20.zip\",\n"
                     "        \"updater_path\": \"desktop_cpp_modules\\/Updater.exe\"\n"
                     "    }\n"
                     "}\n");

  const Updates::MetadataPtr metadata = read(text);
  ASSERT_TRUE(metadata);
  EXPECT_EQ(metadata->fileHash(), "ab12cd");
  EXPECT_EQ(metadata->fileSize(), 4096u);
  EXPECT_EQ(metadata->versionNumber(), Version(1, 20, 3, 4001));
  EXPECT_EQ(metadata->versionString(), "1.20 \"final\"/beta");
  EXPECT_EQ(metadata->packageFileName(), "Package-1.20.zip");
  EXPECT_EQ(metadata->updaterPath(), "desktop_cpp_modules/Updater.exe");
}

TEST_F(NexverMetadataFormat, AnyChangedPayloadByteFailsTheSignature)
{
  const std::string text = Updates::JsonMetadataSerializer(*signer).serialize(sample());
  const std::size_t payloadStart = text.find('\n') + 1;
  // The offsets hit a blank of the indentation, the "s" in the "file_hash" key, and the final line
  // feed.
  for (const std::size_t offset : {payloadStart + 2, payloadStart + 30, text.size() - 1}) {
    SCOPED_TRACE(offset);
    std::string tampered = text;
    // The new byte differs from the old one at each offset: blank to tab, line feed to blank,
    // letter to X. An unchanged byte would leave the signature valid.
    tampered[offset] = tampered[offset] == ' ' ? '\t' : (tampered[offset] == '\n' ? ' ' : 'X');
    LoggerCapture capture;
    const auto result = read(tampered);
    if (result) {
      ADD_FAILURE() << "tampered metadata accepted";
      continue;
    }
    // A change that keeps the JSON valid reaches the signature check; one that breaks it fails parsing.
    EXPECT_TRUE(nexver_test::logged(capture, Level::Error, "Signature verification failed") ||
                nexver_test::logged(capture, Level::Error, "Failed to parse JSON: "));
  }

  // A white-space change keeps the JSON valid, so the signature check is what refuses it.
  std::string spaced = text;
  // The blank goes in right after the opening brace; the signature line stays as it was.
  spaced.insert(payloadStart + 1, " ");
  LoggerCapture capture;
  EXPECT_FALSE(read(spaced));
  EXPECT_TRUE(nexver_test::logged(capture, Level::Error, "Ed25519 signature verification failed"));
  EXPECT_TRUE(nexver_test::logged(capture, Level::Error, ": Signature verification failed"));
}

TEST_F(NexverMetadataFormat, RejectsWithTheRightLine)
{
  // A payload the reader would accept. The rows built from it change one thing each, so the logged
  // line can be put down to that change.
  const std::string good = "{\"v1\": {\"file_hash\": \"h\", \"file_size\": \"10\", \"version_number\": "
                           "\"1.2.3.4\", \"version_string\": \"\", \"package_file_name\": \"p.zip\", "
                           "\"updater_path\": \"\"}}";
  struct Case
  {
    std::string name;
    std::string text;
    std::string line;
  };
  // Replaces the first match only. The searched text must occur in the good payload, otherwise
  // find() gives npos and replace() throws. The quotes in "\"10\"" tie the match to the size
  // value.
  auto replaced = [&good](const std::string& from, const std::string& to) {
    std::string text = good;
    text.replace(text.find(from), from.size(), to);
    return text;
  };
  // The two rows with 40000 brackets show the order of work: unsigned, the text fails at the
  // signature; signed, it gets as far as the nesting limit. 33 arrays inside the outer object are
  // 34 levels and already too deep. Messages thrown by Version and Metadata come back behind
  // "Failed to parse JSON: ".
  const std::vector<Case> cases = {
      // Nothing unsigned reaches the JSON reader.
      {"no line feed", "just one line", "Signature verification failed"},
      {"unsigned deep nesting", "AAAA\n" + std::string(40000, '['), "Signature verification failed"},
      {"signed deep nesting", signedText(std::string(40000, '[')), "Failed to parse JSON: JSON nesting is too deep"},
      {"signed nesting beyond the limit", signedText("{\"v1\": " + std::string(33, '[') + std::string(33, ']') + "}"),
       "Failed to parse JSON: JSON nesting is too deep"},
      {"bad signature line", "AAAA\n" + good, "Signature verification failed"},
      {"other key", Updates::Ed25519::Ed25519MetadataSigner([] {
                      // Signs with the private key of a second pair whose public key is dropped,
                      // so the signature is well formed but does not belong to the fixture's
                      // verifier.
                      std::string pub, priv;
                      Updates::Ed25519::generateEd25519KeyPair(pub, priv);
                      return priv;
                    }())
                            .signMetadata(good) +
                        "\n" + good,
       "Signature verification failed"},
      {"no v1", signedText("{\"v2\": {}}"), "Failed to parse JSON: No such node (v1)"},
      {"no updater_path", signedText(replaced(", \"updater_path\": \"\"", "")),
       "Failed to parse JSON: No such node (updater_path)"},
      {"size with letters", signedText(replaced("\"10\"", "\"10kb\"")), "Failed to parse JSON: "},
      {"zero size", signedText(replaced("\"10\"", "\"0\"")), "Failed to parse JSON: Metadata: fileSize cannot be zero"},
      {"three-part version", signedText(replaced("1.2.3.4", "1.2.3")),
       "Failed to parse JSON: Version string must have 4 parts separated by '.'"},
      {"package path", signedText(replaced("p.zip", "../p.zip")),
       "Failed to parse JSON: Metadata: packageFileName must be a plain file name"},
      {"trailing garbage", signedText(good + " x"), "Failed to parse JSON: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new capture for each row keeps a line logged for an earlier row from satisfying this one.
    LoggerCapture capture;
    EXPECT_FALSE(read(c.text));
    EXPECT_TRUE(nexver_test::logged(capture, Level::Error, c.line)) << ::testing::PrintToString(nexver_test::lines(capture));
  }
}

TEST_F(NexverMetadataFormat, ReaderToleratesNumbersWhiteSpaceAndExtraMembers)
{
  // The payload starts with a UTF-8 byte order mark and blanks, gives the size as a bare number
  // where the serializer writes a string, has unknown members on both levels and ends in extra
  // line feeds. All of it is signed, so nothing is trimmed before verification.
  const std::string payload = "\xEF\xBB\xBF  {\"extra\": 1, \"v1\": {\"file_hash\": \"h\", \"file_size\": 4096, "
                              "\"version_number\": \"1.2.3.4\", \"version_string\": \"\", \"package_file_name\": "
                              "\"p.zip\", \"updater_path\": \"\", \"more\": [1, 2]}}\n\n";
  const auto metadata = read(signedText(payload));
  ASSERT_TRUE(metadata);
  EXPECT_EQ(metadata->fileSize(), 4096u);
  EXPECT_EQ(metadata->versionString(), "");
  EXPECT_EQ(metadata->updaterPath(), "");
}

} // namespace

namespace {

TEST_F(NexverMetadataFormat, ControlCharactersAreEscapedAndUtf8IsKept)
{
  const Metadata metadata("h", 1, Version(1, 0, 0, 0), "Spring \xE2\x80\x93 \x01\t\\", "p.zip", "");
  const std::string text = Updates::JsonMetadataSerializer(*signer).serialize(metadata);
  EXPECT_NE(text.find("\"version_string\": \"Spring \xE2\x80\x93 \\u0001\\t\\\\\""), std::string::npos) << text;
  const auto back = read(text);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->versionString(), "Spring \xE2\x80\x93 \x01\t\\");
}

} // namespace
