#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <openssl/evp.h>

namespace desktop::logger::test_reader {

// Inverse of the two log file formats, written from the format alone, for checking what the encryptors produce.
// Each throws std::runtime_error when its input is not a valid line or record.

// One symmetric line without its "\n"; `key` is the 32-byte Fernet key. Returns the formatted log line.
std::string readFernetLine(const std::vector<unsigned char>& key, std::string_view line);

// One hybrid record without its 4-byte length prefix. Returns the formatted log line.
std::string readHybridRecord(EVP_PKEY* privateKey, std::string_view record);

// The wrapped-key header of a hybrid record (its 4-byte length and the RSA output).
std::string hybridKeyHeader(std::string_view record);

// A new RSA key pair and its public half as PEM.
EVP_PKEY* generateRsaKey(unsigned bits);
std::string publicKeyPem(EVP_PKEY* key);

}  // namespace desktop::logger::test_reader
