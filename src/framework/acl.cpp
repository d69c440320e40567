/*
 * Decides whether a page may run a command or open an address. Both checks walk the capabilities,
 * pass over those not granted to the window, and accept on the first match; without a match the
 * answer is no.
 */
#include "framework/acl.h"

#include <algorithm>

namespace fw {

bool glob_match(std::string_view pattern, std::string_view text) {
  std::size_t p = 0, t = 0, star = std::string_view::npos, mark = 0;
  while (t < text.size()) {
    // The star is tested before a literal match, so a "*" in the text cannot use it up.
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      mark = t;
    } else if (p < pattern.size() && pattern[p] == text[t]) {
      ++p;
      ++t;
    } else if (star != std::string_view::npos) {
      // Mismatch after a star: let the star take one more character and retry. "a*bc" on "abbc"
      // fails at the second "b", the star takes the first "b", and "bc" then matches.
      p = star + 1;
      t = ++mark;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

namespace {
bool applies(const Capability& c, std::string_view window) {
  return std::find(c.windows.begin(), c.windows.end(), window) != c.windows.end();
}
}  // namespace

bool Acl::allows(std::string_view command, std::string_view window, bool local) const {
  for (const Capability& c : capabilities_) {
    if (!applies(c, window) || (c.local && !local)) continue;
    if (c.commands.find(command) != c.commands.end()) return true;
  }
  return false;
}

bool Acl::allows_url(std::string_view url, std::string_view window) const {
  // Control characters and spaces never belong to an address the opener hands on.
  if (std::any_of(url.begin(), url.end(), [](unsigned char c) { return c <= 0x20 || c == 0x7f; })) return false;
  for (const Capability& c : capabilities_) {
    if (!applies(c, window)) continue;
    for (const std::string& pattern : c.open_url_patterns) {
      if (glob_match(pattern, url)) return true;
    }
  }
  return false;
}

std::set<std::string> Acl::resolved(std::string_view window) const {
  std::set<std::string> out;
  for (const Capability& c : capabilities_) {
    // Goes by window only, so allows can still refuse a listed command to non-local content.
    if (applies(c, window)) out.insert(c.commands.begin(), c.commands.end());
  }
  return out;
}

}  // namespace fw
