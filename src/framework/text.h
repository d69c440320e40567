// Text helpers shared by the framework and the host.
#pragma once

#include <string>
#include <string_view>

namespace fw {

// Bytes as UTF-8 text; every invalid sequence becomes U+FFFD.
std::string utf8_lossy(std::string_view bytes);
bool is_valid_utf8(std::string_view bytes);

// Decodes %XX escapes; a "%" that does not start an escape is kept as it is.
// The result is made valid UTF-8 the same way as utf8_lossy.
std::string percent_decode_lossy(std::string_view text);

}  // namespace fw
