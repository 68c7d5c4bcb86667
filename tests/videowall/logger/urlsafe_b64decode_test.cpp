/*
 * Pins what urlsafeB64decode returns for URL-safe text, with padding optional, and the error it
 * throws for malformed text.
 */
#include "urlsafe_b64decode.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace desktop::logger {
namespace {

using Bytes = std::vector<unsigned char>;

TEST(UrlsafeB64decode, DecodesUrlSafeTextWithAndWithoutPadding) {
  const struct {
    std::string text;
    Bytes bytes;
  } cases[] = {
      {"", {}},
      {"-_8", {0xfb, 0xff}},
      {"-_8=", {0xfb, 0xff}},
      {"_w", {0xff}},
      {"_w==", {0xff}},
      {"AQID", {1, 2, 3}},
      {"AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8=", [] {
         // The text's 44 characters give the bytes 0 to 31: ten full groups make 30 bytes and the
         // padded one makes two.
         Bytes key(32);
         for (unsigned char index = 0; index < 32; ++index) key[index] = index;
         return key;
       }()},
  };
  for (const auto& [text, bytes] : cases) {
    EXPECT_EQ(urlsafeB64decode(text), bytes) << text;
  }
}

TEST(UrlsafeB64decode, RejectsWhatIsNotBase64) {
  // "A" is in the alphabet, but one character carries 6 bits, too few for a byte.
  for (const std::string text : {"!!!!", "AQ*D", "A"}) {
    EXPECT_THAT([&] { urlsafeB64decode(text); },
                testing::ThrowsMessage<std::runtime_error>(testing::StrEq("Failed to decode base64 data")))
        << text;
  }
}

}  // namespace
}  // namespace desktop::logger
