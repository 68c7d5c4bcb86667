/*
 * Initialises OpenSSL without its exit-time cleanup, which works only ahead of OpenSSL's first
 * other use.
 */
#include "videowall/application/openssl_lifetime.h"

#include <openssl/crypto.h>

namespace desktop::videowall {

void keepOpensslUntilProcessEnd() {
  OPENSSL_init_crypto(OPENSSL_INIT_NO_ATEXIT, nullptr);
}

}  // namespace desktop::videowall
