/*
 * Encrypts lines with an RSA public key and opens each record with the private key, checking
 * sizes, key headers, clones, refused keys and failures. A line goes through encrypt(), record()
 * strips and checks the outer length, and the test reader unwraps the AES key and decrypts the
 * rest. The suite shares one 2048-bit key pair, made before its first test and freed after its
 * last; tests that need another kind or size of key make their own.
 */
#include "hybrid_log_encryptor.h"

#include <memory>
#include <thread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <openssl/ec.h>
#include <openssl/evp.h>

#include "log_line_reader.h"

namespace desktop::logger {
namespace {

using Key = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;

class HybridLogEncryptorTest : public ::testing::Test {
 protected:
  // Making an RSA key is slow, so it is done once for the suite. The pointer is static because
  // each test gets a new fixture object.
  static void SetUpTestSuite() { key = new Key(test_reader::generateRsaKey(2048), &EVP_PKEY_free); }
  static void TearDownTestSuite() { delete key; }

  static std::string encrypt(const LogEncryptor& encryptor, const std::string& line) {
    spdlog::memory_buf_t buffer;
    buffer.append(line.data(), line.data() + line.size());
    encryptor.encryptMessage(buffer);
    return {buffer.data(), buffer.size()};
  }

  // The record after its 4-byte big-endian length, which must match.
  static std::string record(const std::string& written) {
    EXPECT_GE(written.size(), 4u);
    // Each byte is made unsigned before it is shifted, or one of 0x80 and above would be
    // sign-extended into the higher bytes. "line\n" under the 2048-bit key has a length of 293,
    // stored as 00 00 01 25.
    const auto length = std::uint32_t{static_cast<unsigned char>(written[0])} << 24 |
                        std::uint32_t{static_cast<unsigned char>(written[1])} << 16 |
                        std::uint32_t{static_cast<unsigned char>(written[2])} << 8 |
                        std::uint32_t{static_cast<unsigned char>(written[3])};
    EXPECT_EQ(length, written.size() - 4);
    return written.substr(4);
  }

  static Key* key;
};

Key* HybridLogEncryptorTest::key = nullptr;

TEST_F(HybridLogEncryptorTest, EveryRecordDecryptsOnItsOwn) {
  const HybridLogEncryptor encryptor(test_reader::publicKeyPem(key->get()));
  // The empty line gives a record with no ciphertext, the 70000-character one needs more than two
  // bytes for its length, and the last holds a zero byte, hence its explicit size.
  for (const std::string& line : {std::string("[t][info][default] | hello\n"), std::string(),
                                 std::string(70000, 'q') + "\n", std::string("\0\xff\n", 3)}) {
    const std::string written = encrypt(encryptor, line);
    // Length, wrapped-key length, the 256-byte wrapped key, IV and tag, then the line's own length.
    EXPECT_EQ(written.size(), 292 + line.size());
    EXPECT_EQ(test_reader::readHybridRecord(key->get(), record(written)), line);
  }
}

TEST_F(HybridLogEncryptorTest, RecordsShareTheKeyHeaderButNotTheCiphertext) {
  const HybridLogEncryptor encryptor(test_reader::publicKeyPem(key->get()));
  const std::string first = record(encrypt(encryptor, "same\n"));
  const std::string second = record(encrypt(encryptor, "same\n"));
  // The header is the wrapped AES key with its length, 260 bytes here, and stays the same for the
  // encryptor's lines. The records still have to differ after it, though the lines are equal.
  EXPECT_EQ(test_reader::hybridKeyHeader(first), test_reader::hybridKeyHeader(second));
  EXPECT_NE(first, second);
}

TEST_F(HybridLogEncryptorTest, CloneAndNewEncryptorHaveTheirOwnKey) {
  const HybridLogEncryptor encryptor(test_reader::publicKeyPem(key->get()));
  const auto clone = encryptor.clone();
  const std::string original = record(encrypt(encryptor, "line\n"));
  const std::string cloned = record(encrypt(*clone, "line\n"));
  // The clone's records carry a header of their own, yet the same private key opens them, so a
  // reader needs nothing from the encryptor that was cloned.
  EXPECT_NE(test_reader::hybridKeyHeader(original), test_reader::hybridKeyHeader(cloned));
  EXPECT_EQ(test_reader::readHybridRecord(key->get(), cloned), "line\n");
}

TEST_F(HybridLogEncryptorTest, KeyHeaderFollowsTheModulusSize) {
  const Key small(test_reader::generateRsaKey(1024), &EVP_PKEY_free);
  const HybridLogEncryptor encryptor(test_reader::publicKeyPem(small.get()));
  const std::string written = encrypt(encryptor, "line\n");
  // A 1024-bit modulus gives a 128-byte wrapped key in place of 256; the two lengths, the IV, the
  // tag and the 5 bytes of text keep their sizes, 169 bytes in all.
  EXPECT_EQ(written.size(), 4 + 4 + 128 + 12 + 16 + 5u);
  EXPECT_EQ(test_reader::readHybridRecord(small.get(), record(written)), "line\n");
}

TEST_F(HybridLogEncryptorTest, RejectsKeysItCannotUse) {
  // An elliptic-curve key is valid PEM, so it passes the parsing that stops the other cases and is
  // refused later, when RSA padding is set.
  const Key ecKey(EVP_EC_gen("P-256"), &EVP_PKEY_free);
  const std::string rsaPem = test_reader::publicKeyPem(key->get());
  const struct {
    std::string pem;
    std::string error;
  } cases[] = {
      {"", "Failed to parse RSA public key from PEM."},
      {"not a key", "Failed to parse RSA public key from PEM."},
      {rsaPem.substr(0, rsaPem.size() / 2), "Failed to parse RSA public key from PEM."},
      {test_reader::publicKeyPem(ecKey.get()), "EVP_PKEY_CTX_set_rsa_padding failed."},
  };
  for (const auto& [pem, error] : cases) {
    EXPECT_THAT([&] { HybridLogEncryptor{pem}; },
                ::testing::ThrowsMessage<std::runtime_error>(::testing::StrEq(error)))
        << pem;
  }
}

TEST_F(HybridLogEncryptorTest, FailedLineWritesNothingAndIsReportedOnce) {
  const HybridLogEncryptor encryptor(test_reader::publicKeyPem(key->get()));
  ::testing::internal::CaptureStderr();
  // No provider offers anything under this property, so a thread that has not drawn random bytes yet
  // cannot make its random generator, and each line's IV fails.
  ASSERT_EQ(EVP_set_default_properties(nullptr, "provider=unavailable"), 1);
  std::string first;
  std::string second;
  // Random generators are kept per thread, and this one may already have its own, so the failing
  // lines have to be written on a new thread.
  std::thread([&] {
    first = encrypt(encryptor, "secret one\n");
    second = encrypt(encryptor, "secret two\n");
  }).join();
  // The property applies to the whole process, so it is changed back after the thread has ended
  // and before the last line below is encrypted.
  EVP_set_default_properties(nullptr, "");
  const std::string errors = ::testing::internal::GetCapturedStderr();

  // A failed line leaves nothing behind, not even a length, so a reader of the file still finds
  // the next record where it expects it.
  EXPECT_EQ(first, "");
  EXPECT_EQ(second, "");
  EXPECT_THAT(errors, ::testing::HasSubstr("A log line could not be encrypted and was left out of the log file: "));
  EXPECT_THAT(errors, ::testing::Not(::testing::HasSubstr("secret")));
  // First and last position are equal when the text occurs once. Both would also be npos if it
  // were absent, which the check for the message above rules out.
  EXPECT_EQ(errors.find("could not be encrypted"), errors.rfind("could not be encrypted"));
  // The same encryptor must work again once random bytes can be drawn, so the failures leave no
  // lasting state.
  EXPECT_EQ(test_reader::readHybridRecord(key->get(), record(encrypt(encryptor, "after\n"))), "after\n");
}

}  // namespace
}  // namespace desktop::logger
