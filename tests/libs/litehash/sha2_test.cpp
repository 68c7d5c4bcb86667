/*
 * Checks the SHA-256, SHA-384 and SHA-512 functions of litehash against the coreutils programs,
 * against digests written into the tests, and against the state left in the context. A table of
 * Algorithm rows lets one loop compare all three hashes, each sample being hashed in a single call
 * and again through Init, Update and End. The samples are first written to files, because the
 * judging program reads files, and its output lines are then matched to the samples by order
 * alone. The other tests pin null and empty arguments, the cleared context after finishing, a
 * single block transform, and the process stopping on a broken call.
 */
#include "litehash/litehash.h"

#include "command_output.h"
#include "random_bytes.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

struct Algorithm
{
  const char* judge; // the coreutils program that judges it
  // Two characters per digest byte, so 64 for the 32 bytes of SHA-256. It also cuts the file name
  // off the judge's output line.
  std::size_t hexLength;
  std::function<std::string(const std::vector<uint8_t>&)> oneShot;
  // Fed in chunks of random sizes (zero-length chunks included), finished with _End.
  std::function<std::string(const std::vector<uint8_t>&, std::mt19937&)> chunks;
};

// Context appears in no parameter, so the caller must name it; the three function types are
// deduced. Empty data skips the loop, and End then follows Init directly.
template <typename Context, typename Init, typename Update, typename End>
std::string inChunks(const std::vector<uint8_t>& data, std::mt19937& engine, Init init, Update update, End end,
                     std::size_t hexLength)
{
  Context context;
  init(&context);
  std::size_t offset = 0;
  while (offset < data.size()) {
    // The draw is 0 to 299, so a chunk may be empty, stop inside a block or span several. For 400
    // bytes, draws of 250, 0 and 299 give chunks of 250, 0 and 150.
    const std::size_t chunk = std::min<std::size_t>(engine() % 300, data.size() - offset);
    update(&context, data.data() + offset, chunk);
    offset += chunk;
  }
  // The extra character takes the terminating zero that End writes, and the resize drops it again.
  // Were End to write too little, an 'x' would remain and the comparison would fail.
  std::string text(hexLength + 1, 'x');
  end(&context, text.data());
  text.resize(hexLength);
  return text;
}

std::vector<Algorithm> algorithms()
{
  return {
      {"sha256sum", 64,
       [](const std::vector<uint8_t>& d) {
         char text[SHA256_DIGEST_STRING_LENGTH];
         SHA256_Data(d.data(), d.size(), text);
         return std::string(text);
       },
       [](const std::vector<uint8_t>& d, std::mt19937& e) {
         return inChunks<SHA256_CTX>(d, e, SHA256_Init, SHA256_Update, SHA256_End, 64);
       }},
      {"sha384sum", 96,
       [](const std::vector<uint8_t>& d) {
         char text[SHA384_DIGEST_STRING_LENGTH];
         SHA384_Data(d.data(), d.size(), text);
         return std::string(text);
       },
       [](const std::vector<uint8_t>& d, std::mt19937& e) {
         return inChunks<SHA384_CTX>(d, e, SHA384_Init, SHA384_Update, SHA384_End, 96);
       }},
      {"sha512sum", 128,
       [](const std::vector<uint8_t>& d) {
         char text[SHA512_DIGEST_STRING_LENGTH];
         SHA512_Data(d.data(), d.size(), text);
         return std::string(text);
       },
       [](const std::vector<uint8_t>& d, std::mt19937& e) {
         return inChunks<SHA512_CTX>(d, e, SHA512_Init, SHA512_Update, SHA512_End, 128);
       }},
  };
}

// Every length up to three blocks of SHA-512 and a few large ones, judged by coreutils.
TEST(Sha2, AgreesWithCoreutils)
{
  // mkdtemp overwrites the six X in place, so it needs a writable string, and the directory name
  // is read from it only afterwards.
  std::string pattern = (std::filesystem::temp_directory_path() / "litehash_sha2_XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const std::filesystem::path directory = pattern;

  std::vector<std::vector<uint8_t>> samples;
  for (std::size_t length = 0; length <= 400; ++length)
    samples.push_back(randomBytes(length, static_cast<unsigned>(length)));
  // 1048576 bytes fill whole blocks of 64 and of 128. With 77 more, 13 bytes are left over for
  // SHA-256 and 77 for the other two.
  samples.push_back(randomBytes(1 << 20, 11));
  samples.push_back(randomBytes((1 << 20) + 77, 12));

  std::string fileList;
  for (std::size_t k = 0; k < samples.size(); ++k) {
    const std::filesystem::path file = directory / ("s" + std::to_string(k));
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the judge reads it.
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(samples[k].data()), static_cast<std::streamsize>(samples[k].size()));
    fileList += " " + shellQuoted(file.string());
  }

  // The fixed seed brings a failing split back on the next run.
  std::mt19937 engine(99);
  for (const Algorithm& algorithm : algorithms()) {
    std::istringstream judged(commandOutput(std::string(algorithm.judge) + fileList));
    for (const auto& sample : samples) {
      std::string line;
      ASSERT_TRUE(std::getline(judged, line));
      const std::string expected = line.substr(0, algorithm.hexLength);
      EXPECT_EQ(algorithm.oneShot(sample), expected) << algorithm.judge << " length " << sample.size();
      EXPECT_EQ(algorithm.chunks(sample, engine), expected) << algorithm.judge << " in chunks, length " << sample.size();
    }
  }
  std::filesystem::remove_all(directory);
}

TEST(Sha2, EndReturnsTheTerminatingZero)
{
  const uint8_t data[] = {'a', 'b', 'c'};
  char text256[SHA256_DIGEST_STRING_LENGTH];
  char text384[SHA384_DIGEST_STRING_LENGTH];
  char text512[SHA512_DIGEST_STRING_LENGTH];
  EXPECT_EQ(SHA256_Data(data, 3, text256), text256 + 64);
  EXPECT_EQ(SHA384_Data(data, 3, text384), text384 + 96);
  EXPECT_EQ(SHA512_Data(data, 3, text512), text512 + 128);
  EXPECT_EQ(text256[64], '\0');
  EXPECT_EQ(std::string(text256), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(std::string(text384).size(), 96u);
  EXPECT_EQ(std::string(text512).substr(0, 16), "ddaf35a193617aba");
}

TEST(Sha2, EmptyInputAndZeroLengthUpdates)
{
  char text[SHA256_DIGEST_STRING_LENGTH];
  SHA256_Data(nullptr, 0, text);
  EXPECT_EQ(std::string(text), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");

  SHA256_CTX context;
  SHA256_Init(&context);
  SHA256_Update(&context, nullptr, 0);
  // A null context is accepted as long as the length is zero; with one byte the same call must
  // stop the process, as the death test expects.
  SHA256_Update(nullptr, nullptr, 0);
  SHA512_Update(nullptr, nullptr, 0);
  SHA256_End(&context, text);
  EXPECT_EQ(std::string(text), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  SHA256_Init(nullptr); // ignored
  SHA512_Init(nullptr);
  SHA384_Init(nullptr);
}

TEST(Sha2, FinalAndEndInvalidateTheContext)
{
  const uint8_t data[] = {1, 2, 3};
  SHA256_CTX context256;
  SHA256_Init(&context256);
  SHA256_Update(&context256, data, 3);
  SHA256_Final(nullptr, &context256);
  // Init puts non-zero constants into the state, so zeros here show that Final cleared it although
  // it had no digest to write.
  EXPECT_EQ(context256.state[0], 0u);
  EXPECT_EQ(context256.state[1], 0u);

  SHA512_CTX context512;
  SHA512_Init(&context512);
  SHA512_Update(&context512, data, 3);
  EXPECT_EQ(SHA512_End(&context512, nullptr), nullptr);
  EXPECT_EQ(context512.state[0], 0u);

  // A cleared context has to be initialised again before use. The digest then is that of empty
  // input, e3...55, so none of the earlier three bytes remain.
  SHA256_Init(&context256);
  uint8_t digest[SHA256_DIGEST_LENGTH];
  SHA256_Final(digest, &context256);
  EXPECT_EQ(digest[0], 0xe3);
  EXPECT_EQ(digest[31], 0x55);
  EXPECT_EQ(context256.state[0], 0u);
}

TEST(Sha2, TransformProcessesOneBlock)
{
  // "abc" padded to one block by hand: the digest is the state after one Transform.
  uint8_t block[SHA256_BLOCK_LENGTH] = {'a', 'b', 'c', 0x80};
  // The last eight bytes hold the message length in bits, most significant byte first: 3 * 8 = 24
  // fits in the final one.
  block[63] = 24;
  SHA256_CTX context;
  SHA256_Init(&context);
  SHA256_Transform(&context, block);
  EXPECT_EQ(context.state[0], 0xba7816bfu);
  EXPECT_EQ(context.state[7], 0xf20015adu);

  uint8_t block512[SHA512_BLOCK_LENGTH] = {'a', 'b', 'c', 0x80};
  block512[127] = 24;
  SHA512_CTX context512;
  SHA512_Init(&context512);
  SHA512_Transform(&context512, block512);
  EXPECT_EQ(context512.state[0], 0xddaf35a193617abaull);
}

TEST(Sha2DeathTest, BrokenContractStopsTheProcess)
{
  const uint8_t data[] = {1};
  // EXPECT_DEATH runs the call in a child process and looks for the given text in its error
  // output, so the message has to name the function.
  EXPECT_DEATH(SHA256_Update(nullptr, data, 1), "SHA256_Update");
  SHA512_CTX context;
  SHA512_Init(&context);
  EXPECT_DEATH(SHA512_Update(&context, nullptr, 1), "SHA512_Update");
  EXPECT_DEATH(SHA256_Final(nullptr, nullptr), "SHA256_Final");
  EXPECT_DEATH(SHA384_End(nullptr, nullptr), "SHA384_End");
}

} // namespace
