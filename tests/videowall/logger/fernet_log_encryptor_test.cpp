/*
 * Encrypts lines with the symmetric encryptor and checks them from both sides: the size, alphabet
 * and timestamp of what is written, and the text that readFernetLine gets back. The helpers
 * encrypt() and withoutLineEnd() sit between the two, as the encryptor replaces a buffer's
 * contents with Base64 and a line end, while the reader takes the Base64 alone. Keys come from
 * testKey(), which gives the same bytes on each call, so writer and reader agree without sharing
 * state.
 */
#include "fernet_log_encryptor.h"

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "log_line_reader.h"

namespace desktop::logger {
namespace {

std::vector<unsigned char> testKey() {
  std::vector<unsigned char> key(32);
  // Neighbouring bytes differ (3, 10, 17 and so on), so the signing half and the encrypting half
  // of the key are not equal and swapping them would show.
  for (std::size_t index = 0; index < key.size(); ++index) key[index] = static_cast<unsigned char>(index * 7 + 3);
  return key;
}

std::string encrypt(const LogEncryptor& encryptor, const std::string& line) {
  spdlog::memory_buf_t buffer;
  buffer.append(line.data(), line.data() + line.size());
  encryptor.encryptMessage(buffer);
  return {buffer.data(), buffer.size()};
}

std::string withoutLineEnd(const std::string& line) {
  EXPECT_TRUE(line.ends_with('\n'));
  // For an empty line the size wraps round to npos and substr returns an empty string, so the
  // failure above is recorded without an exception.
  return line.substr(0, line.size() - 1);
}

TEST(FernetLogEncryptor, RejectsKeysThatAreNot32Bytes) {
  // 44 is also the length of a 32-byte key still in Base64, so a key that was not decoded is
  // refused.
  for (std::size_t size : {0, 16, 31, 33, 44}) {
    EXPECT_THAT([&] { FernetLogEncryptor(std::vector<unsigned char>(size)); },
                testing::ThrowsMessage<std::runtime_error>(
                    testing::StrEq("Key size must be 32 bytes for AES-128 + HMAC.")))
        << size;
  }
}

TEST(FernetLogEncryptor, WritesOneBase64LineThatDecryptsToTheLine) {
  const FernetLogEncryptor encryptor(testKey());
  // The cases cover a line that is just its end, one of many cipher blocks, and bytes that are not
  // valid UTF-8.
  for (const std::string& line : {std::string("[x][info][default] | hello\n"), std::string("\n"),
                                 std::string(5000, 'z') + "\n", std::string("caf\xc3\xa9 \x01\xff\n")}) {
    const std::string written = encrypt(encryptor, line);
    const std::string body = withoutLineEnd(written);
    EXPECT_EQ(body.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="),
              std::string::npos);
    EXPECT_EQ(test_reader::readFernetLine(testKey(), body), line);
  }
}

// One encryptor reuses its contexts line after line; lines from several threads must not mix.
TEST(FernetLogEncryptor, LinesFromSeveralThreadsEachDecrypt) {
  const FernetLogEncryptor encryptor(testKey());
  std::vector<std::vector<std::string>> written(4);
  std::vector<std::thread> threads;
  for (std::size_t thread = 0; thread < written.size(); ++thread) {
    threads.emplace_back([&, thread] {
      for (int line = 0; line < 200; ++line) {
        // Each thread appends to its own vector, so the results need no lock. Both letter and
        // length depend on the thread (one 'a' for thread 0, 121 'd' for thread 3), so a mixed-up
        // line can't pass for a right one.
        written[thread].push_back(encrypt(encryptor, std::string(thread * 40 + 1, 'a' + thread) + "\n"));
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (std::size_t thread = 0; thread < written.size(); ++thread) {
    for (const std::string& line : written[thread]) {
      ASSERT_EQ(test_reader::readFernetLine(testKey(), withoutLineEnd(line)),
                std::string(thread * 40 + 1, 'a' + thread) + "\n");
    }
  }
}

TEST(FernetLogEncryptor, SizesFollowThePaddedTokenLength) {
  const FernetLogEncryptor encryptor(testKey());
  const struct {
    std::size_t line;
    std::size_t written;
  } cases[] = {
      // 64 + 10 = 74 bytes of plaintext, 80 of ciphertext, a 137-byte token, 184 Base64 characters and "\n".
      {64, 185},
      // 86 + 10 = 96 bytes: a whole extra block of padding, 112 bytes of ciphertext, a 169-byte token.
      {86, 229},
      {1, 101},
  };
  // The last case is a bare line end: 1 + 10 = 11 bytes pad to 16, the token is 57 + 16 = 73
  // bytes, and that makes 100 Base64 characters and "\n".
  for (const auto& [line, written] : cases) {
    EXPECT_EQ(encrypt(encryptor, std::string(line - 1, 'a') + "\n").size(), written) << line;
  }
}

TEST(FernetLogEncryptor, EqualLinesGiveDifferentOutput) {
  const FernetLogEncryptor encryptor(testKey());
  const std::string line = "[t][info][default] | same\n";
  // Both tokens normally fall within the same second, so the timestamp can't be relied on to tell
  // them apart; the IV has to.
  EXPECT_NE(encrypt(encryptor, line), encrypt(encryptor, line));
}

TEST(FernetLogEncryptor, TokenCarriesTheCurrentTime) {
  const FernetLogEncryptor encryptor(testKey());
  const std::string body = withoutLineEnd(encrypt(encryptor, "line\n"));
  // Undo the interleave and read the token's timestamp (bytes 1 to 8).
  std::string even, odd;
  // Even positions hold the first half of the Base64 backwards and odd positions the second half
  // backwards: "abcd" is written as "bdac", which splits into "ba" and "dc" and turns back into
  // "ab" and "cd".
  for (std::size_t index = 0; index < body.size(); ++index) (index % 2 == 0 ? even : odd).push_back(body[index]);
  const std::string base64 = std::string(even.rbegin(), even.rend()) + std::string(odd.rbegin(), odd.rend());
  std::vector<unsigned char> token(base64.size());
  EVP_DecodeBlock(token.data(), reinterpret_cast<const unsigned char*>(base64.data()), static_cast<int>(base64.size()));
  std::uint64_t seconds = 0;
  // The time is big-endian, so each step moves the earlier bytes up: final bytes 1 and 2 after
  // zeros give 258.
  for (int index = 1; index <= 8; ++index) seconds = seconds << 8 | token[index];
  const auto now = std::chrono::duration_cast<std::chrono::seconds>(
                       std::chrono::system_clock::now().time_since_epoch())
                       .count();
  EXPECT_NEAR(static_cast<double>(seconds), static_cast<double>(now), 2.0);
}

TEST(FernetLogEncryptor, CloneEncryptsWithTheSameKeys) {
  const FernetLogEncryptor encryptor(testKey());
  const auto clone = encryptor.clone();
  ASSERT_NE(dynamic_cast<FernetLogEncryptor*>(clone.get()), nullptr);
  EXPECT_EQ(test_reader::readFernetLine(testKey(), withoutLineEnd(encrypt(*clone, "cloned\n"))), "cloned\n");
}

TEST(FernetLogEncryptor, AnotherKeyCannotReadTheLine) {
  auto otherKey = testKey();
  // The first 16 key bytes sign the token, so changing one bit here makes the reader stop at the
  // MAC, before it decrypts anything.
  otherKey[0] ^= 1;
  const std::string body = withoutLineEnd(encrypt(FernetLogEncryptor(testKey()), "secret\n"));
  EXPECT_THROW(test_reader::readFernetLine(otherKey, body), std::runtime_error);
}

}  // namespace
}  // namespace desktop::logger
