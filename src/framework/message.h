// Intake of the page's messages: the limits every message is held to before anything is built
// from it.
#pragma once

#include <cstddef>
#include <string_view>

#include "framework/args.h"
#include "framework/expected.h"

namespace fw {

// The largest JSON text of one message. Byte arrays travel beside it (see kMaxMessageBytesData).
inline constexpr std::size_t kMaxMessageText = std::size_t{16} << 20;
// The deepest nesting of arrays and objects in one message (the message object itself is 1).
inline constexpr int kMaxMessageDepth = 64;
// The largest byte array that travels beside a message.
inline constexpr std::size_t kMaxMessageBytesData = std::size_t{256} << 20;

// The deepest nesting of arrays and objects in a JSON text, counted no further than `limit + 1`.
// Brackets inside strings do not count; the text need not be valid JSON.
int json_nesting_depth(std::string_view text, int limit);

// Parses a message text; refuses it, with the text for the page, when it is larger than
// kMaxMessageText, nested deeper than kMaxMessageDepth, not JSON, or not an object with a string
// "cmd". The message's "args" (an empty object when absent) are in the result's "args".
Expected<Json> parse_page_message(std::string_view text);

}  // namespace fw
