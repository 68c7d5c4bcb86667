#pragma once

#include <openssl/ssl.h>

struct sa;

namespace mosaiq::voxsip::detail {

// The address that a TLS connection of the SIP transport goes to, for its certificate check; false
// when it cannot be told.
bool tlsPeerAddress(const SSL* ssl, ::sa* address);

} // namespace mosaiq::voxsip::detail
