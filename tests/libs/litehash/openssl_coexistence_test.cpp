// liblitehash and libcrypto in one process, loaded in the order this executable was linked with
// (LITEHASH_LOADED_FIRST): each library's callers, libcrypto's own calls of its SHA256_* functions
// included, reach that library's functions.
#include "litehash/litehash.h"

#include <openssl/evp.h>

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <link.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

std::string hex(const unsigned char* bytes, std::size_t size)
{
  static constexpr char digits[] = "0123456789abcdef";
  std::string text;
  for (std::size_t k = 0; k < size; ++k) {
    text += digits[bytes[k] >> 4];
    text += digits[bytes[k] & 0xF];
  }
  return text;
}

std::vector<std::string> loadedObjects()
{
  std::vector<std::string> names;
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* data) {
        static_cast<std::vector<std::string>*>(data)->push_back(info->dlpi_name);
        return 0;
      },
      &names);
  return names;
}

std::size_t positionOf(const std::vector<std::string>& names, const char* library)
{
  for (std::size_t k = 0; k < names.size(); ++k)
    if (names[k].find(library) != std::string::npos)
      return k;
  return names.size();
}

const unsigned char abc[] = {'a', 'b', 'c'};
constexpr const char* kAbc256 = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
constexpr const char* kAbc512Start = "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a";

TEST(COEXISTENCE_SUITE, LoadOrderIsTheOneUnderTest)
{
  const std::vector<std::string> names = loadedObjects();
  const std::size_t litehash = positionOf(names, "liblitehash.so");
  const std::size_t crypto = positionOf(names, "libcrypto.so");
  ASSERT_LT(litehash, names.size());
  ASSERT_LT(crypto, names.size());
  EXPECT_EQ(litehash < crypto, LITEHASH_LOADED_FIRST != 0);
}

TEST(COEXISTENCE_SUITE, OpensslDigestsStayOpenssls)
{
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  ASSERT_EQ(EVP_Digest(abc, sizeof abc, digest, &length, EVP_sha256(), nullptr), 1);
  EXPECT_EQ(hex(digest, length), kAbc256);
  ASSERT_EQ(EVP_Digest(abc, sizeof abc, digest, &length, EVP_sha512(), nullptr), 1);
  EXPECT_EQ(hex(digest, length).substr(0, 64), kAbc512Start);

  // OpenSSL's own low-level SHA256_* by their version: they work on OpenSSL's context layout.
  using Init = int (*)(void*);
  using Update = int (*)(void*, const void*, size_t);
  using Final = int (*)(unsigned char*, void*);
  auto init = reinterpret_cast<Init>(dlvsym(RTLD_DEFAULT, "SHA256_Init", "OPENSSL_3.0.0"));
  auto update = reinterpret_cast<Update>(dlvsym(RTLD_DEFAULT, "SHA256_Update", "OPENSSL_3.0.0"));
  auto final = reinterpret_cast<Final>(dlvsym(RTLD_DEFAULT, "SHA256_Final", "OPENSSL_3.0.0"));
  ASSERT_TRUE(init && update && final);
  alignas(16) unsigned char context[512] = {};
  ASSERT_EQ(init(context), 1);
  ASSERT_EQ(update(context, abc, sizeof abc), 1);
  ASSERT_EQ(final(digest, context), 1);
  EXPECT_EQ(hex(digest, 32), kAbc256);
}

TEST(COEXISTENCE_SUITE, LitehashDigestsStayLitehashs)
{
  char text[SHA512_DIGEST_STRING_LENGTH];
  SHA256_Data(abc, sizeof abc, text);
  EXPECT_STREQ(text, kAbc256);
  SHA512_Data(abc, sizeof abc, text);
  EXPECT_EQ(std::string(text).substr(0, 64), kAbc512Start);

  SHA256_CTX context;
  SHA256_Init(&context);
  SHA256_Update(&context, abc, sizeof abc);
  unsigned char digest[SHA256_DIGEST_LENGTH];
  SHA256_Final(digest, &context);
  EXPECT_EQ(hex(digest, sizeof digest), kAbc256);
}

} // namespace
