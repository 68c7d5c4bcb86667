#pragma once

#include <string_view>

namespace desktop::videowall {

// The symmetric log key the program was built with (44 characters of URL-safe Base64). A log reader needs the
// same key.
std::string_view builtInLogKey();

}  // namespace desktop::videowall
