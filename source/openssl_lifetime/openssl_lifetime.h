#pragma once

namespace openssl_lifetime {

// Initialises OpenSSL for the whole process, without the clean-up it otherwise runs from exit().
// gRPC's own threads and webrtcbin's DTLS threads may still be ending then (a TLS handshake under
// way when the program quits): OpenSSL used after its clean-up is undefined, and the state of a
// thread that ends after it is never freed. The process's end frees the memory anyway.
// Only the first initialisation of OpenSSL decides: call this before anything else uses it.
void keepOpensslUntilProcessEnd();

}  // namespace openssl_lifetime
