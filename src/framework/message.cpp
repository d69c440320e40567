#include "framework/message.h"

#include <fmt/format.h>

namespace fw {

int json_nesting_depth(std::string_view text, int limit) {
  int depth = 0, deepest = 0;
  bool in_string = false, escaped = false;
  for (const char c : text) {
    if (in_string) {
      if (escaped) escaped = false;
      else if (c == '\\') escaped = true;
      else if (c == '"') in_string = false;
      continue;
    }
    switch (c) {
      case '"':
        in_string = true;
        break;
      case '[':
      case '{':
        if (++depth > deepest) {
          deepest = depth;
          if (deepest > limit) return deepest;
        }
        break;
      case ']':
      case '}':
        if (depth > 0) --depth;
        break;
      default:
        break;
    }
  }
  return deepest;
}

Expected<Json> parse_page_message(std::string_view text) {
  if (text.size() > kMaxMessageText) {
    return make_error(fmt::format("invalid message: larger than {} bytes", kMaxMessageText));
  }
  // Copying and printing a value recurse: the depth is held before a value is built.
  if (json_nesting_depth(text, kMaxMessageDepth) > kMaxMessageDepth) {
    return make_error(fmt::format("invalid message: nested deeper than {} levels", kMaxMessageDepth));
  }
  Json message = Json::parse(text, nullptr, false);
  if (!message.is_object() || !message.contains("cmd") || !message["cmd"].is_string()) {
    return make_error("invalid message");
  }
  if (!message.contains("args")) message["args"] = Json::object();
  return message;
}

}  // namespace fw
