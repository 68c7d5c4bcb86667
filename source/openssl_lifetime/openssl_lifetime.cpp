/*
 * Initialises OpenSSL early with the option that registers no exit handler.
 */
#include "openssl_lifetime/openssl_lifetime.h"

#include <openssl/crypto.h>

namespace openssl_lifetime {

void keepOpensslUntilProcessEnd() {
  OPENSSL_init_crypto(OPENSSL_INIT_NO_ATEXIT, nullptr);
}

}  // namespace openssl_lifetime
