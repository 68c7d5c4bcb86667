#pragma once

#include <string>
#include <vector>

namespace desktop::logger {

// Decodes URL-safe Base64, with or without its "=" padding. Throws std::runtime_error.
std::vector<unsigned char> urlsafeB64decode(std::string text);

}  // namespace desktop::logger
