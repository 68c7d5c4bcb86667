#include "ed25519.h"
#include "gzip.h"
#include "metadata_decompressor.h"

#include "nexver_test_support.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <random>
#include <stdexcept>

using namespace Updates::Ed25519;
using Level = LoggerCapture::Level;
using nexver_test::run;

namespace {

std::pair<std::string, std::string> keyPair()
{
  std::string publicKey, privateKey;
  generateEd25519KeyPair(publicKey, privateKey);
  return {publicKey, privateKey};
}

std::string trimmed(std::string text)
{
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
    text.pop_back();
  return text;
}

TEST(NexverEd25519, GeneratedPairSignsAndVerifiesAndOtherPairRejects)
{
  const auto [publicKey, privateKey] = keyPair();
  EXPECT_EQ(publicKey.size(), 44u);
  EXPECT_EQ(privateKey.size(), 44u);
  const Ed25519MetadataSigner signer(privateKey);
  const std::string signature = signer.signMetadata("payload bytes");
  EXPECT_EQ(signature.size(), 88u);
  EXPECT_TRUE(Ed25519SignatureVerifier(publicKey).verifyMetadataSignature("payload bytes", signature));

  LoggerCapture capture;
  EXPECT_FALSE(Ed25519SignatureVerifier(keyPair().first).verifyMetadataSignature("payload bytes", signature));
  EXPECT_FALSE(Ed25519SignatureVerifier(publicKey).verifyMetadataSignature("payload bytes!", signature));
  EXPECT_EQ(nexver_test::countLogged(capture, Level::Error, "Ed25519 signature verification failed"), 2u);
}

TEST(NexverEd25519, EmptyDataSignsAndVerifiesOnlyAgainstEmptyData)
{
  const auto [publicKey, privateKey] = keyPair();
  const std::string signature = Ed25519MetadataSigner(privateKey).signMetadata("");
  const Ed25519SignatureVerifier verifier(publicKey);
  EXPECT_TRUE(verifier.verifyMetadataSignature("", signature));
  LoggerCapture capture;
  EXPECT_FALSE(verifier.verifyMetadataSignature(std::string_view("\0", 1), signature));
}

TEST(NexverEd25519, KeyTextsOfAnotherLengthAreRefused)
{
  for (const std::string& text :
       std::vector<std::string>{"", "AAAA", "not base64 at all!", std::string(43, 'A') + "=" + "AAAA"}) {
    SCOPED_TRACE(text);
    LoggerCapture capture;
    try {
      Ed25519SignatureVerifier verifier(text);
      ADD_FAILURE() << "public key accepted";
    } catch (const std::invalid_argument& e) {
      EXPECT_EQ(std::string(e.what()), "Invalid Ed25519 public key");
    }
    try {
      Ed25519MetadataSigner signer(text);
      ADD_FAILURE() << "private key accepted";
    } catch (const std::invalid_argument& e) {
      EXPECT_EQ(std::string(e.what()), "Invalid Ed25519 private key");
    }
    EXPECT_TRUE(nexver_test::logged(capture, Level::Error, "Invalid Ed25519 public key: "));
    EXPECT_TRUE(nexver_test::logged(capture, Level::Error, "Invalid Ed25519 private key: "));
  }
}

TEST(NexverEd25519, SignatureTextOfAnotherLengthIsFalseNotAnException)
{
  const auto [publicKey, privateKey] = keyPair();
  const Ed25519SignatureVerifier verifier(publicKey);
  for (const std::string& signature : {std::string(), std::string("AAAA"), publicKey}) {
    LoggerCapture capture;
    EXPECT_FALSE(verifier.verifyMetadataSignature("data", signature));
    EXPECT_TRUE(nexver_test::logged(capture, Level::Error, "Signature verification failed: "));
  }
}

// The openssl program is the independent judge: pure Ed25519 over the raw bytes both ways.
TEST(NexverEd25519, InteroperatesWithTheOpensslProgram)
{
  nexver_test::TemporaryDirectory directory;
  const std::string dir = directory.path().string();
  run("cd '" + dir + "' && openssl genpkey -algorithm ed25519 -out key.pem 2>/dev/null && "
      "openssl pkey -in key.pem -pubout -out pub.pem");
  const std::string privateKey =
      trimmed(run("cd '" + dir + "' && openssl pkey -in key.pem -outform DER | tail -c 32 | base64 -w0"));
  const std::string publicKey =
      trimmed(run("cd '" + dir + "' && openssl pkey -in key.pem -pubout -outform DER | tail -c 32 | base64 -w0"));
  const std::string payload = "{\n    \"v1\": {}\n}\n";
  nexver_test::writeFile(directory.path() / "payload", payload);

  run("cd '" + dir + "' && openssl pkeyutl -sign -inkey key.pem -rawin -in payload -out theirs.sig");
  const std::string theirs = trimmed(run("base64 -w0 '" + dir + "/theirs.sig'"));
  EXPECT_TRUE(Ed25519SignatureVerifier(publicKey).verifyMetadataSignature(payload, theirs));

  const std::string ours = Ed25519MetadataSigner(privateKey).signMetadata(payload);
  EXPECT_EQ(ours, theirs); // Ed25519 signatures are deterministic
  nexver_test::writeFile(directory.path() / "ours.b64", ours + "\n");
  run("cd '" + dir + "' && base64 -d ours.b64 > ours.sig && "
      "openssl pkeyutl -verify -pubin -inkey pub.pem -rawin -in payload -sigfile ours.sig >/dev/null");
}

std::span<const std::uint8_t> bytes(const std::vector<std::uint8_t>& data)
{
  return {data.data(), data.size()};
}

std::string randomText(std::size_t size)
{
  std::mt19937 engine(static_cast<unsigned>(size));
  std::string text(size, '\0');
  for (char& c : text)
    c = static_cast<char>('a' + engine() % 26);
  return text;
}

TEST(NexverGzip, RoundTripsAndIsARealGzipStream)
{
  for (const std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{16384}, std::size_t{3 * 16384},
                                 std::size_t{100000}}) {
    SCOPED_TRACE(size);
    const std::string text = randomText(size);
    const auto compressed = Archive::Gzip::compressString(text);
    ASSERT_GE(compressed.size(), 2u);
    EXPECT_EQ(compressed[0], 0x1f);
    EXPECT_EQ(compressed[1], 0x8b);
    EXPECT_EQ(Archive::Gzip::decompressString(bytes(compressed), size), text);
  }
}

TEST(NexverGzip, GunzipReadsWhatWeWrite)
{
  nexver_test::TemporaryDirectory directory;
  const auto compressed = Archive::Gzip::compressString("hello gzip\n");
  nexver_test::writeFile(directory.path() / "a.gz", std::string(compressed.begin(), compressed.end()));
  EXPECT_EQ(run("gzip -dc '" + (directory.path() / "a.gz").string() + "'"), "hello gzip\n");
}

TEST(NexverGzip, MaximumSizeEmptyInputZlibAndTruncatedStreams)
{
  const std::string text = randomText(40000);
  const auto compressed = Archive::Gzip::compressString(text);
  try {
    Archive::Gzip::decompressString(bytes(compressed), 39999);
    ADD_FAILURE() << "size bound ignored";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()), "Decompressed data exceeds maximum size");
  }
  try {
    Archive::Gzip::decompressString({}, 100);
    ADD_FAILURE() << "empty input accepted";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()), "zlib inflate error");
  }

  uLongf zlibSize = compressBound(static_cast<uLong>(text.size()));
  std::vector<std::uint8_t> zlibStream(zlibSize);
  ASSERT_EQ(compress2(zlibStream.data(), &zlibSize, reinterpret_cast<const Bytef*>(text.data()),
                      static_cast<uLong>(text.size()), 6),
            Z_OK);
  zlibStream.resize(zlibSize);
  EXPECT_EQ(Archive::Gzip::decompressString(bytes(zlibStream), text.size()), text);

  const std::vector<std::uint8_t> half(compressed.begin(), compressed.begin() + static_cast<long>(compressed.size() / 2));
  const std::string leading = Archive::Gzip::decompressString(bytes(half), text.size());
  EXPECT_LT(leading.size(), text.size());
  EXPECT_EQ(text.compare(0, leading.size(), leading), 0);

  std::vector<std::uint8_t> garbage(100, 0x42);
  EXPECT_THROW(Archive::Gzip::decompressString(bytes(garbage), 1000), std::runtime_error);
}

TEST(NexverGzipMetadataDecompressor, RefusesAGzipBombBeyondTheMetadataBound)
{
  const std::string big(Updates::kMaxMetadataTextSize + 1, ' ');
  const auto compressed = Archive::Gzip::compressString(big);
  EXPECT_LT(compressed.size(), 10000u);
  EXPECT_THROW(Updates::GzipMetadataDecompressor().decompress(bytes(compressed)), std::runtime_error);
  const std::string fits(Updates::kMaxMetadataTextSize, ' ');
  EXPECT_EQ(Updates::GzipMetadataDecompressor().decompress(bytes(Archive::Gzip::compressString(fits))).size(),
            fits.size());
}

} // namespace
