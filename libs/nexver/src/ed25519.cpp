/*
 * Creates Ed25519 key pairs and signs and verifies metadata through OpenSSL, with keys and
 * signatures passed in and out as Base64 text. Signer and verifier decode their key once, at
 * construction, and build a new OpenSSL key and digest context for each call, so the const methods
 * share nothing but unchanging key bytes. A signing failure is an exception, whereas a
 * verification failure is a logged false.
 */
#include "ed25519.h"

#include "log.h"
#include "logger/crypto_wrapper.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <memory>
#include <stdexcept>

namespace Updates::Ed25519 {

namespace {

// These deleters let unique_ptr release the OpenSSL objects on every return and throw below.
struct KeyDeleter
{
  void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct KeyContextDeleter
{
  void operator()(EVP_PKEY_CTX* context) const { EVP_PKEY_CTX_free(context); }
};
struct DigestContextDeleter
{
  void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

using KeyPtr = std::unique_ptr<EVP_PKEY, KeyDeleter>;
using KeyContextPtr = std::unique_ptr<EVP_PKEY_CTX, KeyContextDeleter>;
using DigestContextPtr = std::unique_ptr<EVP_MD_CTX, DigestContextDeleter>;

// Length of the raw public key and of the raw private key; as Base64 either takes 4 * ((32 + 2) /
// 3) = 44 characters.
constexpr std::size_t kKeySize = 32;
constexpr std::size_t kSignatureSize = 64;

} // namespace

void generateEd25519KeyPair(std::string& publicKey, std::string& privateKey)
{
  KeyContextPtr context(EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr));
  if (!context)
    throw std::runtime_error("Failed to create EVP_PKEY_CTX");
  if (EVP_PKEY_keygen_init(context.get()) < 1)
    throw std::runtime_error("Failed to initialize Ed25519 key generation");
  EVP_PKEY* rawKey = nullptr;
  if (EVP_PKEY_keygen(context.get(), &rawKey) < 1)
    throw std::runtime_error("Failed to generate Ed25519 key pair");
  // Owned from here on, so the throws below still free the key.
  KeyPtr key(rawKey);

  std::array<unsigned char, kKeySize> publicBytes{};
  // In and out parameter: the buffer's size before the call, the bytes written after it. That is
  // why it is set again for the private key.
  std::size_t length = publicBytes.size();
  if (EVP_PKEY_get_raw_public_key(key.get(), publicBytes.data(), &length) < 1 || length != kKeySize)
    throw std::runtime_error("Failed to extract Ed25519 public key");
  std::array<unsigned char, kKeySize> privateBytes{};
  length = privateBytes.size();
  if (EVP_PKEY_get_raw_private_key(key.get(), privateBytes.data(), &length) < 1 || length != kKeySize) {
    OPENSSL_cleanse(privateBytes.data(), privateBytes.size());
    throw std::runtime_error("Failed to extract Ed25519 private key");
  }
  std::string publicText = CryptoWrapper::base64Encode(publicBytes);
  std::string privateText = CryptoWrapper::base64Encode(privateBytes);
  // The array is not read again, so a compiler could drop a plain fill; OPENSSL_cleanse is made to
  // survive that.
  OPENSSL_cleanse(privateBytes.data(), privateBytes.size());
  // Both encodings exist by now and moving the strings does not throw, so the caller gets a
  // matching pair or keeps its old texts.
  publicKey = std::move(publicText);
  privateKey = std::move(privateText);
}

Ed25519MetadataSigner::Ed25519MetadataSigner(const std::string& privateKeyBase64)
{
  try {
    CryptoWrapper::base64DecodeFixedLength(privateKeyBase64, privateKey);
  } catch (const std::exception& e) {
    // The destructor does not run for an object whose constructor throws, so the bytes decoded so
    // far are wiped here.
    OPENSSL_cleanse(privateKey.data(), privateKey.size());
    NEXVER_LOG(error, "Invalid Ed25519 private key: ", e.what());
    throw std::invalid_argument("Invalid Ed25519 private key");
  }
}

Ed25519MetadataSigner::~Ed25519MetadataSigner()
{
  OPENSSL_cleanse(privateKey.data(), privateKey.size());
}

std::string Ed25519MetadataSigner::signMetadata(const std::string_view& data) const
{
  KeyPtr key(EVP_PKEY_new_raw_private_key(EVP_PKEY_ED25519, nullptr, privateKey.data(), privateKey.size()));
  if (!key)
    throw std::runtime_error("Failed to create EVP_PKEY from private key");
  DigestContextPtr context(EVP_MD_CTX_new());
  if (!context)
    throw std::runtime_error("Failed to create EVP_MD_CTX");
  // The digest argument must be null: Ed25519 does its own hashing and OpenSSL refuses a separate
  // digest.
  if (EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1)
    throw std::runtime_error("Failed to initialize Ed25519 signing");
  std::array<unsigned char, kSignatureSize> signature{};
  std::size_t length = signature.size();
  // Ed25519 works only through this one-shot call; feeding the data piecewise with
  // EVP_DigestSignUpdate is not supported.
  if (EVP_DigestSign(context.get(), signature.data(), &length, reinterpret_cast<const unsigned char*>(data.data()),
                     data.size()) != 1)
    throw std::runtime_error("Failed to sign data with Ed25519");
  if (length != kSignatureSize)
    throw std::runtime_error("Ed25519 signature size mismatch");
  return CryptoWrapper::base64Encode(signature);
}

Ed25519SignatureVerifier::Ed25519SignatureVerifier(const std::string& publicKeyBase64)
{
  try {
    CryptoWrapper::base64DecodeFixedLength(publicKeyBase64, publicKey);
  } catch (const std::exception& e) {
    NEXVER_LOG(error, "Invalid Ed25519 public key: ", e.what());
    throw std::invalid_argument("Invalid Ed25519 public key");
  }
}

bool Ed25519SignatureVerifier::verifyMetadataSignature(const std::string_view& data,
                                                       const std::string& signature) const
{
  std::array<unsigned char, kSignatureSize> signatureBytes{};
  try {
    // Also enforces the length: text that does not decode to exactly 64 bytes throws and ends as
    // false.
    CryptoWrapper::base64DecodeFixedLength(signature, signatureBytes);
  } catch (const std::exception& e) {
    NEXVER_LOG(error, "Signature verification failed: ", e.what());
    return false;
  }
  KeyPtr key(EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, publicKey.data(), publicKey.size()));
  if (!key) {
    NEXVER_LOG(error, "Failed to create EVP_PKEY from public key");
    return false;
  }
  DigestContextPtr context(EVP_MD_CTX_new());
  if (!context) {
    NEXVER_LOG(error, "Failed to create EVP_MD_CTX");
    return false;
  }
  if (EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1) {
    NEXVER_LOG(error, "Failed to initialize Ed25519 verification");
    return false;
  }
  // Only 1 means a match. 0 is a mismatch and a negative value an error, so a test for non-zero
  // would accept failures.
  if (EVP_DigestVerify(context.get(), signatureBytes.data(), signatureBytes.size(),
                       reinterpret_cast<const unsigned char*>(data.data()), data.size()) == 1)
    return true;
  NEXVER_LOG(error, "Ed25519 signature verification failed");
  return false;
}

} // namespace Updates::Ed25519
