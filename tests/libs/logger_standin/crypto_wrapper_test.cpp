/*
 * Checks the Base64 and file hashing functions of CryptoWrapper against Python's base64 module and
 * the sha256sum program. Input is random bytes of chosen lengths, written below a
 * TemporaryDirectory that each such test owns, so that the outside program can read it. Encoding
 * is compared with the judge and then decoded again, while a separate table lists texts and sizes
 * the decoder must refuse by throwing.
 */
#include "logger/crypto_wrapper.h"

#include "command_output.h"
#include "random_bytes.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Owns a fresh directory and deletes it with its contents when the test's scope ends, also when an
// ASSERT returns early. A constructor cannot use ASSERT, so failure to create it is thrown.
class TemporaryDirectory
{
public:
  TemporaryDirectory()
  {
    std::string pattern = (std::filesystem::temp_directory_path() / "crypto_wrapper_XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr)
      throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~TemporaryDirectory() { std::filesystem::remove_all(path_); }
  const std::filesystem::path& path() const { return path_; }

private:
  std::filesystem::path path_;
};

void writeRandomFile(const std::filesystem::path& file, const std::vector<unsigned char>& bytes)
{
  std::ofstream out(file, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Python's base64 module is the judge: one run encodes every sample, one per line.
TEST(CryptoWrapper, Base64MatchesPythonForManyLengths)
{
  TemporaryDirectory directory;
  std::vector<std::vector<unsigned char>> samples;
  for (std::size_t length = 0; length <= 130; ++length)
    samples.push_back(randomBytes(length, static_cast<unsigned>(length)));
  // 255 divides by three and needs no padding, 256 and 1000 leave one byte over and end in "==",
  // and 4097 leaves two and ends in "=".
  for (std::size_t length : {255u, 256u, 1000u, 4097u})
    samples.push_back(randomBytes(length, static_cast<unsigned>(length)));

  std::ostringstream hexLines;
  for (const auto& sample : samples) {
    for (unsigned char byte : sample) {
      char digits[3];
      std::snprintf(digits, sizeof digits, "%02x", byte);
      hexLines << digits;
    }
    hexLines << '\n';
  }
  const std::filesystem::path input = directory.path() / "samples.hex";
  std::ofstream(input) << hexLines.str();

  // An empty sample is a blank input line and makes the script print a blank line, so output lines
  // and samples stay in step.
  const std::string script =
      "import base64, sys\n"
      "for line in open(sys.argv[1]):\n"
      "    print(base64.b64encode(bytes.fromhex(line.strip())).decode())\n";
  std::istringstream expected(commandOutput("/usr/bin/python3 -c " + shellQuoted(script) + " " +
                                            shellQuoted(input.string())));
  for (const auto& sample : samples) {
    std::string line;
    ASSERT_TRUE(std::getline(expected, line));
    const std::string encoded = CryptoWrapper::base64Encode(sample);
    EXPECT_EQ(encoded, line) << "length " << sample.size();

    // The decoder takes the expected length from the size of this vector, so it must be sized
    // before the call.
    std::vector<unsigned char> decoded(sample.size());
    CryptoWrapper::base64DecodeFixedLength(encoded, decoded);
    EXPECT_EQ(decoded, sample) << "length " << sample.size();
  }
}

TEST(CryptoWrapper, RejectsInvalidOrWrongLengthText)
{
  // 32 bytes encode to 44 characters, the last one "=". Cutting four leaves 40 characters, which
  // decode to at most 30 bytes; cutting one leaves 43.
  const std::string key = CryptoWrapper::base64Encode(randomBytes(32, 1));
  struct Rejected
  {
    std::string text;
    std::size_t size;
  };
  const Rejected rejected[] = {
      {key, 64},                            // valid, but another length
      {key, 31},                            //
      {key.substr(0, key.size() - 4), 32},  // too short
      {key.substr(0, key.size() - 1), 32},  // not a multiple of four
      {"*" + key.substr(1), 32},            // outside the alphabet
      {key.substr(0, 20) + " " + key.substr(21), 32},
      {"====", 0},
      {"a===", 0},
      {"", 1},
  };
  for (const Rejected& r : rejected) {
    std::vector<unsigned char> output(r.size);
    EXPECT_THROW(CryptoWrapper::base64DecodeFixedLength(r.text, output), std::exception) << r.text;
  }
  std::vector<unsigned char> none;
  EXPECT_NO_THROW(CryptoWrapper::base64DecodeFixedLength("", none));
}

// sha256sum is the judge; sizes around the read chunk and the hash block.
TEST(CryptoWrapper, FileSha256MatchesSha256sum)
{
  TemporaryDirectory directory;
  // 55 bytes are the most that fit one hash block together with the padding byte and the
  // eight-byte length; 56 need a second block.
  for (std::size_t size : {0u, 1u, 55u, 56u, 64u, 65535u, 65536u, 65537u, 1048579u}) {
    const std::filesystem::path file = directory.path() / ("data" + std::to_string(size));
    writeRandomFile(file, randomBytes(size, static_cast<unsigned>(size) + 3));
    const std::string judged = commandOutput("sha256sum " + shellQuoted(file.string())).substr(0, 64);
    EXPECT_EQ(CryptoWrapper::calculateFileSha256(file), judged) << size;
    EXPECT_EQ(CryptoWrapper::calculateFileSha256(file), judged) << "again, " << size;
  }
}

TEST(CryptoWrapper, FileSha256OfMissingOrUnreadableFileThrows)
{
  TemporaryDirectory directory;
  EXPECT_THROW(CryptoWrapper::calculateFileSha256(directory.path() / "missing"), std::exception);
  // The directory exists but has no bytes to read; this must throw too, and not yield the digest
  // of empty input.
  EXPECT_THROW(CryptoWrapper::calculateFileSha256(directory.path()), std::exception);
}

} // namespace
