#pragma once

#include "logger/logger.h"

#include <boost/core/span.hpp>

#include <filesystem>
#include <string>

// Encoding and digest helpers of the desktop application's Logger library.
class LOGGER_EXPORT CryptoWrapper
{
public:
  // Standard Base64 (RFC 4648 alphabet, '=' padding).
  static std::string base64Encode(boost::span<const unsigned char> bytes);
  // Fills all of `output`; throws std::invalid_argument for text that is not padded standard Base64
  // or that decodes to another length.
  static void base64DecodeFixedLength(const std::string& text, boost::span<unsigned char> output);
  // Lower-case hexadecimal SHA-256 of the whole file; throws std::runtime_error when it cannot be read.
  static std::string calculateFileSha256(const std::filesystem::path& file);
};
