// Semantic versions: major.minor.patch with optional pre-release and build metadata.
#pragma once

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "framework/expected.h"

namespace app {

struct SemVer {
  std::uint64_t major = 0;
  std::uint64_t minor = 0;
  std::uint64_t patch = 0;
  std::vector<std::string> pre;    // dot-separated identifiers
  std::vector<std::string> build;  // dot-separated identifiers
};

// Strict parse; the error names what went wrong ("unexpected character 'v' while parsing major
// version number").
fw::Expected<SemVer> parse_semver(std::string_view text);

// Precedence of major, minor, patch and pre-release (a release is greater than its
// pre-releases), then build metadata as the last tie-break (none < any; identifiers compared
// numerically when both are numbers, numbers before words, words by bytes, a longer list wins).
std::strong_ordering compare(const SemVer& a, const SemVer& b);

}  // namespace app
