// Page permissions: which facility commands a page may invoke, and the URL scope of the opener.
#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace fw {

struct Capability {
  std::string identifier;
  std::vector<std::string> windows;  // window labels the capability applies to
  bool local = true;                 // only the page's own local content
  std::set<std::string, std::less<>> commands;
  std::vector<std::string> open_url_patterns;  // glob patterns, "*" matches any text
};

class Acl {
 public:
  Acl() = default;
  explicit Acl(std::vector<Capability> capabilities) : capabilities_(std::move(capabilities)) {}

  bool allows(std::string_view command, std::string_view window, bool local) const;
  // Whether the opener may open this URL for a page in that window.
  bool allows_url(std::string_view url, std::string_view window) const;
  std::set<std::string> resolved(std::string_view window) const;
  const std::vector<Capability>& capabilities() const { return capabilities_; }

 private:
  std::vector<Capability> capabilities_;
};

bool glob_match(std::string_view pattern, std::string_view text);

}  // namespace fw
