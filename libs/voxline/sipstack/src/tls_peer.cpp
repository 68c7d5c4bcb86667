#include "tls_peer.h"

#include "core.h"

#include <cstring>

namespace mosaiq::voxsip::detail {

namespace {

// libre (2.0.1) keeps the TCP connection under each TLS connection in an object of its own and gives
// no accessor for it. The object is read as libre's source lays it out, and only after every field
// that OpenSSL can vouch for has matched: any other layout tells nothing, so the server is refused.
struct LibreTlsTcpConnection
{
  SSL* ssl;
  struct tls* tls;
  BIO_METHOD* bioMethod;
  BIO* out;
  BIO* in;
  struct tcp_helper* helper;
  struct tcp_conn* tcp;
};

// The name libre gives the method of the BIO through which a TLS connection writes to its TCP one.
constexpr const char* kLibreBioName = "tcp_send";

} // namespace

bool tlsPeerAddress(const SSL* ssl, ::sa* address)
{
  BIO* out = SSL_get_wbio(ssl);
  BIO* in = SSL_get_rbio(ssl);
  if (out == nullptr || in == nullptr || BIO_method_type(in) != BIO_TYPE_MEM || BIO_method_name(out) == nullptr ||
      std::strcmp(BIO_method_name(out), kLibreBioName) != 0)
    return false;
  const auto* connection = static_cast<const LibreTlsTcpConnection*>(BIO_get_data(out));
  if (connection == nullptr || connection->ssl != ssl || connection->out != out || connection->in != in ||
      connection->tcp == nullptr)
    return false;
  return tcp_conn_peer_get(connection->tcp, address) == 0;
}

} // namespace mosaiq::voxsip::detail
