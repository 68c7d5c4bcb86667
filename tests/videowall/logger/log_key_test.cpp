/*
 * Checks that the built-in key is 44 characters of URL-safe Base64 that decode to a key
 * FernetLogEncryptor accepts.
 */
#include "log_key.h"

#include <gtest/gtest.h>

#include "fernet_log_encryptor.h"
#include "urlsafe_b64decode.h"

namespace desktop::videowall {
namespace {

TEST(BuiltInLogKey, IsAFernetKey) {
  EXPECT_EQ(builtInLogKey().size(), 44u);
  EXPECT_NO_THROW(logger::FernetLogEncryptor(logger::urlsafeB64decode(std::string(builtInLogKey()))));
}

}  // namespace
}  // namespace desktop::videowall
