// Semantic-version parsing and order, build metadata included.
#include <gtest/gtest.h>

#include "request/semver.h"

namespace {

// Reduces the comparison to -1, 0 or 1. A text that does not parse gives 99, which matches no
// expected value in either direction.
int order(const char* a, const char* b) {
  auto va = app::parse_semver(a);
  auto vb = app::parse_semver(b);
  EXPECT_TRUE(va.has_value()) << a;
  EXPECT_TRUE(vb.has_value()) << b;
  if (!va || !vb) return 99;
  auto c = app::compare(*va, *vb);
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}

TEST(SemVer, OrdersReleasesPreReleasesAndBuildMetadata) {
  // Build identifiers made of digits compare as numbers first, so 2 comes before 10; 001 and 1 are
  // equal in value, and the one with more leading zeros ranks higher. The last row needs full
  // 64-bit precision: as doubles, both major numbers would round to the same value.
  const std::tuple<const char*, const char*, int> cases[] = {
      {"1.0.1", "1.0.0", 1},
      {"1.0.0", "1.0.0", 0},
      {"0.9.9", "1.0.0", -1},
      {"1.10.0", "1.9.0", 1},  // numbers, not text
      {"2.0.0", "1.99.99", 1},
      {"1.0.0-rc.1", "1.0.0", -1},  // a pre-release is older than its release
      {"1.0.0-alpha", "1.0.0-alpha.1", -1},
      {"1.0.0-alpha.1", "1.0.0-alpha.beta", -1},  // numeric identifiers before alphanumeric ones
      {"1.0.0-alpha.beta", "1.0.0-beta", -1},
      {"1.0.0-beta.2", "1.0.0-beta.11", -1},
      {"1.0.0-beta.11", "1.0.0-rc.1", -1},
      {"1.0.0-rc.1", "0.9.9", 1},
      {"1.0.0+b", "1.0.0+a", 1},  // build metadata as the last tie-break
      {"1.0.0+a", "1.0.0", 1},
      {"1.0.0+2", "1.0.0+10", -1},
      {"1.0.0+a.1", "1.0.0+a", 1},
      {"1.0.0+1", "1.0.0+a", -1},
      {"1.0.0+001", "1.0.0+1", 1},
      {"1.0.0-rc.1+z", "1.0.0", -1},  // pre-release outranks build metadata
      {"18446744073709551615.0.0", "18446744073709551614.9.9", 1},
  };
  for (const auto& [a, b, expected] : cases) {
    EXPECT_EQ(order(a, b), expected) << a << " vs " << b;
    // Swapping the sides must flip the sign, which catches a comparison that is right in one
    // direction only.
    EXPECT_EQ(order(b, a), -expected) << b << " vs " << a;
  }
}

TEST(SemVer, ParsesTheParts) {
  // Only the first "-" opens the pre-release; the one in "x-y" belongs to the identifier. "007"
  // keeps its zeros because build identifiers are stored as text.
  auto v = app::parse_semver("12.3.4-rc.1.x-y+build.007");
  ASSERT_TRUE(v.has_value());
  EXPECT_EQ(v->major, 12u);
  EXPECT_EQ(v->minor, 3u);
  EXPECT_EQ(v->patch, 4u);
  EXPECT_EQ(v->pre, (std::vector<std::string>{"rc", "1", "x-y"}));
  EXPECT_EQ(v->build, (std::vector<std::string>{"build", "007"}));
}

TEST(SemVer, RejectsWhatIsNotASemanticVersion) {
  // The message names the part being read when parsing stopped: "1.1" ends after the minor number,
  // where a "." had to follow. A leading zero is refused in "1.0.0-01", although build metadata
  // may have one. The last number is one above the largest 64-bit value.
  const std::pair<const char*, const char*> cases[] = {
      {"v1.1", "unexpected character 'v' while parsing major version number"},
      {"1.1", "unexpected end of input while parsing minor version number"},
      {"", "empty string, expected a semver version"},
      {"1.0.0 ", "unexpected character ' ' while parsing patch version number"},
      {"01.0.0", "invalid leading zero in major version number"},
      {"1.0.0-01", "invalid leading zero in pre-release identifier"},
      {"1.0.0-", "empty identifier segment in pre-release"},
      {"1.0.0-a..b", "empty identifier segment in pre-release"},
      {"1.0.0+", "empty identifier segment in build metadata"},
      {"1.0.0-a_b", "unexpected character '_' while parsing pre-release"},
      {"1.0.0+a+b", "unexpected character '+' while parsing build metadata"},
      {"1.0", "unexpected end of input while parsing minor version number"},
      {"1.x.0", "unexpected character 'x' while parsing minor version number"},
      {"18446744073709551616.0.0", "value of major version number exceeds u64::MAX"},
  };
  for (const auto& [text, message] : cases) {
    auto v = app::parse_semver(text);
    // The check must stop the test here, as error() may be read only when there is no value.
    ASSERT_FALSE(v.has_value()) << text;
    EXPECT_EQ(v.error().message, message) << text;
  }
}

}  // namespace
